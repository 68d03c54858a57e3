#include "base/config.h"
#include "base/report.h"
#include "files/paths.h"
#include "files/self_file.h"
#include "process/command_rules.h"
#include "process/process_parts.h"

#include <stdlib.h>
#include <string.h>

// Adds every entry of directory matching *.extension, each resolved, in the
// order the directory search gives them.
static bool appendArchives(ClasspathJoin *join, const char *directory, const char *extension)
{
    char pattern[PATH_CAPACITY];
    if (!probeFile(directory) || !archivePattern(pattern, sizeof pattern, directory, extension))
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        char archive[PATH_CAPACITY], resolved[PATH_CAPACITY];
        copyText(archive, sizeof archive, directory);
        appendText(archive, sizeof archive, "\\");
        appendText(archive, sizeof archive, found.cFileName);
        resolvePath(resolved, sizeof resolved, archive);
        classpathAdd(join, resolved, strlen(resolved));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

// The value of an environment variable in a buffer of its own size, since a
// classpath variable may be longer than a path. Null when unset or empty.
static char *environmentValue(const char *name)
{
    DWORD size = readEnvironmentVariable(name, 0, 0);
    if (size == 0)
        return 0;
    char *value = (char *)malloc(size);
    if (!value)
        return 0;
    DWORD length = readEnvironmentVariable(name, value, size);
    if (length == 0 || length >= size) {
        free(value);
        return 0;
    }
    return value;
}

static bool appendEnvironmentEntry(ClasspathJoin *join, const char *name)
{
    char *value = environmentValue(name);
    if (!value)
        return false;
    // A quote would end the quoted classpath and turn the rest of the value
    // into arguments; no Windows file name holds one.
    if (strchr(value, '"')) {
        free(value);
        reportInternalError(ERROR_QUOTE_IN_CLASSPATH);
    }
    classpathAddList(join, value);
    free(value);
    return true;
}

void appendClasspath(TextBuilder *line)
{
    char spec[PATH_CAPACITY];
    readWholeItem(ITEM_CLASSPATH, spec, sizeof spec);
    ClasspathJoin join;
    classpathBegin(&join, line);
    ListCursor cursor;
    const char *text;
    size_t length;
    listBegin(&cursor, spec);
    while (listNext(&cursor, &text, &length)) {
        ClasspathEntry entry;
        if (!parseClasspathEntry(text, length, &entry))
            continue;
        char operand[PATH_CAPACITY], resolved[PATH_CAPACITY];
        copyTextN(operand, sizeof operand, entry.operand, entry.operandLength);
        bool found = true;
        const char *named = operand;
        switch (entry.kind) {
        case 'A':
        case 'D':
            // A path that resolves to nothing adds nothing.
            resolvePath(resolved, sizeof resolved, operand);
            found = probeFile(resolved);
            classpathAdd(&join, resolved, strlen(resolved));
            break;
        case 'S': {
            resolvePath(resolved, sizeof resolved, operand);
            bool jars = appendArchives(&join, resolved, "jar");
            bool zips = appendArchives(&join, resolved, "zip");
            found = jars || zips;
            break;
        }
        case 'E':
            if (!appendEnvironmentEntry(&join, operand) && entry.required)
                reportFatal(MSG_ENV_UNDEFINED, "%ENV_VAR_NAME%", operand);
            break;
        case 'X':
            // This executable, which a build may make a jar by appending
            // one after the image; the operand is not used.
            launcherFilePath(resolved, sizeof resolved);
            found = resolved[0] && launcherHoldsArchive();
            classpathAdd(&join, resolved, strlen(resolved));
            named = resolved;
            break;
        }
        if (entry.required && !found)
            reportFatal(MSG_CLASSPATH_MISSING, "%FILE_NAME%", named);
    }
}
