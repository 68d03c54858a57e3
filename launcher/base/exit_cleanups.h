// Work that must be done before the process ends, whichever end it takes,
// registered by the layers above the ends so that the ends call nothing of
// theirs by name. Free of Win32.
#pragma once

typedef void (*ExitCleanup)();

enum { EXIT_CLEANUP_CAPACITY = 8 };

// False when EXIT_CLEANUP_CAPACITY clean-ups are registered already.
bool registerExitCleanup(ExitCleanup cleanup);

// Runs the clean-ups not yet started, in the order they were registered,
// each at most once. An end reached from within a clean-up calls this again
// and goes on with the next one.
void runExitCleanups();
