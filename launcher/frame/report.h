// The three planned ends of the launcher. None of them returns: each stops
// the start-up watch first and ends the process with ExitProcess.
#pragma once

#include <windows.h>

// Message box with message messageId, its first placeholder (if any)
// replaced by value; exit code 1.
[[noreturn]] void reportFatal(UINT messageId, const char *placeholder = 0, const char *value = 0);
[[noreturn]] void showFatalMessage(const char *text);

// Dialog 101 with the whole text of the standard-error file; exit code 1.
[[noreturn]] void showErrorLogDialog(HANDLE logFile);

// The orderly end, exit code 0.
[[noreturn]] void finishLauncher();
// The orderly end with the exit code of the Java process waited for.
[[noreturn]] void finishLauncherWithExitCode(UINT exitCode);
