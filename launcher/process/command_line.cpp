// The Java command line, built piece by piece from the configuration, the
// options file and the launcher's own arguments.
#include "base/config.h"
#include "base/environment.h"
#include "files/paths.h"
#include "files/self_file.h"
#include "process/command_rules.h"
#include "process/options_rules.h"
#include "process/process.h"
#include "process/process_parts.h"

#include <stdlib.h>
#include <string.h>

// Reads an item straight onto the end of the line with the room left (the
// start has refused one longer than its capacity). One that does not fit the
// room left counts as overflow, however the read cut it.
static void appendItem(TextBuilder *line, UINT id)
{
    size_t room;
    char *tail = builderTail(line, &room);
    size_t length = readTextItem(id, tail, room);
    builderTookTail(line, length, itemByteLength(id) > length);
}

// The launcher's folder and file for %EXEDIR% and %EXEFILE%, looked up once.
static const LauncherPlaceholders *launcherPlaceholders()
{
    static char folder[PATH_CAPACITY], file[PATH_CAPACITY];
    static LauncherPlaceholders values = {0, 0};
    if (!values.file) {
        launcherFolder(folder, sizeof folder);
        launcherFilePath(file, sizeof file);
        values.folder = folder;
        values.file = file;
    }
    return &values;
}

// appendItem, with the launcher's placeholders filled in. False, with the
// outcome, when no buffer could be had for the item.
static bool appendItemWithPlaceholders(TextBuilder *line, UINT id, Outcome *outcome)
{
    size_t room;
    builderTail(line, &room);
    char *item = (char *)malloc(room);
    if (!item)
        return endWithInternalError(outcome, INTERNAL_OUT_OF_MEMORY);
    size_t length = readTextItem(id, item, room);
    appendWithLauncherPlaceholders(line, item, launcherPlaceholders());
    // As in appendItem: an item that did not fit its room was cut.
    builderTookTail(line, 0, itemByteLength(id) > length);
    free(item);
    return true;
}

// The value of a %NAME% of the options file: the launcher's own
// placeholders first, then the environment. Names longer than any the
// system keeps are unset.
static bool appendOptionValue(TextBuilder *out, const char *name, size_t n, void *)
{
    const char *own = launcherPlaceholderValue(launcherPlaceholders(), name, n);
    if (own) {
        builderAppend(out, own);
        return true;
    }
    static char value[JAVA_COMMAND_LINE_CAPACITY];
    char terminated[PATH_CAPACITY];
    if (!copyTextN(terminated, sizeof terminated, name, n))
        return false;
    size_t length = readEnvironmentVariable(terminated, value, sizeof value);
    if (length == 0)
        return false;
    if (length >= sizeof value) {
        // Longer than the whole command line could hold.
        out->overflow = true;
        return true;
    }
    builderAppendN(out, value, length);
    return true;
}

static InternalError optionsFileError(OptionsFileResult result)
{
    switch (result) {
    case OPTIONS_FILE_TOO_LONG:
        return INTERNAL_OPTIONS_FILE_TOO_LONG;
    case OPTIONS_LINE_TOO_LONG:
        return INTERNAL_OPTIONS_LINE_TOO_LONG;
    case OPTIONS_QUOTE:
        return INTERNAL_OPTIONS_QUOTE;
    case OPTIONS_NOT_AN_OPTION:
        return INTERNAL_OPTIONS_NOT_AN_OPTION;
    case OPTIONS_CHOOSES_RUN:
        return INTERNAL_OPTIONS_CHOOSE_RUN;
    default:
        return INTERNAL_OPTIONS_FILE_UNREADABLE;
    }
}

// A file marked as UTF-8 read by a launcher that is not: its text in the
// active code page. False for bytes that are no UTF-8, and for a character
// the code page lacks, which would otherwise reach Java as a question mark.
static bool utf8ToCodePage(const char *text, size_t length, char *out, size_t cap,
                           size_t *outLength)
{
    *outLength = 0;
    if (length == 0)
        return true;
    static WCHAR wide[OPTIONS_FILE_LIMIT];
    if (length > OPTIONS_FILE_LIMIT)
        return false;
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, (int)length, wide,
                                    OPTIONS_FILE_LIMIT);
    if (units <= 0)
        return false;
    BOOL lacking = FALSE;
    int bytes =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, units, out, (int)cap, 0, &lacking);
    if (bytes <= 0 || lacking)
        return false;
    *outLength = (size_t)bytes;
    return true;
}

