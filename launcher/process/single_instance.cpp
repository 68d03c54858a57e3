// One application per executable, item text and user session. The name is a
// small named memory block holding who has it: the launcher that started
// (and may stay with) the application, and the application, each by its
// process id and creation time. The Java process inherits a handle to the
// block, so the kernel keeps it while the application (or anything that
// inherited it in turn) lives. Since something else can keep the block
// alive, or write it, a record counts only while a process it names runs and
// is still the process that was recorded: an id taken over by another
// program has another creation time.
#include "base/config.h"
#include "base/named_lock.h"
#include "process/instance_rules.h"
#include "process/process.h"
#include "process/process_parts.h"

#include <string.h>

struct InstanceProcess {
    DWORD id;
    FILETIME created;
};

struct InstanceRecord {
    DWORD layout; // RECORD_LAYOUT; anything else is no record of this build
    InstanceProcess launcher;
    InstanceProcess application;
};

// Marks the layout above; a block written by anything else (an older build,
// another program) holds another value there and counts as empty.
static const DWORD RECORD_LAYOUT = 0x53490002;

static struct {
    HANDLE mapping; // not inheritable: only the Java process gets a copy
    InstanceRecord *record;
    char lockName[PATH_CAPACITY];
} singleInstance;

static const char mappingPrefix[] = "Local\\strix.singleInstance.";
static const char lockPrefix[] = "Local\\strix.singleInstanceLock.";

DWORD readOwnCanonicalPath(WCHAR *path, size_t capacity)
{
    WCHAR module[PATH_CAPACITY];
    DWORD length = GetModuleFileNameW(0, module, PATH_CAPACITY);
    if (length == 0 || length >= PATH_CAPACITY)
        return 0;
    length = GetLongPathNameW(module, path, (DWORD)capacity);
    if (length == 0 || length >= capacity)
        return 0;
    CharLowerBuffW(path, length);
    return length;
}

// The hash of the item's text and the launcher's own path, long and lower
// case, so that the same executable reached by its short name or in another
// case is the same application. False when the item is off or the path
// cannot be had.
static bool instanceHash(uint64_t *hash)
{
    const WCHAR *item = 0;
    int itemUnits = LoadStringW(launcherInstance, ITEM_SINGLE_INSTANCE, (LPWSTR)&item, 0);
    if (itemUnits <= 0 || !item)
        return false;
    WCHAR canonical[PATH_CAPACITY];
    DWORD length = readOwnCanonicalPath(canonical, PATH_CAPACITY);
    if (length == 0)
        return false;
    *hash = instanceNameHash((const uint16_t *)item, (size_t)itemUnits, (const uint16_t *)canonical,
                             length);
    return true;
}

static bool currentProcessEntry(HANDLE process, DWORD id, InstanceProcess *entry)
{
    FILETIME exited, kernel, user;
    entry->id = id;
    if (GetProcessTimes(process, &entry->created, &exited, &kernel, &user))
        return true;
    entry->id = 0;
    return false;
}

// A process that cannot be opened cannot be told from a stranger; a second
// copy of the application is better than a start that ends for nothing.
static bool entryRuns(const InstanceProcess &entry)
{
    if (entry.id == 0)
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.id);
    if (!process)
        return false;
    FILETIME created, exited, kernel, user;
    bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
                GetProcessTimes(process, &created, &exited, &kernel, &user) &&
                CompareFileTime(&created, &entry.created) == 0;
    CloseHandle(process);
    return runs;
}

// Under the lock: another instance when the record names a process of it
// that still runs; otherwise this start writes itself in.
static bool otherInstanceOrClaim(InstanceRecord *record, RunningInstance *other)
{
    if (record->layout == RECORD_LAYOUT) {
        other->launcherId = entryRuns(record->launcher) ? record->launcher.id : 0;
        other->applicationId = entryRuns(record->application) ? record->application.id : 0;
        if (other->launcherId || other->applicationId)
            return true;
    }
    InstanceRecord claimed = {};
    claimed.layout = RECORD_LAYOUT;
    currentProcessEntry(GetCurrentProcess(), GetCurrentProcessId(), &claimed.launcher);
    *record = claimed;
    return false;
}

