// The watch over the starting Java application.
#pragma once

// Hands the communication file to the watch's clean-up before the watch
// starts, so a launch that ends early still deletes it.
void claimCommFile(const char *commFilePath);

// alwaysWait: stay until Java ends whatever the configuration says.
void startStartupWatch(const char *commFilePath, bool alwaysWait);

// The launcher's message loop once the watch has started: checks at every
// tick and as soon as the Java process ends, the communication file's folder
// changes or a window of the process is shown. Returns the exit code of a
// quit (also of one taken while the launcher was still searching).
int runStartupWatch();

// Closes and deletes the communication file and stops the timer. Harmless
// when the watch never started.
void stopStartupWatch();
