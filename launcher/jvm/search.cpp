#include "jvm/jvm.h"

#include "base/config.h"
#include "jvm/jvm_parts.h"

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
    DWORD length = readEnvironmentVariable(name, home, sizeof home);
    if (length == 0 || length >= sizeof home)
        return false;
    return tryDirectoryEntry(path, cap, home, bounds);
}

static bool trySearchPathEntry(char *path, size_t cap, const VersionBounds &bounds)
{
    DWORD length = SearchPathA(0, "java.exe", 0, (DWORD)cap, path, 0);
    if (length == 0 || length >= cap)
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
    bounds.rule = readNumberItem(ITEM_MODERN_JAVA) == 1 ? &numericVersionRule : &textVersionRule;
    bounds.architecture = readNumberItem(ITEM_JAVA_ARCHITECTURE);

    char *path = location->executablePath;
    const size_t cap = sizeof location->executablePath;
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
            if (tryDirectoryEntry(path, cap, operand, bounds))
                found = Directory;
            break;
        case 'E':
            if (tryEnvironmentEntry(path, cap, operand, bounds))
                found = EnvironmentVariable;
            break;
        case 'S':
            if (trySearchPathEntry(path, cap, bounds))
                found = OnSearchPath;
            break;
        case 'Y':
            // A registry find names no entry of its own: entryText stays.
            if (discoverRegisteredJvm(path, cap, bounds))
                return Registry;
            break;
        case 'V':
            if (discoverInstalledJvm(path, cap, bounds))
                return Registry;
            break;
        }
        if (found != NotFound) {
            copyText(location->entryText, sizeof location->entryText, operand);
            return found;
        }
    }

    if (tryEnvironmentEntry(path, cap, fallbackVariable, bounds)) {
        copyText(location->entryText, sizeof location->entryText, fallbackVariable);
        return EnvironmentVariable;
    }
    return NotFound;
}
