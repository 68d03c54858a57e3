// The three planned ends of the launcher. None of them returns: each stops
// the start-up watch first and ends the process with ExitProcess.
#pragma once

#include <windows.h>

// Message box with message messageId, its first placeholder (if any)
// replaced by value; exit code 1.
[[noreturn]] void reportFatal(UINT messageId, const char *placeholder = 0, const char *value = 0);
[[noreturn]] void showFatalMessage(const char *text);

// Message messageId, a blank line and the question questionId in a box with
// Yes and No; Yes opens address (a web address) with the shell. Exit code 1
// either way.
[[noreturn]] void reportFatalOffering(UINT messageId, UINT questionId, const char *address);

// Dialog 101 with the whole text of the standard-error file; exit code 1.
[[noreturn]] void showErrorLogDialog(HANDLE logFile);

// The orderly end, exit code 0.
[[noreturn]] void finishLauncher();
