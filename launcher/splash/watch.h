// The watch over the starting Java application.
#pragma once

// Hands the communication file to the watch's clean-up before the watch
// starts, so a launch that ends early still deletes it.
void claimCommFile(const char *commFilePath);

// alwaysWait: stay until Java ends whatever the configuration says.
void startStartupWatch(const char *commFilePath, bool alwaysWait);

// Closes and deletes the communication file and stops the timer. Harmless
// when the watch never started.
void stopStartupWatch();
