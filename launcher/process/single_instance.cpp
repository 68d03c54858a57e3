// One application per name and user session. The name is a small named
// memory block holding who has it; the Java process inherits a handle to it,
// so the kernel keeps the name exactly as long as the application (or the
// launcher starting it) lives, and frees it when either ends or crashes.
#include "base/config.h"
#include "process/process.h"
#include "process/process_parts.h"

#include <string.h>

// The processes that hold the name: the launcher while it starts the
// application, then the application.
struct InstanceRecord {
    DWORD launcherId;
    DWORD applicationId;
};

static struct {
    HANDLE mapping; // not inheritable: only the Java process gets a copy
    InstanceRecord *record;
} singleInstance;

static const char mappingPrefix[] = "Local\\strix.singleInstance.";
static const char lockPrefix[] = "Local\\strix.singleInstanceLock.";
// Two starts at the same moment take turns at the record for this long at
// most; a launcher holds the lock only for a few calls.
static const DWORD LOCK_TIMEOUT_MS = 5000;

static bool objectName(char *out, size_t cap, const char *prefix, const char *name)
{
    return copyText(out, cap, prefix) && appendText(out, cap, name);
}

// A process that cannot be opened for lack of rights still runs (one
// started elevated, for example).
static bool processRuns(DWORD processId)
{
    if (processId == 0)
        return false;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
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

// Decides under the lock whether another start holds the name, and takes
// it when not. A launcher that stays (through a restart of its
// application, between two Java processes) holds it too.
static bool otherInstanceOrClaim(InstanceRecord *record, RunningInstance *other)
{
    other->applicationId = processRuns(record->applicationId) ? record->applicationId : 0;
    other->launcherId = processRuns(record->launcherId) ? record->launcherId : 0;
    if (other->applicationId || other->launcherId)
        return true;
    // New, or left by an application that has ended while something it
    // started still holds the name.
    record->launcherId = GetCurrentProcessId();
    record->applicationId = 0;
    return false;
}

bool findRunningInstance(RunningInstance *other)
{
    other->launcherId = 0;
    other->applicationId = 0;
    char name[PATH_CAPACITY], mappingName[PATH_CAPACITY], lockName[PATH_CAPACITY];
    if (readTextItem(ITEM_SINGLE_INSTANCE, name, sizeof name) == 0 ||
        !objectName(mappingName, sizeof mappingName, mappingPrefix, name) ||
        !objectName(lockName, sizeof lockName, lockPrefix, name))
        return false;

    // Without the objects the application starts as if it were alone: a
    // second copy is better than none.
    HANDLE lock = CreateMutexA(0, FALSE, lockName);
    if (!lock)
        return false;
    DWORD waited = WaitForSingleObject(lock, LOCK_TIMEOUT_MS);
    bool locked = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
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
    if (locked)
        ReleaseMutex(lock);
    CloseHandle(lock);
    if (!singleInstance.record) {
        if (record)
            UnmapViewOfFile(record);
        if (mapping)
            CloseHandle(mapping);
    }
    return found;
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

void recordInstanceApplication(DWORD processId)
{
    if (singleInstance.record)
        singleInstance.record->applicationId = processId;
}
