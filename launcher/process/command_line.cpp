#include "base/config.h"
#include "base/report.h"
#include "files/paths.h"
#include "files/self_file.h"
#include "process/command_rules.h"
#include "process/options_rules.h"
#include "process/process.h"
#include "process/process_parts.h"

#include <stdlib.h>
#include <string.h>

// Reads an item straight onto the end of the line with the room left. An
// item longer than its capacity is refused; one that does not fit the room
// left counts as overflow, however the read cut it.
static void appendItem(TextBuilder *line, UINT id)
{
    int whole = itemByteLength(id);
    if (whole > itemCapacity(id) - 1)
        reportInternalError(ERROR_ITEM_TOO_LONG);
    size_t room;
    char *tail = builderTail(line, &room);
    int length = readTextItem(id, tail, (int)room);
    builderTookTail(line, (size_t)length, whole > length);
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

// appendItem, with the launcher's placeholders filled in.
static void appendItemWithPlaceholders(TextBuilder *line, UINT id)
{
    int whole = itemByteLength(id);
    if (whole > itemCapacity(id) - 1)
        reportInternalError(ERROR_ITEM_TOO_LONG);
    size_t room;
    builderTail(line, &room);
    char *item = (char *)malloc(room);
    if (!item) {
        builderTookTail(line, 0, true);
        return;
    }
    int length = readTextItem(id, item, (int)room);
    appendWithLauncherPlaceholders(line, item, launcherPlaceholders());
    // As in appendItem: an item that did not fit its room was cut.
    builderTookTail(line, 0, whole > length);
    free(item);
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
    DWORD length = readEnvironmentVariable(terminated, value, sizeof value);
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
    case OptionsFileTooLong:
        return ERROR_OPTIONS_FILE_TOO_LONG;
    case OptionsLineTooLong:
        return ERROR_OPTIONS_LINE_TOO_LONG;
    case OptionsQuote:
        return ERROR_OPTIONS_QUOTE;
    case OptionsNotAnOption:
        return ERROR_OPTIONS_NOT_AN_OPTION;
    case OptionsChoosesRun:
        return ERROR_OPTIONS_CHOOSE_RUN;
    default:
        return ERROR_OPTIONS_FILE_UNREADABLE;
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
static void appendOptionsFileItem(TextBuilder *line)
{
    char name[PATH_CAPACITY], path[PATH_CAPACITY];
    if (readWholeItem(ITEM_VM_OPTIONS_FILE, name, sizeof name) == 0)
        return;
    // Under a folder that the code page cannot name, and that has no short
    // name, no file can be found: as for a build shipped without one.
    if (isRelativePath(name) && !executableDirectoryIsNamed())
        return;
    resolvePath(path, sizeof path, name);
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return;
        reportInternalError(ERROR_OPTIONS_FILE_UNREADABLE);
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
        reportInternalError(ERROR_OPTIONS_FILE_UNREADABLE);

    const char *options = text;
    size_t optionsLength = length;
    // A file longer than allowed is refused as it is.
    static char converted[OPTIONS_FILE_LIMIT + 1];
    if (startsWithByteOrderMark(text, length) && !textIsUtf8() && length <= OPTIONS_FILE_LIMIT) {
        if (!utf8ToCodePage(text + 3, length - 3, converted, sizeof converted, &optionsLength))
            reportInternalError(ERROR_OPTIONS_FILE_UNREADABLE);
        options = converted;
    }
    static char option[JAVA_COMMAND_LINE_CAPACITY];
    OptionsFileResult result = appendOptionsFile(line, options, optionsLength, appendOptionValue, 0,
                                                 option, sizeof option);
    if (result != OptionsAppended)
        reportInternalError(optionsFileError(result));
}

// The launcher's own path as the system names it: case kept, unlike the
// resolved paths, and its short form where the code page lacks a character
// of it. One that does not fit is refused rather than cut.
static void appendExePathProperty(TextBuilder *line)
{
    if (readNumberItem(ITEM_EXE_PATH_PROPERTY) == 0)
        return;
    char path[PATH_CAPACITY];
    if (!launcherFilePath(path, sizeof path)) {
        line->overflow = true;
        return;
    }
    builderAppend(line, " -Dstrix.exePath=\"");
    builderAppend(line, path);
    builderAppendChar(line, '"');
}

void buildJavaCommandLine(char *commandLine, size_t capacity, const char *executablePath,
                          const char *commFilePath, const char *argumentTail)
{
    TextBuilder line;
    builderInit(&line, commandLine, capacity);
    builderAppendChar(&line, '"');
    builderAppend(&line, executablePath);
    builderAppend(&line, "\" ");
    appendItemWithPlaceholders(&line, ITEM_VM_PARAMETERS);
    appendOptionsFileItem(&line);

    const char *applicationPart = argumentTail;
    if (readNumberItem(ITEM_ALLOW_VM_PASSTHROUGH) != 0 &&
        !routeVmArguments(&line, argumentTail, &applicationPart))
        reportFatal(MSG_WRONG_PARAMETERS);

    builderAppend(&line, " -Dstrix.commFile=\"");
    builderAppend(&line, commFilePath);
    builderAppendChar(&line, '"');
    // The runtime may report another code page than the launcher reads in.
    if (textIsUtf8())
        builderAppend(&line, " -Dstrix.commEncoding=UTF-8");
    appendExePathProperty(&line);
    builderAppend(&line, " -classpath \"");
    appendClasspath(&line);
    builderAppend(&line, "\" ");
    appendItem(&line, ITEM_MAIN_CLASS);
    builderAppendChar(&line, ' ');

    char appArguments[PATH_CAPACITY];
    if (readWholeItem(ITEM_APP_ARGUMENTS, appArguments, sizeof appArguments) > 0) {
        appendWithLauncherPlaceholders(&line, appArguments, launcherPlaceholders());
        builderAppendChar(&line, ' ');
    }
    builderAppend(&line, applicationPart);

    // A cut command line would start the application with other arguments
    // than intended; refuse it instead.
    if (line.overflow)
        reportInternalError(ERROR_COMMAND_LINE_TOO_LONG);
}
