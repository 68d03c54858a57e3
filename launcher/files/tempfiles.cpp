#include "files/tempfiles.h"

#include "files/paths.h"

#include <string.h>

// One list for every launcher on the machine.
static const char pendingFilesKey[] = "SOFTWARE\\tarvosoft\\strix\\temp\\";

// A record written at the same moment by another launcher can replace ours;
// a read-back catches most such races cheaply.
enum { RECORD_ATTEMPTS = 8 };

// Launchers that end at the same moment would pick the same free name, and
// the read-back alone misses a record replaced after it was read back: one
// lock for the machine makes the pick and the write a single step. A lock
// that cannot be had in this time is done without.
static const char pendingFilesLock[] = "Global\\strixPendingFiles";
static const DWORD PENDING_LOCK_WAIT_MS = 2000;

bool makeTempFile(char *out, size_t cap)
{
    // GetTempFileNameA takes no size, so it writes into a buffer of known
    // size first.
    char directory[PATH_CAPACITY], name[PATH_CAPACITY];
    if (cap == 0)
        return false;
    out[0] = 0;
    DWORD length = GetTempPathA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory)
        return false;
    if (GetTempFileNameA(directory, "strix", 0, name) == 0)
        return false;
    if (copyText(out, cap, name))
        return true;
    // Made but not usable: it must not stay behind.
    DeleteFileA(name);
    out[0] = 0;
    return false;
}

void deleteFileOrDefer(const char *path)
{
    DeleteFileA(path);
    if (probeFile(path))
        recordPendingFile(path);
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
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, pendingFilesKey, 0, 0, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, 0, &key, 0) != ERROR_SUCCESS)
        return;
    HANDLE lock = CreateMutexA(0, FALSE, pendingFilesLock);
    bool locked = false;
    if (lock) {
        DWORD waited = WaitForSingleObject(lock, PENDING_LOCK_WAIT_MS);
        locked = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    unsigned number = 0;
    for (int attempt = 0; attempt < RECORD_ATTEMPTS; attempt++) {
        char name[32];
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
    if (locked)
        ReleaseMutex(lock);
    if (lock)
        CloseHandle(lock);
    RegCloseKey(key);
}

void purgePendingFiles()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pendingFilesKey, 0,
                      KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key) != ERROR_SUCCESS)
        return;

    // Values are removed only after the enumeration, which indexes them.
    TextList gone = {0, 0, 0};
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
        if (!probeFile(data) && !textListAdd(&gone, name))
            break;
    }
    for (size_t i = 0; i < gone.count; i++)
        RegDeleteValueA(key, gone.items[i]);
    textListFree(&gone);
    RegCloseKey(key);
}
