#include "splash/watch.h"

#include "base/config.h"
#include "base/report.h"
#include "base/text.h"
#include "files/tempfiles.h"
#include "process/process.h"
#include "splash/comm_parser.h"
#include "splash/splash.h"

static const UINT_PTR WATCH_TIMER_REQUEST = 9962;
static const UINT WATCH_PERIOD_MS = 100;

static struct {
    char commFilePath[PATH_CAPACITY];
    HANDLE commFileHandle;
    UINT_PTR timerId;
    bool exitOnAppWindow;
    CommBuffer comm;
} startupWatch;

static BOOL CALLBACK findVisibleWindow(HWND window, LPARAM context)
{
    DWORD *processId = (DWORD *)context;
    if (!IsWindowVisible(window))
        return TRUE;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != *processId)
        return TRUE;
    *processId = 0; // found: tell the caller and stop
    return FALSE;
}

static bool javaWindowVisible(DWORD processId)
{
    DWORD context = processId;
    EnumWindows(findVisibleWindow, (LPARAM)&context);
    return context == 0 && processId != 0;
}

// An exit code of STILL_ACTIVE may also be the real code of an ended process;
// the signalled handle tells them apart.
static bool javaProcessEnded(HANDLE process)
{
    DWORD exitCode;
    if (!GetExitCodeProcess(process, &exitCode))
        reportInternalError(ERROR_JAVA_EXIT_CODE_UNREADABLE);
    return exitCode != STILL_ACTIVE || WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

static void CALLBACK onWatchTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (startupWatch.exitOnAppWindow && javaWindowVisible(javaProcessId()))
        finishLauncher();
    if (javaProcessEnded(javaProcessHandle())) {
        showErrorLogIfAny();
        finishLauncher();
    }
    showErrorLogIfAny();

    HANDLE file = startupWatch.commFileHandle;
    DWORD size = GetFileSize(file, 0);
    if (size == 0)
        return;
    CommBuffer *comm = &startupWatch.comm;
    // Bounded by the room left in the buffer, not by the file's size.
    DWORD want = (DWORD)commRoomLeft(comm);
    if (size < want)
        want = size;
    DWORD got = 0;
    if (want && !ReadFile(file, comm->bytes + comm->received, want, &got, 0))
        reportInternalError(ERROR_COMM_FILE_UNREADABLE);
    commAccept(comm, got);
    if (processCommMessages(comm, setSplashStatus))
        finishLauncher();
}

void claimCommFile(const char *commFilePath)
{
    copyText(startupWatch.commFilePath, sizeof startupWatch.commFilePath, commFilePath);
}

void startStartupWatch(const char *commFilePath)
{
    claimCommFile(commFilePath);
    startupWatch.exitOnAppWindow = readNumberItem(ITEM_EXIT_ON_APP_WINDOW) != 0;
    startupWatch.timerId = SetTimer(0, WATCH_TIMER_REQUEST, WATCH_PERIOD_MS, onWatchTick);
    HANDLE file = CreateFileA(commFilePath, GENERIC_READ, FILE_SHARE_WRITE, 0, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        reportInternalError(ERROR_COMM_FILE_NOT_OPENED);
    startupWatch.commFileHandle = file;
}

void stopStartupWatch()
{
    if (startupWatch.commFileHandle) {
        CloseHandle(startupWatch.commFileHandle);
        startupWatch.commFileHandle = 0;
    }
    deleteFileOrDefer(startupWatch.commFilePath);
    startupWatch.commFilePath[0] = 0;
    if (startupWatch.timerId) {
        KillTimer(0, startupWatch.timerId);
        startupWatch.timerId = 0;
    }
}
