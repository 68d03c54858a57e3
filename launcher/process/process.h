// The Java command line and the Java process with its log files.
#pragma once

#include <windows.h>

#include "base/outcome.h"

// The command line gets the room CreateProcessA accepts, so a long scanned
// classpath still starts; a line that would exceed even that is refused.
enum { JAVA_COMMAND_LINE_CAPACITY = 32768 };

// False, with the outcome, when an argument or a required classpath entry is
// wrong, the options file cannot be used, or the line would not fit.
bool buildJavaCommandLine(char *commandLine, size_t capacity, const char *executablePath,
                          const char *commFilePath, const char *argumentTail, Outcome *outcome);

// Item singleInstance: true when an application started under the same name
// still runs (or is being started); its window has been brought to the
// front. Otherwise this start holds the name from now on.
bool bringUpRunningInstance();

// True when the Java process was created. False, with the outcome, when the
// working directory is missing, a log file cannot be made, or the process
// could not be created (OUTCOME_JAVA_NOT_STARTED: the caller knows where
// the runtime came from). shareStandardHandles: Java gets the launcher's
// standard handles where no log file takes their place.
bool startJavaProcess(char *commandLine, bool shareStandardHandles, Outcome *outcome);

// Waits until the Java process has ended, answering the thread's messages
// meanwhile without using the processor; its exit code. False, with the
// outcome, when the wait or the exit code fails.
bool waitForJavaEnd(DWORD *exitCode, Outcome *outcome);

HANDLE javaProcessHandle();
DWORD javaProcessId();
// False, with OUTCOME_ERROR_LOG, when the standard-error file has text and
// the configuration asks to show it.
bool checkErrorLog(Outcome *outcome);
