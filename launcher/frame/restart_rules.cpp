// The restart loop guard; see restart_rules.h.
#include "frame/restart_rules.h"

#include "base/config_text.h"

// The highest exit code a restart may ask for: one a batch file's
// ERRORLEVEL and every shell report alike.
static const int HIGHEST_RESTART_CODE = 255;

void restartGuardInit(RestartGuard *guard)
{
    guard->count = 0;
    guard->next = 0;
}

bool restartAllowed(RestartGuard *guard, uint64_t nowMs)
{
    // Full ring: times[next] is the oldest of the last RESTART_LIMIT.
    if (guard->count == RESTART_LIMIT && nowMs - guard->times[guard->next] <= RESTART_WINDOW_MS)
        return false;
    guard->times[guard->next] = nowMs;
    guard->next = (guard->next + 1) % RESTART_LIMIT;
    if (guard->count < RESTART_LIMIT)
        guard->count++;
    return true;
}

unsigned restartExitCodeOf(const char *itemText)
{
    int value = 0;
    if (!parsePlainNumber(itemText, &value))
        return 0;
    return value >= 1 && value <= HIGHEST_RESTART_CODE ? (unsigned)value : 0;
}
