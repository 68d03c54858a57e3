#include "base/exit_cleanups.h"

static struct {
    ExitCleanup cleanups[EXIT_CLEANUP_CAPACITY];
    int count;
    int next; // the first one not yet started
} exitCleanups;

bool registerExitCleanup(ExitCleanup cleanup)
{
    if (exitCleanups.count == EXIT_CLEANUP_CAPACITY)
        return false;
    exitCleanups.cleanups[exitCleanups.count++] = cleanup;
    return true;
}

void runExitCleanups()
{
    // Counted as started before it runs, so a nested run never repeats it.
    while (exitCleanups.next < exitCleanups.count)
        exitCleanups.cleanups[exitCleanups.next++]();
}
