// The Java command line and the Java process with its log files.
#pragma once

#include <windows.h>

#include "base/outcome.h"

// The command line gets the room CreateProcessA accepts, so a long scanned
// classpath still starts; a line that would exceed even that is refused.
enum { JAVA_COMMAND_LINE_CAPACITY = 32768 };

// What one start of Java gets from the launcher itself, beyond the
// configuration and the user's arguments.
struct JavaStart {
    const char *commFilePath;
    const char *secondStartsFolder; // the hand-over store (item 160), or null
    unsigned restartExitCode;       // item 159, or 0
    unsigned restartCount;          // 0 on the first start, then 1, 2...
};

// The user's arguments: the command line after the program name, read in
// UTF-16 and in the code page the Java command line takes, each argument
// whole (see process/argument_rules.h). Made once; the same text after.
const char *launcherArgumentTail();

// False, with the outcome, when an argument or a required classpath entry is
// wrong, the options file cannot be used, or the line would not fit.
bool buildJavaCommandLine(char *commandLine, size_t capacity, const char *executablePath,
                          const JavaStart &start, const char *argumentTail, Outcome *outcome);

// Item singleInstance: one instance per executable (its long path, in any
// case or spelling) and item text. The other instance's processes, each by
// its id, 0 for one that no longer runs (or never was recorded).
struct RunningInstance {
    DWORD launcherId;    // the launcher that started it, while it runs
    DWORD applicationId; // the Java process written in last
};

// True when another start of this executable under the same item still
// runs: a process its record names runs and is the very process recorded
// (same id and creation time): its application, or its launcher (still
// starting, or staying through a restart). Otherwise (the item off, no record, or one
// whose processes have all ended or are other programs now) this start holds
// the name from now on, and its launcher is recorded; false.
bool findRunningInstance(RunningInstance *other);

// Brings up other's application window (item singleInstanceWindow picks it),
// else its launcher's window (splash or message). False when neither shows
// a window.
bool bringUpInstanceWindow(const RunningInstance *other);

// Writes a new Java process into this start's record as the application
// (each start of Java, a restart too); nothing when this start holds no name.
void recordInstanceApplication(HANDLE process, DWORD processId);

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
