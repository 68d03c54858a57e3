#include "jvm/jvm.h"

#include "frame/config.h"
#include "jvm/jvm_parts.h"

static const char fallbackVariable[] = "STRIX_JAVA_HOME";

static bool tryDirectoryEntry(char *path, const char *directory, const VersionBounds &bounds)
{
    return javaExeOfHome(path, directory) && verifyJvmCandidate(path, bounds);
}

static bool tryEnvironmentEntry(char *path, const char *name, const VersionBounds &bounds)
{
    char home[PATH_CAPACITY];
    DWORD length = readEnvironmentVariable(name, home, sizeof home);
    if (length == 0 || length >= sizeof home)
        return false;
    return tryDirectoryEntry(path, home, bounds);
}

static bool trySearchPathEntry(char *path, const VersionBounds &bounds)
{
    DWORD length = SearchPathA(0, "java.exe", 0, PATH_CAPACITY, path, 0);
    if (length == 0 || length >= PATH_CAPACITY)
        return false;
    return verifyJvmCandidate(path, bounds);
}

JvmSource findJvm(JvmLocation *location)
{
    char sequence[PATH_CAPACITY];
    VersionBounds bounds;
    readTextItem(ITEM_JVM_SEARCH_SEQUENCE, sequence, sizeof sequence);
    readTextItem(ITEM_MIN_JAVA_VERSION, bounds.minimum, sizeof bounds.minimum);
    readTextItem(ITEM_MAX_JAVA_VERSION, bounds.maximum, sizeof bounds.maximum);
    bounds.modern = readNumberItem(ITEM_MODERN_JAVA) == 1;
    bounds.architecture = readNumberItem(ITEM_JAVA_ARCHITECTURE);

    char *path = location->executablePath;
    ListCursor cursor;
    const char *entry;
    size_t length;
    listBegin(&cursor, sequence);
    while (listNext(&cursor, &entry, &length)) {
        char operand[PATH_CAPACITY];
        copyTextN(operand, sizeof operand, entry + 1, length - 1);
        JvmSource found = NotFound;
        switch (entry[0]) {
        case 'A':
        case 'R':
            if (tryDirectoryEntry(path, operand, bounds))
                found = Directory;
            break;
        case 'E':
            if (tryEnvironmentEntry(path, operand, bounds))
                found = EnvironmentVariable;
            break;
        case 'S':
            if (trySearchPathEntry(path, bounds))
                found = OnSearchPath;
            break;
        case 'Y':
            // A registry find names no entry of its own: entryText stays.
            if (discoverRegisteredJvm(path, bounds))
                return Registry;
            break;
        case 'V':
            if (discoverInstalledJvm(path, bounds))
                return Registry;
            break;
        }
        if (found != NotFound) {
            copyText(location->entryText, sizeof location->entryText, operand);
            return found;
        }
    }

    if (tryEnvironmentEntry(path, fallbackVariable, bounds)) {
        copyText(location->entryText, sizeof location->entryText, fallbackVariable);
        return EnvironmentVariable;
    }
    return NotFound;
}
