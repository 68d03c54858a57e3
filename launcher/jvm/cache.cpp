// Versions of the runtimes already run, keyed by path and last-write time,
// so a start with unchanged runtimes starts no process for their versions.
#include "jvm/jvm_parts.h"
#include "jvm/version_rules.h"

#include <string.h>

// Shared by both version rules: the header does not depend on them.
static const char machineValue[] = "Machine";

// The stored stamp: low half first, each half little-endian as in memory.
static void packFileTime(const FileTime &time, BYTE stamp[8])
{
    memcpy(stamp, &time.low, 4);
    memcpy(stamp + 4, &time.high, 4);
}

bool lookupCachedVersion(const char *javaPath, const FileTime &lastWrite, const VersionRule &rule,
                         char *version, size_t cap, uint32_t *machine)
{
    const char *lastWriteName = rule.lastWriteValue;
    const char *versionName = rule.versionValue;
    char keyPath[PATH_CAPACITY];
    HKEY key;
    if (!cacheKeyFor(javaPath, keyPath, sizeof keyPath) ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;

    BYTE stored[8];
    BYTE wanted[8];
    packFileTime(lastWrite, wanted);
    DWORD size = sizeof stored;
    bool hit = RegQueryValueExA(key, lastWriteName, 0, 0, stored, &size) == ERROR_SUCCESS &&
               size == sizeof stored && memcmp(stored, wanted, sizeof stored) == 0;
    // Entries of the stored layout hold no machine: the entry still counts,
    // and the caller learns the machine from the header instead.
    DWORD stored32 = 0, type = 0;
    size = sizeof stored32;
    bool known =
        RegQueryValueExA(key, machineValue, 0, &type, (BYTE *)&stored32, &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof stored32;
    *machine = hit && known ? stored32 : (uint32_t)PE_MACHINE_UNREADABLE;
    if (hit) {
        char text[PATH_CAPACITY];
        size = sizeof text;
        hit = RegQueryValueExA(key, versionName, 0, 0, (BYTE *)text, &size) == ERROR_SUCCESS;
        // Stored without a terminator: the text ends at its first zero byte
        // or after the returned length, whichever comes first.
        if (hit)
            hit = copyTextN(version, cap, text, strnlen(text, size));
    }
    RegCloseKey(key);
    return hit;
}

void storeCachedMachine(const char *javaPath, uint32_t machine)
{
    char keyPath[PATH_CAPACITY];
    HKEY key;
    // Only an entry that exists gains the value: a key made here would
    // hold a machine and no version.
    if (!cacheKeyFor(javaPath, keyPath, sizeof keyPath) ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    DWORD stored = machine;
    RegSetValueExA(key, machineValue, 0, REG_DWORD, (const BYTE *)&stored, sizeof stored);
    RegCloseKey(key);
}

void storeCachedVersion(const char *javaPath, const FileTime &lastWrite, const VersionRule &rule,
                        const char *version, uint32_t machine)
{
    char keyPath[PATH_CAPACITY];
    HKEY key;
    if (!cacheKeyFor(javaPath, keyPath, sizeof keyPath) ||
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, 0, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        0, &key, 0) != ERROR_SUCCESS)
        return;
    BYTE stamp[8];
    packFileTime(lastWrite, stamp);
    RegSetValueExA(key, rule.lastWriteValue, 0, REG_BINARY, stamp, sizeof stamp);
    RegSetValueExA(key, rule.versionValue, 0, REG_SZ, (const BYTE *)version,
                   (DWORD)strlen(version));
    DWORD stored = machine;
    RegSetValueExA(key, machineValue, 0, REG_DWORD, (const BYTE *)&stored, sizeof stored);
    RegCloseKey(key);
}
