// The search for a Java runtime, entry by entry of item jvmSearchSequence,
// then the variable STRIX_JAVA_HOME.
#include "jvm/jvm.h"

#include "base/config.h"
#include "base/environment.h"
#include "base/item_grammar.h"
#include "files/path_rules.h"
#include "jvm/jvm_parts.h"

#include <stdlib.h>
#include <string.h>

static const char fallbackVariable[] = "STRIX_JAVA_HOME";

static bool tryDirectoryEntry(char *path, size_t cap, const char *directory,
                              const VersionBounds &bounds)
{
    return javaExeOfHome(path, cap, directory) && verifyJvmCandidate(path, cap, bounds);
}

static bool tryEnvironmentEntry(char *path, size_t cap, const char *name,
                                const VersionBounds &bounds)
{
    char home[PATH_CAPACITY];
    size_t length = readEnvironmentVariable(name, home, sizeof home);
    if (length == 0 || length >= sizeof home)
        return false;
    return tryDirectoryEntry(path, cap, home, bounds);
}

// True when folder\java.exe fits in path (cap bytes) and names a file.
static bool javaExeInFolder(char *path, size_t cap, const char *folder, size_t length)
{
    TextBuilder candidate;
    builderInit(&candidate, path, cap);
    builderAppendN(&candidate, folder, length);
    if (length && folder[length - 1] != '\\')
        builderAppendChar(&candidate, '\\');
    builderAppend(&candidate, "java.exe");
    if (candidate.overflow)
        return false;
    // A 32-bit launcher on 64-bit Windows would look into SysWOW64 instead.
    seeThroughRedirection(path, cap);
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The first java.exe in the launcher's own folder, else in the folders of
// PATH in order. Never the current directory: that is wherever the user
// started from, so a relative folder of PATH is passed over too.
static bool findJavaOnSearchPath(char *path, size_t cap)
{
    char folder[PATH_CAPACITY];
    if (executableDirectoryOf(folder, sizeof folder) &&
        javaExeInFolder(path, cap, folder, strlen(folder)))
        return true;

    size_t size = readEnvironmentVariable("PATH", 0, 0);
    char *list = size ? (char *)malloc(size) : 0;
    size_t length = list ? readEnvironmentVariable("PATH", list, size) : 0;
    bool found = false;
    if (length > 0 && length < size) {
        ListCursor cursor;
        const char *entry;
        size_t entryLength;
        listBegin(&cursor, list);
        while (!found && listNext(&cursor, &entry, &entryLength)) {
            // A folder written in quotes is meant without them.
            if (entryLength >= 2 && entry[0] == '"' && entry[entryLength - 1] == '"') {
                entry++;
                entryLength -= 2;
            }
            if (!copyTextN(folder, sizeof folder, entry, entryLength) || isRelativePath(folder))
                continue;
            found = javaExeInFolder(path, cap, folder, entryLength);
        }
    }
    free(list);
    return found;
}

static bool trySearchPathEntry(char *path, size_t cap, const VersionBounds &bounds)
{
    if (!findJavaOnSearchPath(path, cap))
        return false;
    return verifyJvmCandidate(path, cap, bounds);
}

JvmSource findJvm(JvmLocation *location)
{
    char sequence[PATH_CAPACITY];
    VersionBounds bounds;
    readTextItem(ITEM_JVM_SEARCH_SEQUENCE, sequence, sizeof sequence);
    readTextItem(ITEM_MIN_JAVA_VERSION, bounds.minimum, sizeof bounds.minimum);
    readTextItem(ITEM_MAX_JAVA_VERSION, bounds.maximum, sizeof bounds.maximum);
    bounds.rule =
        flagIsExactlyOne(readNumberItem(ITEM_MODERN_JAVA)) ? &numericVersionRule : &textVersionRule;
    char architecture[PATH_CAPACITY];
    readTextItem(ITEM_JAVA_ARCHITECTURE, architecture, sizeof architecture);
    bounds.architecture = javaArchitectureOf(architecture);

    char *path = location->executablePath;
    const size_t cap = sizeof location->executablePath;
    ListCursor cursor;
    const char *entry;
    size_t length;
    listBegin(&cursor, sequence);
    while (listNext(&cursor, &entry, &length)) {
        SearchEntry parsed = readSearchEntry(entry, length);
        char operand[PATH_CAPACITY];
        copyTextN(operand, sizeof operand, parsed.operand, parsed.operandLength);
        JvmSource found = JVM_NOT_FOUND;
        switch (parsed.kind) {
        case SEARCH_ENTRY_HOME:
            if (tryDirectoryEntry(path, cap, operand, bounds))
                found = JVM_IN_DIRECTORY;
            break;
        case SEARCH_ENTRY_VARIABLE:
            if (tryEnvironmentEntry(path, cap, operand, bounds))
                found = JVM_FROM_VARIABLE;
            break;
        case SEARCH_ENTRY_SEARCH_PATH:
            if (trySearchPathEntry(path, cap, bounds))
                found = JVM_ON_SEARCH_PATH;
            break;
        case SEARCH_ENTRY_REGISTERED:
            // A registry find names no entry of its own: entryText stays.
            if (discoverRegisteredJvm(path, cap, bounds))
                return JVM_REGISTERED;
            break;
        case SEARCH_ENTRY_INSTALLED:
            if (discoverInstalledJvm(path, cap, bounds))
                return JVM_REGISTERED;
            break;
        case SEARCH_ENTRY_UNKNOWN:
            break;
        }
        if (found != JVM_NOT_FOUND) {
            copyText(location->entryText, sizeof location->entryText, operand);
            return found;
        }
    }

    if (tryEnvironmentEntry(path, cap, fallbackVariable, bounds)) {
        copyText(location->entryText, sizeof location->entryText, fallbackVariable);
        return JVM_FROM_VARIABLE;
    }
    return JVM_NOT_FOUND;
}
