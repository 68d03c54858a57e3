#include "splash/watch.h"

#include "base/config.h"
#include "base/config_text.h"
#include "base/notice.h"
#include "base/report.h"
#include "base/text.h"
#include "base/waiting.h"
#include "files/tempfiles.h"
#include "process/process.h"
#include "splash/comm_parser.h"
#include "splash/splash.h"

#include <string.h>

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
    // Signalled when a file in the communication file's folder was written;
    // 0 when the folder cannot be watched, and then the tick alone reads.
    HANDLE folderChange;
    // The size the last check saw, so writes to other files of the folder
    // cost one size query each and no check.
    DWORD checkedSize;
    // Tells of windows of the Java process being shown; 0 when not wanted
    // or not available.
    HWINEVENTHOOK windowShownHook;
    bool checking;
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

// Every check of the watch, in this order. Run by the tick and, at once,
// whenever there is news: the process ended, the folder changed, a window was
// shown.
static void checkStartup()
{
    // A check that opens the error dialog must not be entered again by
    // what the dialog's own message loop dispatches.
    if (startupWatch.checking)
        return;
    startupWatch.checking = true;
    if (startupWatch.exitOnAppWindow && javaWindowVisible(javaProcessId()))
        endStartup();
    if (javaProcessEnded(javaProcessHandle())) {
        showErrorLogIfAny();
        endStartup();
    }
    showErrorLogIfAny();

    HANDLE file = startupWatch.commFileHandle;
    DWORD size = GetFileSize(file, 0);
    startupWatch.checkedSize = size;
    if (size != 0 && size != INVALID_FILE_SIZE)
        readCommFile(file, size);
    // Last, so that whatever came within the time counts.
    if (startTimedOut()) {
        if (startupWatch.timeoutIsError)
            reportFatal(MSG_NOT_STARTED_IN_TIME);
        endStartup();
    }
    startupWatch.checking = false;
}

static void CALLBACK onWatchTick(HWND, UINT, UINT_PTR, DWORD)
{
    checkStartup();
}

// Called from the message loop (the hook is out of context), for windows of
// the Java process only.
static void CALLBACK onWindowShown(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child,
                                   DWORD, DWORD)
{
    if (object == OBJID_WINDOW && child == CHILDID_SELF && window &&
        GetAncestor(window, GA_PARENT) == GetDesktopWindow())
        checkStartup();
}

static void onFolderChange()
{
    // Rearmed before the size is read, so a write after the read signals
    // again.
    if (!FindNextChangeNotification(startupWatch.folderChange)) {
        FindCloseChangeNotification(startupWatch.folderChange);
        startupWatch.folderChange = 0;
    }
    if (GetFileSize(startupWatch.commFileHandle, 0) != startupWatch.checkedSize)
        checkStartup();
}

static HANDLE watchCommFolder(const char *commFilePath)
{
    char folder[PATH_CAPACITY];
    copyText(folder, sizeof folder, commFilePath);
    char *end = strrchr(folder, '\\');
    if (!end)
        return 0;
    end[1] = 0;
    HANDLE change = FindFirstChangeNotificationA(
        folder, FALSE, FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    return change == INVALID_HANDLE_VALUE ? 0 : change;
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
    // A value the kit would refuse (1e3) is no time-out rather than its
    // first digits; the console build has no splash to time out, and Java
    // would go on writing to the console after the launcher had ended.
    char timeoutText[PATH_CAPACITY];
    readTextItem(ITEM_SPLASH_TIMEOUT, timeoutText, sizeof timeoutText);
    int timeout = 0;
    if (CONSOLE_BUILD || !parsePlainNumber(timeoutText, &timeout))
        timeout = 0;
    if (timeout > MAX_SPLASH_TIMEOUT_SECONDS)
        timeout = MAX_SPLASH_TIMEOUT_SECONDS;
    startupWatch.timeoutMs = timeout > 0 ? (DWORD)timeout * 1000 : 0;
    startupWatch.timeoutIsError = readNumberItem(ITEM_SPLASH_TIMEOUT_ERROR) != 0;
    startupWatch.startedAt = GetTickCount();
    startupWatch.timerId = SetTimer(0, WATCH_TIMER_REQUEST, WATCH_PERIOD_MS, onWatchTick);
    // Without ticks nothing would ever end the launcher.
    if (!startupWatch.timerId)
        reportInternalError(ERROR_TIMER_NOT_STARTED);
    HANDLE file = CreateFileA(commFilePath, GENERIC_READ, FILE_SHARE_WRITE, 0, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        reportInternalError(ERROR_COMM_FILE_NOT_OPENED);
    startupWatch.commFileHandle = file;
    startupWatch.folderChange = watchCommFolder(commFilePath);
    if (startupWatch.exitOnAppWindow)
        startupWatch.windowShownHook =
            SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, 0, onWindowShown, javaProcessId(),
                            0, WINEVENT_OUTOFCONTEXT);
}

int runStartupWatch()
{
    // A first check at once, for whatever Java did already. It also pays for
    // the first query of the process's state, which may take tens of
    // milliseconds, while the application is still starting rather than when
    // it is done.
    checkStartup();
    for (;;) {
        int exitCode;
        if (quitRequested(&exitCode))
            return exitCode;
        HANDLE handles[2] = {javaProcessHandle(), startupWatch.folderChange};
        DWORD count = handles[1] ? 2 : 1;
        DWORD woke =
            MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) {
            checkStartup();
            continue;
        }
        if (woke == WAIT_OBJECT_0 + 1 && count == 2) {
            onFolderChange();
            continue;
        }
        if (woke == WAIT_FAILED) {
            // The tick still checks everything.
            MSG message;
            while (GetMessageA(&message, 0, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            return (int)message.wParam;
        }
        MSG message;
        while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return (int)message.wParam;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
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
    if (startupWatch.folderChange) {
        FindCloseChangeNotification(startupWatch.folderChange);
        startupWatch.folderChange = 0;
    }
    if (startupWatch.windowShownHook) {
        UnhookWinEvent(startupWatch.windowShownHook);
        startupWatch.windowShownHook = 0;
    }
}
