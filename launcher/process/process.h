// The Java command line and the Java process with its log files.
#pragma once

#include <windows.h>

// The command line gets the room CreateProcessA accepts, so a long scanned
// classpath still starts; a line that would exceed even that is refused.
enum { JAVA_COMMAND_LINE_CAPACITY = 32768 };

// Ends the launcher with a message when an argument or a required classpath
// entry is wrong, or when the line would not fit.
void buildJavaCommandLine(char *commandLine, size_t capacity, const char *executablePath,
                          const char *commFilePath, const char *argumentTail);

// Item singleInstance: true when an application started under the same name
// still runs (or is being started); its window has been brought to the
// front. Otherwise this start holds the name from now on.
bool bringUpRunningInstance();

// True when the Java process was created. May end the launcher when a log
// file cannot be created. shareStandardHandles: Java gets the launcher's
// standard handles where no log file takes their place.
bool startJavaProcess(char *commandLine, bool shareStandardHandles);

// Waits until the Java process has ended, answering the thread's messages
// meanwhile without using the processor; its exit code.
DWORD waitForJavaEnd();

HANDLE javaProcessHandle();
DWORD javaProcessId();
HANDLE stderrRedirectHandle();
HANDLE stdoutRedirectHandle();

// Ends the launcher with the error dialog when the standard-error file has
// text and the configuration asks for it; otherwise returns.
void showErrorLogIfAny();
