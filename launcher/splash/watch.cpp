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
// A splash timeout beyond this many seconds (about 23 days) is as good as
// none, and keeps the milliseconds within the tick counter's range.
static const int MAX_SPLASH_TIMEOUT_SECONDS = 2000000;

static struct {
    char commFilePath[PATH_CAPACITY];
    HANDLE commFileHandle;
    UINT_PTR timerId;
    bool exitOnAppWindow;
    bool waitForJava;
    DWORD startedAt;
    DWORD timeoutMs; // 0: none
    bool timeoutIsError;
    CommBuffer comm;
} startupWatch;

// The start is over. The launcher ends, or, when it waits for Java, stays
// without a window until Java ends and passes its exit code on.
[[noreturn]] static void endStartup()
{
    if (!startupWatch.waitForJava)
        finishLauncher();
    // What every end does first (the watch stopped, its file deleted, the
    // splash hidden), before the wait rather than after it.
    runExitCleanups(true);
    finishLauncher(waitForJavaEnd());
}

static bool startTimedOut()
{
    return startupWatch.timeoutMs != 0 &&
           GetTickCount() - startupWatch.startedAt >= startupWatch.timeoutMs;
}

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

static void readCommFile(HANDLE file, DWORD size)
{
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
        endStartup();
}

static void CALLBACK onWatchTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (startupWatch.exitOnAppWindow && javaWindowVisible(javaProcessId()))
        endStartup();
    if (javaProcessEnded(javaProcessHandle())) {
        showErrorLogIfAny();
        endStartup();
    }
    showErrorLogIfAny();

    HANDLE file = startupWatch.commFileHandle;
    DWORD size = GetFileSize(file, 0);
    if (size != 0)
        readCommFile(file, size);
    // Last, so that whatever came within the time counts.
    if (startTimedOut()) {
        if (startupWatch.timeoutIsError)
            reportFatal(MSG_NOT_STARTED_IN_TIME);
        endStartup();
    }
}

void claimCommFile(const char *commFilePath)
{
    copyText(startupWatch.commFilePath, sizeof startupWatch.commFilePath, commFilePath);
}

void startStartupWatch(const char *commFilePath, bool alwaysWait)
{
    claimCommFile(commFilePath);
    startupWatch.exitOnAppWindow = readNumberItem(ITEM_EXIT_ON_APP_WINDOW) != 0;
    startupWatch.waitForJava = alwaysWait || readNumberItem(ITEM_WAIT_FOR_JAVA) != 0;
    int timeout = readNumberItem(ITEM_SPLASH_TIMEOUT);
    if (timeout > MAX_SPLASH_TIMEOUT_SECONDS)
        timeout = MAX_SPLASH_TIMEOUT_SECONDS;
    startupWatch.timeoutMs = timeout > 0 ? (DWORD)timeout * 1000 : 0;
    startupWatch.timeoutIsError = readNumberItem(ITEM_SPLASH_TIMEOUT_ERROR) != 0;
    startupWatch.startedAt = GetTickCount();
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
