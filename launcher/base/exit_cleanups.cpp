// The list of registered clean-ups and the order they run in at an end.
#include "base/exit_cleanups.h"

static struct {
    ExitCleanup cleanups[EXIT_CLEANUP_CAPACITY];
    ExitCleanupWhen when[EXIT_CLEANUP_CAPACITY];
    bool started[EXIT_CLEANUP_CAPACITY];
    int count;
} exitCleanups;

bool registerExitCleanup(ExitCleanup cleanup, ExitCleanupWhen when)
{
    if (exitCleanups.count == EXIT_CLEANUP_CAPACITY)
        return false;
    exitCleanups.cleanups[exitCleanups.count] = cleanup;
    exitCleanups.when[exitCleanups.count] = when;
    exitCleanups.started[exitCleanups.count] = false;
    exitCleanups.count++;
    return true;
}

void runExitCleanups(bool messageFollows)
{
    for (int i = 0; i < exitCleanups.count; i++) {
        if (exitCleanups.started[i] ||
            (exitCleanups.when[i] == EXIT_CLEANUP_BEFORE_A_MESSAGE && !messageFollows))
            continue;
        // Marked before it runs, so a nested run never repeats it.
        exitCleanups.started[i] = true;
        exitCleanups.cleanups[i]();
    }
}
