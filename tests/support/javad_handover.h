// The Java double's part as an application that listens for second starts
// and asks for restarts, the way the Java library does it.
#pragma once

#include <stddef.h>

// Shared with javad.cpp: one whole line appended to a log file.
void appendLine(const char *path, const char *text, size_t n);
void appendMark(const char *text, size_t n);

// The value of -D<name>=, quoted or not, from the UTF-8 command line.
bool findProperty(const char *commandLine, const char *name, char *out, size_t cap);

// Starts a thread that takes each record of the hand-over store named by
// -Dstrix.secondStarts, oldest first, removes it and logs it to
// <log>.starts. Files the user does not own are left alone.
void startReceivingSecondStarts(const char *commandLine, const char *logPath);

// Ends the process with -Dstrix.restartExitCode's code, marked "restarting",
// while -Dstrix.restartCount (0 when absent) is below below; returns when
// the launcher passed no code, or the count is reached.
void restartIfOffered(const char *commandLine, unsigned long below);

// Runs the machine's own Linux JVM as the application: writes the launcher's
// properties, their paths made Linux paths, to <directory>/props, runs
// /bin/sh <directory>/run.sh and ends with the exit code it leaves in
// <directory>/exit. directory is a Linux path.
void runLinuxJvm(const char *commandLine, const char *directory);
