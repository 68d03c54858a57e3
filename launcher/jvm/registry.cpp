// Runtimes that Java installers recorded in the registry.
#include "jvm/jvm_parts.h"
#include "jvm/modern_versions.h"
#include "jvm/version_rules.h"

#include <stdlib.h>
#include <string.h>

static const char jreBaseKey[] = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
static const char jdkBaseKey[] = "SOFTWARE\\JavaSoft\\Java Development Kit";

enum { CURRENT_VERSION_CAPACITY = 100 };

// A value that does not fit, terminator included, counts as absent.
static bool readRegistryString(HKEY root, const char *subkey, const char *name, char *buffer,
                               DWORD size, REGSAM access = KEY_READ)
{
    HKEY key;
    if (RegOpenKeyExA(root, subkey, 0, access, &key) != ERROR_SUCCESS)
        return false;
    DWORD got = size;
    bool ok = RegQueryValueExA(key, name, 0, 0, (BYTE *)buffer, &got) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!ok)
        return false;
    size_t length = strnlen(buffer, got);
    if (length >= size)
        return false;
    buffer[length] = 0;
    return true;
}

// A family is compared by the search's rule; with item modernJava that is
// a number: 8 and 1.8 are one family, 10 is above 9.
static bool familyWithin(const char *name, const VersionBounds &bounds)
{
    return bounds.rule->familyWithinBounds(name, bounds.minimum, bounds.maximum);
}

// One pass of entry Y: the registry view it reads (0 is the process's own)
// and the runtimes it has tried, each once, by their resolved path.
struct RegisteredSearch {
    REGSAM view;
    TextList tried;
};

static bool tryHomeOfKey(char *path, size_t cap, HKEY root, const char *keyPath,
                         const VersionBounds &bounds, RegisteredSearch *search)
{
    char home[PATH_CAPACITY], resolved[PATH_CAPACITY];
    if (!readRegistryString(root, keyPath, "JavaHome", home, sizeof home,
                            KEY_READ | search->view) ||
        !javaExeOfHome(path, cap, home))
        return false;
    resolvePath(resolved, sizeof resolved, path);
    for (size_t i = 0; i < search->tried.count; i++)
        if (strcmp(search->tried.items[i], resolved) == 0)
            return false;
    // A list that cannot grow only costs a second look at a home.
    textListAdd(&search->tried, resolved);
    return verifyJvmCandidate(path, cap, bounds);
}

static void readCurrentVersion(const char *baseKey, char *text, size_t cap,
                               const VersionBounds &bounds, REGSAM view)
{
    if (!readRegistryString(HKEY_LOCAL_MACHINE, baseKey, "CurrentVersion", text, (DWORD)cap,
                            KEY_READ | view) ||
        !familyWithin(text, bounds))
        text[0] = 0;
}

static bool tryCurrentVersions(char *path, size_t cap, const VersionBounds &bounds,
                               RegisteredSearch *search)
{
    char jdk[CURRENT_VERSION_CAPACITY], jre[CURRENT_VERSION_CAPACITY];
    readCurrentVersion(jdkBaseKey, jdk, sizeof jdk, bounds, search->view);
    readCurrentVersion(jreBaseKey, jre, sizeof jre, bounds, search->view);

    // Equal texts, both empty included, choose the JRE.
    bool jdkGreater = compareVersionNames(jdk, jre) > 0;
    char keyPath[PATH_CAPACITY];
    copyText(keyPath, sizeof keyPath, jdkGreater ? jdkBaseKey : jreBaseKey);
    appendText(keyPath, sizeof keyPath, "\\");
    appendText(keyPath, sizeof keyPath, jdkGreater ? jdk : jre);
    return tryHomeOfKey(path, cap, HKEY_LOCAL_MACHINE, keyPath, bounds, search);
}

static int compareListed(const void *a, const void *b)
{
    return compareVersionNames(*(char *const *)a, *(char *const *)b);
}

static bool tryInstalledVersions(char *path, size_t cap, const char *baseKey,
                                 const VersionBounds &bounds, RegisteredSearch *search)
{
    HKEY base;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, baseKey, 0, KEY_READ | search->view, &base) !=
        ERROR_SUCCESS)
        return false;

    TextList list = {0, 0, 0};
    for (DWORD index = 0;; index++) {
        char name[PATH_CAPACITY], keyClass[PATH_CAPACITY];
        DWORD nameSize = sizeof name, classSize = sizeof keyClass;
        if (RegEnumKeyExA(base, index, name, &nameSize, 0, keyClass, &classSize, 0) !=
            ERROR_SUCCESS)
            break;
        if (familyWithin(name, bounds) && !textListAdd(&list, name))
            break;
    }
    qsort(list.items, list.count, sizeof *list.items, compareListed);

    bool found = false;
    for (size_t i = list.count; i-- > 0 && !found;)
        found = tryHomeOfKey(path, cap, base, list.items[i], bounds, search);
    RegCloseKey(base);
    textListFree(&list);
    return found;
}

