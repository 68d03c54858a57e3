// The watch over the starting Java application. It tells how the start
// ended; what that means is the frame's to decide.
#pragma once

#include "base/outcome.h"

// Hands the communication file to the watch's clean-up before the watch
// starts, so a launch that ends early still deletes it.
void claimCommFile(const char *commFilePath);

// False, with the outcome, when the watch cannot tick or cannot open the
// communication file.
bool startStartupWatch(const char *commFilePath, Outcome *outcome);

// The launcher's message loop once the watch has started: checks at every
// tick and as soon as the Java process ends, the communication file's folder
// changes or a window of the process is shown. Returns how the start ended:
// started, Java ended, a fault, the error log to show, or the splash closed
// from outside (a quit, also one taken while the launcher was still
// searching, with its exit code).
void runStartupWatch(Outcome *outcome);

// Closes and deletes the communication file and stops the timer. Harmless
// when the watch never started.
void stopStartupWatch();
