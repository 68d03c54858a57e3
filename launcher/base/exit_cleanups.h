// Work that must be done before the process ends, registered by the layers
// above the ends so that the ends call nothing of theirs by name. Free of
// Win32.
#pragma once

typedef void (*ExitCleanup)();

enum ExitCleanupWhen {
    EXIT_CLEANUP_AT_EVERY_END,     // whichever way the launcher ends
    EXIT_CLEANUP_BEFORE_A_MESSAGE, // only before a message box or dialog is shown
};

enum { EXIT_CLEANUP_CAPACITY = 8 };

// False when EXIT_CLEANUP_CAPACITY clean-ups are registered already.
bool registerExitCleanup(ExitCleanup cleanup, ExitCleanupWhen when = EXIT_CLEANUP_AT_EVERY_END);

// Runs the clean-ups not yet run that this end calls for (those registered
// EXIT_CLEANUP_BEFORE_A_MESSAGE only when messageFollows), in the order they were
// registered, each at most once. An end reached from within a clean-up runs
// this again and goes on with the next one.
void runExitCleanups(bool messageFollows);
