// The planned ends of the launcher. None of them returns: each runs the
// registered clean-ups it calls for first and ends the process with
// ExitProcess.
#pragma once

#include <windows.h>

// The internal error codes, shown as message 1013's %ERROR_CODE%. The
// numbers are what users quote to support, so they never change meaning.
enum InternalError {
    ERROR_COMM_FILE_NOT_MADE = 1,         // the temporary communication file
    ERROR_JAVA_EXIT_CODE_UNREADABLE = 2,  // GetExitCodeProcess failed
    ERROR_COMM_FILE_UNREADABLE = 3,       // reading the communication file failed
    ERROR_LOG_FILE_NOT_CREATED = 4,       // a standard-error or -output file
    ERROR_LOG_HANDLE_NOT_INHERITABLE = 5, // its handle could not be duplicated
    ERROR_COMMAND_LINE_TOO_LONG = 6,      // the Java command line would be cut
    ERROR_COMM_FILE_NOT_OPENED = 7,       // the watch could not open the file
    ERROR_ITEM_TOO_LONG = 8,              // a list, path or argument item would be cut
    ERROR_TIMER_NOT_STARTED = 9,          // SetTimer failed: the watch would never tick
    ERROR_QUOTE_IN_CLASSPATH = 10,        // a classpath variable's value holds a quote
    ERROR_OPTIONS_FILE_UNREADABLE = 11,   // the VM options file: not readable, or no text
    ERROR_OPTIONS_FILE_TOO_LONG = 12,     // longer than 8192 bytes
    ERROR_OPTIONS_LINE_TOO_LONG = 13,     // a line longer than 2047 characters
    ERROR_OPTIONS_QUOTE = 14,             // an option holding a double quote
    ERROR_JAVA_WAIT_FAILED = 15,          // waiting for the Java process's end failed
    ERROR_OPTIONS_NOT_AN_OPTION = 16,     // an options-file line that does not start with -
    ERROR_OPTIONS_CHOOSE_RUN = 17,        // an option that chooses what runs, or -Dstrix.
};

#include "base/exit_cleanups.h"

// Message box with message messageId, its first placeholder (if any)
// replaced by value; exit code 1. Every message but 1005 offers the support
// page when one is configured (see base/notice.h).
[[noreturn]] void reportFatal(UINT messageId, const char *placeholder = 0, const char *value = 0);
[[noreturn]] void showFatalMessage(const char *text);
// Message 1013 with the code; exit code 1.
[[noreturn]] void reportInternalError(InternalError code);

// Dialog 101 with the whole text of the standard-error file, read by its
// path; exit code 1.
[[noreturn]] void showErrorLogDialog(const char *logPath);

// The orderly end: exit code 0, or the Java process's when it was waited for.
[[noreturn]] void finishLauncher(UINT exitCode = 0);
