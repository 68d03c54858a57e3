// The watch: the message loop of the start and the checks it runs.
#include "splash/watch.h"

#include "base/config.h"
#include "base/config_text.h"
#include "base/console_build.h"
#include "base/text.h"
#include "base/waiting.h"
#include "files/tempfiles.h"
#include "process/process.h"
#include "splash/comm_parser.h"
#include "splash/splash.h"

#include <string.h>

// A thread timer (no window) takes the id the system hands out and ignores
// the one asked for; any non-zero value will do.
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
    // How the start ended, once a check has found it: the loop returns it.
    bool ended;
    Outcome outcome;
} startupWatch;

// The start is over; the loop returns after the message being handled.
static void endStartup(OutcomeKind kind)
{
    endWith(&startupWatch.outcome, kind);
    startupWatch.ended = true;
}

static void endStartupWithInternalError(InternalError code)
{
    endWithInternalError(&startupWatch.outcome, code);
    startupWatch.ended = true;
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
// the signalled handle tells them apart. False when the state cannot be read.
static bool javaProcessEnded(HANDLE process, bool *ended)
{
    DWORD exitCode;
    if (!GetExitCodeProcess(process, &exitCode))
        return false;
    *ended = exitCode != STILL_ACTIVE || WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    return true;
}

// Ends the start when the application asked for it.
static void readCommFile(HANDLE file, DWORD size)
{
    CommBuffer *comm = &startupWatch.comm;
    // Bounded by the room left in the buffer, not by the file's size.
    DWORD want = (DWORD)commRoomLeft(comm);
    if (size < want)
        want = size;
    DWORD got = 0;
    if (want && !ReadFile(file, comm->bytes + comm->received, want, &got, 0)) {
        endStartupWithInternalError(INTERNAL_COMM_FILE_UNREADABLE);
        return;
    }
    commAccept(comm, got);
    if (processCommMessages(comm, setSplashStatus))
        endStartup(OUTCOME_STARTED);
}

// The checks of one round, in this order; the first that ends the start
// ends the round.
static void runChecks()
{
    if (startupWatch.exitOnAppWindow && javaWindowVisible(javaProcessId())) {
        endStartup(OUTCOME_STARTED);
        return;
    }
    bool javaEnded;
    if (!javaProcessEnded(javaProcessHandle(), &javaEnded)) {
        endStartupWithInternalError(INTERNAL_JAVA_EXIT_CODE_UNREADABLE);
        return;
    }
    // The log is shown both when Java has ended and while it still runs.
    if (!checkErrorLog(&startupWatch.outcome)) {
        startupWatch.ended = true;
        return;
    }
    if (javaEnded) {
        endStartup(OUTCOME_JAVA_ENDED);
        return;
    }

    HANDLE file = startupWatch.commFileHandle;
    DWORD size = GetFileSize(file, 0);
    startupWatch.checkedSize = size;
    if (size != 0 && size != INVALID_FILE_SIZE)
        readCommFile(file, size);
    if (startupWatch.ended)
        return;
    // Last, so that whatever came within the time counts.
    if (startTimedOut())
        endStartup(startupWatch.timeoutIsError ? OUTCOME_NOT_STARTED_IN_TIME : OUTCOME_STARTED);
}

// Every check of the watch. Run by the tick and, at once, whenever there is
// news: the process ended, the folder changed, a window was shown. Once the
// start has ended nothing is checked again.
static void checkStartup()
{
    // Nor while a check runs: a check may be reached again from a message
    // that its own calls dispatch.
    if (startupWatch.checking || startupWatch.ended)
        return;
    startupWatch.checking = true;
    runChecks();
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

bool startStartupWatch(const char *commFilePath, Outcome *outcome)
{
    // A restart watches its new Java process from nothing.
    startupWatch.comm.received = 0;
    startupWatch.comm.parsePosition = 0;
    startupWatch.checkedSize = 0;
    startupWatch.checking = false;
    startupWatch.ended = false;
    goOn(&startupWatch.outcome);
    claimCommFile(commFilePath);
    startupWatch.exitOnAppWindow = readFlagItem(ITEM_EXIT_ON_APP_WINDOW);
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
    startupWatch.timeoutIsError = readFlagItem(ITEM_SPLASH_TIMEOUT_ERROR);
    startupWatch.startedAt = GetTickCount();
    startupWatch.timerId = SetTimer(0, WATCH_TIMER_REQUEST, WATCH_PERIOD_MS, onWatchTick);
    // Without ticks nothing would ever end the launcher.
    if (!startupWatch.timerId)
        return endWithInternalError(outcome, INTERNAL_TIMER_NOT_STARTED);
    HANDLE file = CreateFileA(commFilePath, GENERIC_READ, FILE_SHARE_WRITE, 0, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return endWithInternalError(outcome, INTERNAL_COMM_FILE_NOT_OPENED);
    startupWatch.commFileHandle = file;
    startupWatch.folderChange = watchCommFolder(commFilePath);
    if (startupWatch.exitOnAppWindow)
        startupWatch.windowShownHook =
            SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, 0, onWindowShown, javaProcessId(),
                            0, WINEVENT_OUTOFCONTEXT);
    return true;
}

static void closedFromOutside(Outcome *outcome, WPARAM quitCode)
{
    endWith(outcome, OUTCOME_SPLASH_CLOSED);
    outcome->code = (unsigned)quitCode;
}

// True when the start has ended, by a check or by a quit; *outcome says how.
static bool startEnded(Outcome *outcome)
{
    if (startupWatch.ended) {
        *outcome = startupWatch.outcome;
        return true;
    }
    return false;
}

void runStartupWatch(Outcome *outcome)
{
    // A first check at once, for whatever Java did already. It also pays for
    // the first query of the process's state, which may take tens of
    // milliseconds, while the application is still starting rather than when
    // it is done.
    checkStartup();
    for (;;) {
        if (startEnded(outcome))
            return;
        int exitCode;
        if (quitRequested(&exitCode)) {
            closedFromOutside(outcome, (WPARAM)exitCode);
            return;
        }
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
        MSG message;
        if (woke == WAIT_FAILED) {
            // The tick still checks everything.
            while (GetMessageA(&message, 0, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
                if (startEnded(outcome))
                    return;
            }
            closedFromOutside(outcome, message.wParam);
            return;
        }
        while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                closedFromOutside(outcome, message.wParam);
                return;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (startupWatch.ended)
                break;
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
