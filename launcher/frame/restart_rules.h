// The loop guard of restartExitCode (item 159), free of Win32: an
// application that asks for a restart again and again, more than
// RESTART_LIMIT times within RESTART_WINDOW_MS, is not started once more.
#pragma once

#include <stdint.h>

enum { RESTART_LIMIT = 5 };
static const uint64_t RESTART_WINDOW_MS = 60 * 1000;

struct RestartGuard {
    // Times of the latest restarts, in milliseconds of any steady clock;
    // the oldest at next once the ring is full.
    uint64_t times[RESTART_LIMIT];
    unsigned count;
    unsigned next;
};

void restartGuardInit(RestartGuard *guard);

// True, and the restart counted, when a restart now stays within the
// limit; false when it would be one more than the limit within the window.
bool restartAllowed(RestartGuard *guard, uint64_t nowMs);

// The exit code item 159's text names: a plain decimal number (an
// optional sign and digits only, as splashTimeout is read) from 1 to 255,
// or 0 for none (absent, no plain number, or out of range, which the kit
// refuses).
unsigned restartExitCodeOf(const char *itemText);
