// Windows and dialogs: the dialog and windows commands.
#include "kit_windows.h"

#include <string.h>

#include "kit_output.h"
#include "tool_win.h"

bool windowMatches(HWND hwnd, const WindowFilter *filter)
{
    if (filter->visibleOnly && !IsWindowVisible(hwnd))
        return false;
    if (filter->pid) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != filter->pid)
            return false;
    }
    if (filter->className) {
        char cls[256];
        if (!GetClassNameA(hwnd, cls, sizeof cls) || lstrcmpiA(cls, filter->className) != 0)
            return false;
    }
    return true;
}

static BOOL CALLBACK findFirstWindow(HWND hwnd, LPARAM param)
{
    WindowFilter *filter = (WindowFilter *)param;
    if (!windowMatches(hwnd, filter))
        return TRUE;
    filter->found = hwnd;
    return FALSE;
}

static HWND findWindow(WindowFilter *filter)
{
    filter->found = NULL;
    EnumWindows(findFirstWindow, (LPARAM)filter);
    return filter->found;
}

static bool processEnded(HANDLE process)
{
    return process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

HWND waitForWindow(WindowFilter *filter, HANDLE process, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        HWND hwnd = findWindow(filter);
        if (hwnd)
            return hwnd;
        if (processEnded(process) || GetTickCount() - start >= timeoutMs)
            return NULL;
        Sleep(25);
    }
}

void outRect(Out *o, const RECT *r)
{
    outSigned(o, r->left);
    outChar(o, ',');
    outSigned(o, r->top);
    outChar(o, ',');
    outSigned(o, r->right);
    outChar(o, ',');
    outSigned(o, r->bottom);
}

// WM_GETTEXT rather than GetWindowText: the latter does not ask a control of
// another process for its text, and an edit may hold far more than a buffer.
char *windowText(HWND hwnd, size_t *length)
{
    DWORD_PTR reported = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &reported))
        reported = 0;
    size_t cap = (size_t)reported + 64;
    char *text = (char *)allocBytes(cap);
    if (!text)
        return NULL;
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, (WPARAM)cap, (LPARAM)text, SMTO_ABORTIFHUNG, 5000,
                             &got) ||
        got >= cap)
        got = 0;
    text[got] = 0;
    *length = (size_t)got;
    return text;
}

static void printControls(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[256];
        if (!GetClassNameA(child, cls, sizeof cls))
            cls[0] = 0;
        RECT r;
        GetWindowRect(child, &r);
        size_t length = 0;
        char *text = windowText(child, &length);
        BigLine line;
        if (bigLineInit(&line, length + sizeof cls)) {
            outText(&line.out, "control=");
            outDecimal(&line.out, (unsigned long)GetDlgCtrlID(child));
            outChar(&line.out, '\t');
            outEscaped(&line.out, cls, strlen(cls));
            outText(&line.out, "\t0x");
            outHexNumber(&line.out, (unsigned long)GetWindowLongA(child, GWL_STYLE), 8);
            outChar(&line.out, '\t');
            outRect(&line.out, &r);
            outChar(&line.out, '\t');
            outEscaped(&line.out, text ? text : "", length);
            bigLineFlush(&line);
        }
        freeBytes(text);
    }
}

static void printWindowHeader(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[256];
    if (!GetClassNameA(hwnd, cls, sizeof cls))
        cls[0] = 0;
    size_t titleLength = 0;
    char *title = windowText(hwnd, &titleLength);
    RECT r, screen;
    GetWindowRect(hwnd, &r);
    GetWindowRect(GetDesktopWindow(), &screen);
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
    printLine("hwnd=%lu", (unsigned long)(ULONG_PTR)hwnd);
    printLine("pid=%lu", pid);
    printEscapedField("title", title ? title : "", titleLength);
    printEscapedField("class", cls, strlen(cls));
    printLine("style=0x%08lx", (unsigned long)style);
    printLine("exstyle=0x%08lx", (unsigned long)exStyle);
    printLine("rect=%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
    printLine("screen=%ld,%ld", screen.right - screen.left, screen.bottom - screen.top);
    printLine("topmost=%d", (exStyle & WS_EX_TOPMOST) ? 1 : 0);
    freeBytes(title);
}

bool parseCloseHow(const char *s, CloseHow *how)
{
    static const struct {
        const char *name;
        CloseHow how;
    } names[] = {{"none", CLOSE_NONE},
                 {"ok", CLOSE_OK},
                 {"escape", CLOSE_ESCAPE},
                 {"cancel", CLOSE_CANCEL},
                 {"closebox", CLOSE_CLOSEBOX},
                 {"yes", CLOSE_YES},
                 {"no", CLOSE_NO}};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; i++) {
        if (s && strcmp(s, names[i].name) == 0) {
            *how = names[i].how;
            return true;
        }
    }
    return false;
}

static HWND firstButton(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[64];
        if (GetClassNameA(child, cls, sizeof cls) && lstrcmpiA(cls, "Button") == 0)
            return child;
    }
    return NULL;
}

