#include "base/config.h"
#include "base/report.h"
#include "files/self_file.h"
#include "process/command_rules.h"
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

void buildJavaCommandLine(char *commandLine, size_t capacity, const char *executablePath,
                          const char *commFilePath, const char *argumentTail)
{
    TextBuilder line;
    builderInit(&line, commandLine, capacity);
    builderAppendChar(&line, '"');
    builderAppend(&line, executablePath);
    builderAppend(&line, "\" ");
    appendItemWithPlaceholders(&line, ITEM_VM_PARAMETERS);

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