bool discoverRegisteredJvm(char *path, size_t cap, const VersionBounds &bounds)
{
    // The process's own view first, as the entry always read it, so what it
    // found before it still finds first; then the 64-bit view, where the
    // 64-bit installers of Java 1.x write (a 32-bit Windows ignores the
    // flag: the same keys again, each home already tried).
    static const REGSAM views[] = {0, KEY_WOW64_64KEY};
    RegisteredSearch search = {0, {0, 0, 0}};
    bool found = false;
    for (size_t i = 0; i < sizeof views / sizeof *views && !found; i++) {
        search.view = views[i];
        found = tryCurrentVersions(path, cap, bounds, &search) ||
                tryInstalledVersions(path, cap, jreBaseKey, bounds, &search) ||
                tryInstalledVersions(path, cap, jdkBaseKey, bounds, &search);
    }
    textListFree(&search.tried);
    return found;
}

// Where installers of Java 9 and later record a runtime: below baseKey one
// key per version, named namePrefix and the version; the home is the string
// valueName of that key or of its subPath.
struct InstalledLocation {
    const char *baseKey;
    const char *subPath;
    const char *valueName;
    const char *namePrefix;
};

static const InstalledLocation installedLocations[] = {
    {"SOFTWARE\\JavaSoft\\JDK", "", "JavaHome", ""},
    {"SOFTWARE\\JavaSoft\\JRE", "", "JavaHome", ""},
    {"SOFTWARE\\Eclipse Adoptium\\JDK", "hotspot\\MSI", "Path", ""},
    {"SOFTWARE\\Eclipse Adoptium\\JRE", "hotspot\\MSI", "Path", ""},
    {"SOFTWARE\\Eclipse Foundation\\JDK", "hotspot\\MSI", "Path", ""},
    {"SOFTWARE\\Eclipse Foundation\\JRE", "hotspot\\MSI", "Path", ""},
    {"SOFTWARE\\AdoptOpenJDK\\JDK", "hotspot\\MSI", "Path", ""},
    {"SOFTWARE\\AdoptOpenJDK\\JRE", "hotspot\\MSI", "Path", ""},
    {"SOFTWARE\\AdoptOpenJDK\\JDK", "openj9\\MSI", "Path", ""},
    {"SOFTWARE\\AdoptOpenJDK\\JRE", "openj9\\MSI", "Path", ""},
    {"SOFTWARE\\Microsoft\\JDK", "hotspot\\MSI", "Path", ""},
    {"SOFTWARE\\Semeru\\JDK", "openj9\\MSI", "Path", ""},
    {"SOFTWARE\\Semeru\\JRE", "openj9\\MSI", "Path", ""},
    {"SOFTWARE\\Azul Systems\\Zulu", "", "InstallationPath", "zulu-"},
};

static void collectLocation(RuntimeList *list, HKEY root, REGSAM view,
                            const InstalledLocation &where, const VersionBounds &bounds)
{
    HKEY base;
    if (RegOpenKeyExA(root, where.baseKey, 0, KEY_READ | view, &base) != ERROR_SUCCESS)
        return;
    size_t prefixLength = strlen(where.namePrefix);
    for (DWORD index = 0;; index++) {
        char name[PATH_CAPACITY];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(base, index, name, &nameSize, 0, 0, 0, 0) != ERROR_SUCCESS)
            break;
        const char *version = name + prefixLength;
        if (strncmp(name, where.namePrefix, prefixLength) != 0 || !familyWithin(version, bounds))
            continue;
        char keyPath[PATH_CAPACITY], home[PATH_CAPACITY];
        TextBuilder key;
        builderInit(&key, keyPath, sizeof keyPath);
        builderAppend(&key, name);
        if (where.subPath[0]) {
            builderAppendChar(&key, '\\');
            builderAppend(&key, where.subPath);
        }
        if (key.overflow ||
            !readRegistryString(base, keyPath, where.valueName, home, sizeof home, KEY_READ | view))
            continue;
        if (!runtimeListAdd(list, version, home))
            break;
    }
    RegCloseKey(base);
}

bool discoverInstalledJvm(char *path, size_t cap, const VersionBounds &bounds)
{
    // A 32-bit Windows ignores the view flags; the same find twice is one home.
    static const HKEY roots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
    static const REGSAM views[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    RuntimeList list = {0, 0, 0};
    for (HKEY root : roots)
        for (REGSAM view : views)
            for (const InstalledLocation &where : installedLocations)
                collectLocation(&list, root, view, where, bounds);
    runtimeListOrder(&list);

    bool found = false;
    for (size_t i = 0; i < list.count && !found; i++) {
        char home[PATH_CAPACITY];
        const char *listed = list.items[i].home;
        found = copyTextN(home, sizeof home, listed, javaHomeLength(listed)) &&
                javaExeOfHome(path, cap, home) && verifyJvmCandidate(path, cap, bounds);
    }
    runtimeListFree(&list);
    return found;
}
