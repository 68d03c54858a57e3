// The machine-wide list of temporary files that a run could not delete,
// under HKLM, and the mutex every launcher takes around it.
#include "files/pending_files.h"

#include "base/named_lock.h"
#include "files/paths.h"

#include <stdlib.h>
#include <string.h>

// One list for every launcher on the machine.
static const char pendingFilesKey[] = "SOFTWARE\\tarvosoft\\strix\\temp\\";

// Every launcher on the machine, of every session and user, takes this lock
// around choosing and writing a record and around the purge, as the list it
// guards is machine-wide. Where it cannot be had, the read-back after
// writing and the purge's compare before deleting still keep most races
// harmless.
static const char pendingFilesLockName[] = "Global\\strixPendingFiles";
static const char sessionLockName[] = "Local\\strixPendingFiles";

// A record written at the same moment by another launcher can replace ours;
// a read-back catches most such races cheaply.
enum { RECORD_ATTEMPTS = 8 };
// A record's value name: "file" and a decimal number.
enum { RECORD_NAME_CAPACITY = sizeof "file" - 1 + DECIMAL_CAPACITY };

// Every user may take the lock (the list is every user's), the system and
// administrators may do anything with it.
static const char lockSecurity[] = "D:(A;;0x00100001;;;WD)(A;;GA;;;SY)(A;;GA;;;BA)";

// The lock, held, or null: then *busy tells whether another launcher held
// it all the while (rather than no lock being available at all).
static HANDLE takePendingFilesLock(bool *busy)
{
    HANDLE lock = openNamedLock(pendingFilesLockName, lockSecurity);
    if (!lock)
        lock = openNamedLock(sessionLockName, lockSecurity);
    return holdNamedLock(lock, busy);
}

static bool valueExists(HKEY key, const char *name)
{
    return RegQueryValueExA(key, name, 0, 0, 0, 0) == ERROR_SUCCESS;
}

static bool valueHolds(HKEY key, const char *name, const char *path)
{
    char data[PATH_CAPACITY];
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, name, 0, 0, (BYTE *)data, &size) != ERROR_SUCCESS)
        return false;
    size_t length = strlen(path);
    return strnlen(data, size) == length && memcmp(data, path, length) == 0;
}

void recordPendingFile(const char *path)
{
    HKEY key;
    // Without the lock the record is still written: losing it to a race is
    // less likely than losing it for certain.
    bool busy;
    HANDLE lock = takePendingFilesLock(&busy);
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, pendingFilesKey, 0, 0, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, 0, &key, 0) != ERROR_SUCCESS) {
        releaseNamedLock(lock);
        return;
    }
    unsigned number = 0;
    for (int attempt = 0; attempt < RECORD_ATTEMPTS; attempt++) {
        char name[RECORD_NAME_CAPACITY];
        TextBuilder nameText;
        do {
            builderInit(&nameText, name, sizeof name);
            builderAppend(&nameText, "file");
            builderAppendDecimal(&nameText, number++);
        } while (valueExists(key, name));
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)path, (DWORD)strlen(path));
        if (valueHolds(key, name, path))
            break;
    }
    RegCloseKey(key);
    releaseNamedLock(lock);
}

void purgePendingFiles()
{
    // A purge put off is only a file deleted one start later; where no lock
    // exists at all it goes ahead, guarded by its compare before deleting.
    bool busy;
    HANDLE lock = takePendingFilesLock(&busy);
    if (busy)
        return;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pendingFilesKey, 0,
                      KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key) != ERROR_SUCCESS) {
        releaseNamedLock(lock);
        return;
    }

    // Values are removed only after the enumeration, which indexes them, and
    // each only while it still holds the path that was read: a launcher of
    // an older build, which takes no lock, may have reused the name.
    TextList goneNames = {0, 0, 0}, gonePaths = {0, 0, 0};
    for (DWORD index = 0;; index++) {
        char name[PATH_CAPACITY], data[PATH_CAPACITY];
        DWORD nameSize = sizeof name, dataSize = sizeof data;
        LONG result = RegEnumValueA(key, index, name, &nameSize, 0, 0, (BYTE *)data, &dataSize);
        if (result == ERROR_MORE_DATA)
            continue; // nothing is deleted on the strength of a partial value
        if (result != ERROR_SUCCESS)
            break;
        size_t length = strnlen(data, dataSize);
        if (length >= sizeof data)
            continue;
        data[length] = 0;
        DeleteFileA(data);
        if (probeFile(data))
            continue;
        if (!textListAdd(&goneNames, name))
            break;
        if (!textListAdd(&gonePaths, data)) {
            free(goneNames.items[--goneNames.count]);
            break;
        }
    }
    for (size_t i = 0; i < goneNames.count; i++)
        if (valueHolds(key, goneNames.items[i], gonePaths.items[i]))
            RegDeleteValueA(key, goneNames.items[i]);
    textListFree(&goneNames);
    textListFree(&gonePaths);
    RegCloseKey(key);
    releaseNamedLock(lock);
}