// The options of item vmOptionsFile, one per line. A build may ship
// without the file, so a missing one adds nothing.
static bool appendOptionsFileItem(TextBuilder *line, Outcome *outcome)
{
    char name[PATH_CAPACITY], path[PATH_CAPACITY];
    if (readTextItem(ITEM_VM_OPTIONS_FILE, name, sizeof name) == 0)
        return true;
    // Under a folder that the code page cannot name, and that has no short
    // name, no file can be found: as for a build shipped without one.
    if (isRelativePath(name) && !executableDirectoryIsNamed())
        return true;
    resolvePath(path, sizeof path, name);
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return true;
        return endWithInternalError(outcome, INTERNAL_OPTIONS_FILE_UNREADABLE);
    }
    // One byte more than allowed tells a file that is too long.
    static char text[OPTIONS_FILE_LIMIT + 1];
    DWORD length = 0;
    bool readable = true;
    while (length < sizeof text) {
        DWORD got = 0;
        if (!ReadFile(file, text + length, (DWORD)sizeof text - length, &got, 0)) {
            readable = false;
            break;
        }
        if (got == 0)
            break;
        length += got;
    }
    CloseHandle(file);
    if (!readable)
        return endWithInternalError(outcome, INTERNAL_OPTIONS_FILE_UNREADABLE);

    const char *options = text;
    size_t optionsLength = length;
    // A file longer than allowed is refused as it is.
    static char converted[OPTIONS_FILE_LIMIT + 1];
    if (startsWithByteOrderMark(text, length) && !textIsUtf8() && length <= OPTIONS_FILE_LIMIT) {
        if (!utf8ToCodePage(text + BYTE_ORDER_MARK_LENGTH, length - BYTE_ORDER_MARK_LENGTH,
                            converted, sizeof converted, &optionsLength))
            return endWithInternalError(outcome, INTERNAL_OPTIONS_FILE_UNREADABLE);
        options = converted;
    }
    static char option[JAVA_COMMAND_LINE_CAPACITY];
    OptionsFileResult result = appendOptionsFile(line, options, optionsLength, appendOptionValue, 0,
                                                 option, sizeof option);
    if (result != OPTIONS_APPENDED)
        return endWithInternalError(outcome, optionsFileError(result));
    return true;
}

// The launcher's own path as the system names it: case kept, unlike the
// resolved paths, and its short form where the code page lacks a character
// of it. One that does not fit is refused rather than cut, as part of the
// line; a path the system does not give is a fault of its own.
static bool appendExePathProperty(TextBuilder *line, Outcome *outcome)
{
    if (!readFlagItem(ITEM_EXE_PATH_PROPERTY))
        return true;
    char path[PATH_CAPACITY];
    SelfPathResult read = readLauncherFilePath(path, sizeof path);
    if (read == SELF_PATH_UNREADABLE)
        return endWithInternalError(outcome, INTERNAL_MODULE_NAME_UNREADABLE);
    if (read == SELF_PATH_TOO_LONG) {
        line->overflow = true;
        return true;
    }
    builderAppend(line, " -Dstrix.exePath=\"");
    builderAppend(line, path);
    builderAppendChar(line, '"');
    return true;
}

// The properties of second starts and restarts, after the others, so that
// what an application already reads keeps its place.
static void appendLifecycleProperties(TextBuilder *line, const JavaStart &start)
{
    if (start.secondStartsFolder) {
        builderAppend(line, " -Dstrix.secondStarts=\"");
        builderAppend(line, start.secondStartsFolder);
        builderAppendChar(line, '"');
    }
    if (start.restartExitCode == 0)
        return;
    builderAppend(line, " -Dstrix.restartExitCode=");
    builderAppendDecimal(line, start.restartExitCode);
    if (start.restartCount == 0)
        return;
    builderAppend(line, " -Dstrix.restartCount=");
    builderAppendDecimal(line, start.restartCount);
}

bool buildJavaCommandLine(char *commandLine, size_t capacity, const char *executablePath,
                          const JavaStart &start, const char *argumentTail, Outcome *outcome)
{
    TextBuilder line;
    builderInit(&line, commandLine, capacity);
    builderAppendChar(&line, '"');
    builderAppend(&line, executablePath);
    builderAppend(&line, "\" ");
    if (!appendItemWithPlaceholders(&line, ITEM_VM_PARAMETERS, outcome) ||
        !appendOptionsFileItem(&line, outcome))
        return false;

    const char *applicationPart = argumentTail;
    if (readFlagItem(ITEM_ALLOW_VM_PASSTHROUGH) &&
        !routeVmArguments(&line, argumentTail, &applicationPart))
        return endWith(outcome, OUTCOME_WRONG_PARAMETERS);

    builderAppend(&line, " -Dstrix.commFile=\"");
    builderAppend(&line, start.commFilePath);
    builderAppendChar(&line, '"');
    // The runtime may report another code page than the launcher reads in.
    if (textIsUtf8())
        builderAppend(&line, " -Dstrix.commEncoding=UTF-8");
    if (!appendExePathProperty(&line, outcome))
        return false;
    appendLifecycleProperties(&line, start);
    builderAppend(&line, " -classpath \"");
    if (!appendClasspath(&line, outcome))
        return false;
    builderAppend(&line, "\" ");
    appendItem(&line, ITEM_MAIN_CLASS);
    builderAppendChar(&line, ' ');

    char appArguments[PATH_CAPACITY];
    if (readTextItem(ITEM_APP_ARGUMENTS, appArguments, sizeof appArguments) > 0) {
        appendWithLauncherPlaceholders(&line, appArguments, launcherPlaceholders());
        builderAppendChar(&line, ' ');
    }
    builderAppend(&line, applicationPart);

    // A cut command line would start the application with other arguments
    // than intended; refuse it instead.
    if (line.overflow)
        return endWithInternalError(outcome, INTERNAL_COMMAND_LINE_TOO_LONG);
    return true;
}
