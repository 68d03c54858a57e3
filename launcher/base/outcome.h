// What a step of the start reports to the frame: the start goes on, or it
// is over and how. Modules only fill these in; frame/end_rules.h decides
// what each one means for the user and the exit code. Free of Win32.
#pragma once

#include "base/text.h"

// The internal error codes, shown as message 1013's %ERROR_CODE%. The
// numbers are what users quote to support, so they never change meaning;
// a new code takes the next free number.
enum InternalError {
    INTERNAL_COMM_FILE_NOT_MADE = 1,         // the temporary communication file
    INTERNAL_JAVA_EXIT_CODE_UNREADABLE = 2,  // GetExitCodeProcess failed
    INTERNAL_COMM_FILE_UNREADABLE = 3,       // reading the communication file failed
    INTERNAL_LOG_FILE_NOT_CREATED = 4,       // a standard-error or -output file
    INTERNAL_LOG_HANDLE_NOT_INHERITABLE = 5, // its handle could not be duplicated
    INTERNAL_COMMAND_LINE_TOO_LONG = 6,      // the Java command line would be cut
    INTERNAL_COMM_FILE_NOT_OPENED = 7,       // the watch could not open the file
    INTERNAL_ITEM_TOO_LONG = 8,              // an item read whole would be cut
    INTERNAL_TIMER_NOT_STARTED = 9,          // SetTimer failed: the watch would never tick
    INTERNAL_QUOTE_IN_CLASSPATH = 10,        // a classpath variable's value holds a quote
    INTERNAL_OPTIONS_FILE_UNREADABLE = 11,   // the VM options file: not readable, or no text
    INTERNAL_OPTIONS_FILE_TOO_LONG = 12,     // longer than 8192 bytes
    INTERNAL_OPTIONS_LINE_TOO_LONG = 13,     // a line longer than 2047 bytes
    INTERNAL_OPTIONS_QUOTE = 14,             // an option holding a double quote
    INTERNAL_JAVA_WAIT_FAILED = 15,          // waiting for the Java process's end failed
    INTERNAL_OPTIONS_NOT_AN_OPTION = 16,     // an options-file line that does not start with -
    INTERNAL_OPTIONS_CHOOSE_RUN = 17,        // an option that chooses what runs, or -Dstrix.
    INTERNAL_MODULE_NAME_UNREADABLE = 18,    // the system gave no path of the launcher itself
    INTERNAL_OUT_OF_MEMORY = 19,             // a working buffer could not be allocated
};

enum OutcomeKind {
    OUTCOME_GO_ON = 0, // nothing ended: the start goes on

    // The start is refused with a message of its own; subject is the name
    // the message mentions, where it has one.
    OUTCOME_NO_JAVA,
    OUTCOME_PATH_JAVA_DAMAGED,         // the runtime found on the search path did not start
    OUTCOME_DIRECTORY_JAVA_DAMAGED,    // ... the one of a directory entry (subject)
    OUTCOME_VARIABLE_JAVA_BROKEN,      // ... the one a variable (subject) points to
    OUTCOME_JAVA_NOT_STARTED,          // ... a registered one
    OUTCOME_CLASSPATH_MISSING,         // a required classpath entry (subject) found nothing
    OUTCOME_WRONG_PARAMETERS,          // the launcher's own -J arguments are malformed
    OUTCOME_VARIABLE_UNDEFINED,        // a required classpath variable (subject) is unset
    OUTCOME_WORKING_DIRECTORY_MISSING, // subject: the folder as resolved
    OUTCOME_NOT_STARTED_IN_TIME,       // the splash timeout passed, as an error
    OUTCOME_ALREADY_RUNNING_UNSHOWN,   // another start runs the application, with no window
    OUTCOME_INTERNAL_ERROR,            // code: an InternalError

    // The application wrote to its standard error and the configuration
    // asks to show it; subject is the file's path.
    OUTCOME_ERROR_LOG,

    // The start is over without a fault.
    OUTCOME_STARTED,         // the application said so, showed a window, or its time passed
    OUTCOME_JAVA_ENDED,      // the Java process ended while it was starting
    OUTCOME_SPLASH_CLOSED,   // the splash window was closed from outside; code: the quit's
    OUTCOME_ALREADY_RUNNING, // another start holds the single-instance name; its window is up
    OUTCOME_HANDED_OVER,     // ... and this start's arguments wait for the application

    // After the start, with restartExitCode: Java ended with another code
    // than the restart code (code: Java's), or asked for one restart too
    // many (code: the restart code).
    OUTCOME_JAVA_EXITED,
    OUTCOME_STOPPED_RESTARTING,

    OUTCOME_KIND_COUNT
};

struct Outcome {
    OutcomeKind kind;
    unsigned code; // the InternalError, or the exit code of a quit
    // A copy, since the name often lives in a buffer of the step that ends.
    char subject[PATH_CAPACITY];
};

// Each sets *outcome and returns false, so a step can end with
// `return endWith(outcome, ...);`.
bool endWith(Outcome *outcome, OutcomeKind kind, const char *subject = 0);
bool endWithInternalError(Outcome *outcome, InternalError code);
// An end whose exit code the launcher passes on: code.
bool endWithCode(Outcome *outcome, OutcomeKind kind, unsigned code);

// An outcome that lets the start go on.
void goOn(Outcome *outcome);
bool startGoesOn(const Outcome &outcome);