// Each way goes through the path a user's action takes, with no fallback:
// a dialog that ignores Escape must show up as still open.
static void closeDialog(HWND dialog, CloseHow how)
{
    DWORD_PTR ignored = 0;
    switch (how) {
    case CLOSE_OK: {
        HWND button = firstButton(dialog);
        if (button)
            SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
        break;
    }
    case CLOSE_ESCAPE: {
        GUITHREADINFO info;
        memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        HWND target = dialog;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, NULL), &info) && info.hwndFocus)
            target = info.hwndFocus;
        PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageA(target, WM_KEYUP, VK_ESCAPE, (LPARAM)0xC0010001u);
        break;
    }
    case CLOSE_CANCEL:
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        break;
    case CLOSE_YES:
    case CLOSE_NO: {
        // The button a message box gives that answer's id.
        HWND button = GetDlgItem(dialog, how == CLOSE_YES ? IDYES : IDNO);
        if (button)
            SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
        break;
    }
    case CLOSE_CLOSEBOX:
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case CLOSE_NONE:
        break;
    }
}

static bool waitGone(HWND hwnd, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (IsWindow(hwnd) && IsWindowVisible(hwnd)) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

bool handleDialog(DWORD pid, HANDLE process, const char *className, CloseHow how, DWORD timeoutMs)
{
    WindowFilter filter = {pid, className, true, NULL};
    HWND dialog = waitForWindow(&filter, process, timeoutMs);
    if (!dialog) {
        printLine("none");
        return false;
    }
    // Answered only once the dialog's thread is back in its message loop,
    // that is after it has set up its controls.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    printWindowHeader(dialog);
    printControls(dialog);
    if (how != CLOSE_NONE) {
        closeDialog(dialog, how);
        printLine("closed=%d", waitGone(dialog, 5000) ? 1 : 0);
    }
    return true;
}

int cmdDialog(int argc, char **argv)
{
    unsigned long pid = 0, timeout = 10000;
    const char *className = "#32770";
    CloseHow how = CLOSE_OK;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--pid") == 0 && readNumber(next, &pid))
            i++;
        else if (strcmp(argv[i], "--class") == 0 && next)
            className = argv[++i];
        else if (strcmp(argv[i], "--timeout") == 0 && readNumber(next, &timeout))
            i++;
        else if (strcmp(argv[i], "--close") == 0 && parseCloseHow(next, &how))
            i++;
        else
            return usage("dialog [--pid P] [--class C] [--timeout MS] "
                         "[--close ok|escape|cancel|closebox|yes|no|none]");
    }
    HANDLE process = pid ? OpenProcess(SYNCHRONIZE, FALSE, pid) : NULL;
    bool found = handleDialog(pid, process, className, how, timeout);
    if (process)
        CloseHandle(process);
    return found ? RC_OK : RC_NOT_FOUND;
}

struct ListContext {
    WindowFilter filter;
    int count;
};

static BOOL CALLBACK listWindow(HWND hwnd, LPARAM param)
{
    ListContext *ctx = (ListContext *)param;
    if (!windowMatches(hwnd, &ctx->filter))
        return TRUE;
    ctx->count++;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[256];
    if (!GetClassNameA(hwnd, cls, sizeof cls))
        cls[0] = 0;
    size_t titleLength = 0;
    char *title = windowText(hwnd, &titleLength);
    RECT r;
    GetWindowRect(hwnd, &r);
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    LONG exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
    BigLine line;
    if (bigLineInit(&line, titleLength + sizeof cls)) {
        outText(&line.out, "hwnd=");
        outDecimal(&line.out, (ULONG_PTR)hwnd);
        outText(&line.out, "\tclass=");
        outEscaped(&line.out, cls, strlen(cls));
        outText(&line.out, "\ttitle=");
        outEscaped(&line.out, title ? title : "", titleLength);
        outText(&line.out, IsWindowVisible(hwnd) ? "\tvisible=1" : "\tvisible=0");
        outText(&line.out, (exStyle & WS_EX_TOPMOST) ? "\ttopmost=1" : "\ttopmost=0");
        outText(&line.out, "\trect=");
        outRect(&line.out, &r);
        outText(&line.out, "\tpid=");
        outDecimal(&line.out, pid);
        outText(&line.out, "\tstyle=0x");
        outHexNumber(&line.out, (unsigned long)style, 8);
        outText(&line.out, "\texstyle=0x");
        outHexNumber(&line.out, (unsigned long)exStyle, 8);
        bigLineFlush(&line);
    }
    freeBytes(title);
    return TRUE;
}

int cmdWindows(int argc, char **argv)
{
    unsigned long pid = 0, wait = 0;
    const char *className = NULL;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--pid") == 0 && readNumber(next, &pid))
            i++;
        else if (strcmp(argv[i], "--class") == 0 && next)
            className = argv[++i];
        else if (strcmp(argv[i], "--wait") == 0 && readNumber(next, &wait))
            i++;
        else
            return usage("windows [--pid P] [--class C] [--wait MS]");
    }
    ListContext ctx = {{pid, className, false, NULL}, 0};
    if (wait)
        waitForWindow(&ctx.filter, NULL, wait);
    EnumWindows(listWindow, (LPARAM)&ctx);
    return RC_OK;
}