bool findRunningInstance(RunningInstance *other)
{
    other->launcherId = 0;
    other->applicationId = 0;
    char name[PATH_CAPACITY], mappingName[PATH_CAPACITY];
    uint64_t hash;
    if (readTextItem(ITEM_SINGLE_INSTANCE, name, sizeof name) == 0 || !instanceHash(&hash) ||
        !instanceObjectName(mappingName, sizeof mappingName, mappingPrefix, hash) ||
        !instanceObjectName(singleInstance.lockName, sizeof singleInstance.lockName, lockPrefix,
                            hash))
        return false;

    // Without the objects the application starts as if it were alone: a
    // second copy is better than none.
    HANDLE lock = takeNamedLock(singleInstance.lockName, 0);
    bool found = false;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, 0, PAGE_READWRITE, 0,
                                        sizeof(InstanceRecord), mappingName);
    InstanceRecord *record = 0;
    if (mapping)
        record = (InstanceRecord *)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0,
                                                 sizeof(InstanceRecord));
    if (record) {
        found = otherInstanceOrClaim(record, other);
        if (!found) {
            singleInstance.mapping = mapping;
            singleInstance.record = record;
        }
    }
    releaseNamedLock(lock);
    if (!singleInstance.record) {
        if (record)
            UnmapViewOfFile(record);
        if (mapping)
            CloseHandle(mapping);
    }
    return found;
}

struct WindowSearch {
    DWORD processId;
    const char *title;
    HWND found;
};

static BOOL CALLBACK considerWindow(HWND window, LPARAM parameter)
{
    WindowSearch *search = (WindowSearch *)parameter;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    if (search->title[0]) {
        // Reads the title the system keeps: sends nothing to a busy window.
        char text[PATH_CAPACITY];
        GetWindowTextA(window, text, sizeof text);
        if (!strstr(text, search->title))
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

static bool bringUpWindowOf(DWORD processId, const char *title)
{
    if (processId == 0)
        return false;
    WindowSearch search = {processId, title, 0};
    EnumWindows(considerWindow, (LPARAM)&search);
    // The application may want to come forward by itself as well.
    AllowSetForegroundWindow(processId);
    if (!search.found)
        return false;
    // Asynchronous, so an application that does not answer cannot hold
    // this launcher.
    if (IsIconic(search.found))
        ShowWindowAsync(search.found, SW_RESTORE);
    SetForegroundWindow(search.found);
    return true;
}

bool bringUpInstanceWindow(const RunningInstance *other)
{
    char title[PATH_CAPACITY];
    readTextItem(ITEM_SINGLE_INSTANCE_WINDOW, title, sizeof title);
    // While the application shows nothing, the launcher's splash or message
    // is what there is to show.
    return bringUpWindowOf(other->applicationId, title) || bringUpWindowOf(other->launcherId, "");
}

HANDLE inheritableInstanceHandle()
{
    HANDLE inheritable = 0;
    if (singleInstance.mapping &&
        !DuplicateHandle(GetCurrentProcess(), singleInstance.mapping, GetCurrentProcess(),
                         &inheritable, 0, TRUE, DUPLICATE_SAME_ACCESS))
        inheritable = 0;
    return inheritable;
}

void recordInstanceApplication(HANDLE process, DWORD processId)
{
    if (!singleInstance.record)
        return;
    InstanceProcess entry;
    currentProcessEntry(process, processId, &entry);
    // Under the lock, so a start reading the record never sees the id of one
    // process with the creation time of another.
    HANDLE lock = takeNamedLock(singleInstance.lockName, 0);
    singleInstance.record->application = entry;
    releaseNamedLock(lock);
}
