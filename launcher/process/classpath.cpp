// The classpath of the command line, entry by entry of item classpath.
#include "base/config.h"
#include "base/environment.h"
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
        appendText(archive, sizeof archive,
                   listedNameOf(found.cFileName, found.cAlternateFileName));
        resolvePath(resolved, sizeof resolved, archive);
        classpathAdd(join, resolved, strlen(resolved));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

// The value of an environment variable in a buffer of its own size, since a
// classpath variable may be longer than a path. *value stays null when the
// variable is unset or empty; false, with the outcome, when no buffer could
// be had for it.
static bool environmentValue(const char *name, char **value, Outcome *outcome)
{
    *value = 0;
    size_t size = readEnvironmentVariable(name, 0, 0);
    if (size == 0)
        return true;
    char *text = (char *)malloc(size);
    if (!text)
        return endWithInternalError(outcome, INTERNAL_OUT_OF_MEMORY);
    size_t length = readEnvironmentVariable(name, text, size);
    if (length == 0 || length >= size)
        free(text);
    else
        *value = text;
    return true;
}

// *found: the variable was set.
static bool appendEnvironmentEntry(ClasspathJoin *join, const char *name, bool *found,
                                   Outcome *outcome)
{
    char *value;
    *found = false;
    if (!environmentValue(name, &value, outcome))
        return false;
    if (!value)
        return true;
    // A quote would end the quoted classpath and turn the rest of the value
    // into arguments; no Windows file name holds one.
    if (strchr(value, '"')) {
        free(value);
        return endWithInternalError(outcome, INTERNAL_QUOTE_IN_CLASSPATH);
    }
    classpathAddList(join, value);
    free(value);
    *found = true;
    return true;
}

bool appendClasspath(TextBuilder *line, Outcome *outcome)
{
    char spec[PATH_CAPACITY];
    readTextItem(ITEM_CLASSPATH, spec, sizeof spec);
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
        case CLASSPATH_ARCHIVE:
        case CLASSPATH_FOLDER:
            // A path that resolves to nothing adds nothing.
            resolvePath(resolved, sizeof resolved, operand);
            found = probeFile(resolved);
            classpathAdd(&join, resolved, strlen(resolved));
            break;
        case CLASSPATH_ARCHIVES_OF_FOLDER: {
            resolvePath(resolved, sizeof resolved, operand);
            bool jars = appendArchives(&join, resolved, "jar");
            bool zips = appendArchives(&join, resolved, "zip");
            found = jars || zips;
            break;
        }
        case CLASSPATH_VARIABLE:
            if (!appendEnvironmentEntry(&join, operand, &found, outcome))
                return false;
            if (!found && entry.required)
                return endWith(outcome, OUTCOME_VARIABLE_UNDEFINED, operand);
            found = true;
            break;
        case CLASSPATH_SELF:
            // This executable, which a build may make a jar by appending
            // one after the image; the operand is not used.
            launcherFilePath(resolved, sizeof resolved);
            found = resolved[0] && launcherHoldsArchive();
            classpathAdd(&join, resolved, strlen(resolved));
            named = resolved;
            break;
        case CLASSPATH_UNKNOWN:
            break;
        }
        if (entry.required && !found)
            return endWith(outcome, OUTCOME_CLASSPATH_MISSING, named);
    }
    return true;
}
