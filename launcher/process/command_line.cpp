#include "base/config.h"
#include "base/report.h"
#include "process/command_rules.h"
#include "process/process.h"
#include "process/process_parts.h"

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

void buildJavaCommandLine(char *commandLine, size_t capacity, const char *executablePath,
                          const char *commFilePath, const char *argumentTail)
{
    TextBuilder line;
    builderInit(&line, commandLine, capacity);
    builderAppendChar(&line, '"');
    builderAppend(&line, executablePath);
    builderAppend(&line, "\" ");
    appendItem(&line, ITEM_VM_PARAMETERS);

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
        builderAppend(&line, appArguments);
        builderAppendChar(&line, ' ');
    }
    builderAppend(&line, applicationPart);

    // A cut command line would start the application with other arguments
    // than intended; refuse it instead.
    if (line.overflow)
        reportInternalError(ERROR_COMMAND_LINE_TOO_LONG);
}
