// Console helper of the Wine tests: starts programs with an exact command
// line and STARTUPINFO, reads and closes dialogs, lists and captures windows,
// reads and writes the registry byte for byte and rewrites string tables.
// Every result goes to stdout as key=value lines; exit code 0 means the
// tool did its job, 2 a usage error or failure.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tool_text.h"
#include "tool_win.h"

// Runs one command per process, chosen by name in main from a table, and reports what it finds as
// lines on stdout. The commands parse their own options and answer bad ones through usage, while
// system errors go through failure, which prints the thread's last error. Short lines go through
// printLine, and texts of unknown length through BigLine, which is set up, filled and flushed
// once; both end in writeOut. The start and dialog commands share handleDialog, and every window
// search goes through windowMatches. State kept outside the functions is small: outputHandle, set
// by cmdStart before it swaps the standard handles, and regView, set by cmdReg before it runs a
// verb.
enum { LINE_CAP = 8192, PATH_CAP = 4096, MAX_DIALOGS = 8 };
// RC_NOT_FOUND is used by the dialog command when no dialog came. A missing registry key or value
// is an answer, not an error: it prints "missing" and gives RC_OK.
enum { RC_OK = 0, RC_NOT_FOUND = 1, RC_FAILURE = 2 };

// ---------------------------------------------------------------------------
// Output

// Kept aside: start hides our standard handles from its child.
static HANDLE outputHandle;

// Until cmdStart sets outputHandle, the current standard output is used. WriteFile may take just
// part of the data, as pipes can, so the rest is sent again; an error or a write of nothing ends
// the loop instead of spinning.
static void writeOut(const char *s, size_t n)
{
    HANDLE h = outputHandle ? outputHandle : GetStdHandle(STD_OUTPUT_HANDLE);
    while (n > 0) {
        DWORD written = 0;
        if (!WriteFile(h, s, (DWORD)n, &written, NULL) || written == 0)
            return;
        s += written;
        n -= written;
    }
}

// The attribute lets the compiler check the arguments against the format string.
static void printLine(const char *format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));

static void printLine(const char *format, ...)
{
    char line[LINE_CAP];
    va_list args;
    va_start(args, format);
    // One byte less than the buffer is offered, so that the newline has room. At most 8190
    // characters of text are kept; a longer line is cut there and still ends in a newline, which
    // keeps it apart from the next one.
    int n = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0 || (size_t)n >= sizeof line - 1)
        n = (int)strlen(line);
    line[n++] = '\n';
    writeOut(line, (size_t)n);
}

// A line whose length is only known at run time (window texts, registry
// data): sized for the worst case of escaping or hex, written in one go.
struct BigLine {
    // Owned by the line from bigLineInit until bigLineFlush. out writes into this same memory.
    char *buffer;
    Out out;
};

static bool bigLineInit(BigLine *b, size_t payload)
{
    // Four bytes for each payload byte, and LINE_CAP on top for keys, numbers and tabs: 100 bytes
    // of payload give 8592. The caller has to count each text of open length into payload.
    size_t cap = payload * 4 + LINE_CAP;
    b->buffer = (char *)allocBytes(cap);
    if (!b->buffer)
        return false;
    outInit(&b->out, b->buffer, cap);
    return true;
}

// Ends the line, writes it and frees the buffer, so the line needs a new bigLineInit before any
// further use. It must not be called after bigLineInit returned false.
static void bigLineFlush(BigLine *b)
{
    outChar(&b->out, '\n');
    writeOut(b->out.text, b->out.length);
    freeBytes(b->buffer);
    b->buffer = NULL;
}

// Returns the exit code, so that a command can print its syntax and leave in one statement.
static int usage(const char *text)
{
    printLine("usage: testkit %s", text);
    return RC_FAILURE;
}

// Reads the last error at the time of the call. Callers must not put other system calls between
// the error and this one, and those that hold a registry status store it with SetLastError first.
static int failure(const char *what)
{
    printLine("error=%s\tcode=%lu", what, GetLastError());
    return RC_FAILURE;
}

static bool copyBounded(char *dst, size_t cap, const char *src)
{
    size_t n = strlen(src);
    // Equal lengths are refused because the terminator is copied too; dst is then unchanged.
    if (n >= cap)
        return false;
    memcpy(dst, src, n + 1);
    return true;
}

// s is null when an option is the last argument. The false result makes the option match no
// branch, so the command ends in its usage line.
static bool readNumber(const char *s, unsigned long *value)
{
    return s && parseUnsigned(s, value);
}

// ---------------------------------------------------------------------------
// Windows and dialogs

struct WindowFilter {
    DWORD pid;             // 0: any
    const char *className; // null: any
    bool visibleOnly;
    // Result of findWindow; windowMatches does not look at it.
    HWND found;
};

// Every condition that is set must hold. The class is compared without regard to case, as Windows
// treats class names.
static bool windowMatches(HWND hwnd, const WindowFilter *filter)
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
    // FALSE stops EnumWindows, so the first match is the one kept. EnumWindows passes top-level
    // windows and no child controls.
    return FALSE;
}

static HWND findWindow(WindowFilter *filter)
{
    // Cleared for every search, since waitForWindow uses the same filter again and an old match
    // must not count.
    filter->found = NULL;
    EnumWindows(findFirstWindow, (LPARAM)filter);
    return filter->found;
}

// A null handle counts as still running, so a wait without a process is limited by its timeout
// alone.
static bool processEnded(HANDLE process)
{
    return process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// Polls until a window matches, the watched process ends or time runs out.
static HWND waitForWindow(WindowFilter *filter, HANDLE process, DWORD timeoutMs)
{
    // At least one search is made, even with a timeout of 0. A window found wins over a process
    // that has ended.
    DWORD start = GetTickCount();
    for (;;) {
        HWND hwnd = findWindow(filter);
        if (hwnd)
            return hwnd;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, that is 32 ms.
        if (processEnded(process) || GetTickCount() - start >= timeoutMs)
            return NULL;
        Sleep(25);
    }
}

static void outRect(Out *o, const RECT *r)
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
static char *windowText(HWND hwnd, size_t *length)
{
    DWORD_PTR reported = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &reported))
        reported = 0;
    // The reported length leaves out the terminator, and the text can grow before the second
    // message, hence the spare bytes.
    size_t cap = (size_t)reported + 64;
    char *text = (char *)allocBytes(cap);
    if (!text)
        return NULL;
    // A window that does not answer within 5 seconds yields an empty text, not an error. Null
    // comes back just when memory runs out, and length is then not set, so callers start it at 0.
    // The caller frees the text.
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, (WPARAM)cap, (LPARAM)text, SMTO_ABORTIFHUNG, 5000,
                             &got) ||
        got >= cap)
        got = 0;
    text[got] = 0;
    *length = (size_t)got;
    return text;
}

// The key counts into the payload because its length is open as well. Without memory the field is
// left out.
static void printEscapedField(const char *key, const char *text, size_t length)
{
    BigLine line;
    if (!bigLineInit(&line, length + strlen(key)))
        return;
    outText(&line.out, key);
    outChar(&line.out, '=');
    outEscaped(&line.out, text, length);
    bigLineFlush(&line);
}

// Walks the direct children in sibling order; children of a control are not visited. The fields
// are id, class, style, rectangle and text, parted by tabs. A control whose text could not be
// fetched still gets its line, with an empty text.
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
    // Printed in decimal, the form that the capture command reads back after --hwnd.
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

enum CloseHow { CLOSE_NONE, CLOSE_OK, CLOSE_ESCAPE, CLOSE_CANCEL, CLOSE_CLOSEBOX };

// how is written on a match only, so a caller's default survives an unknown word. A null s, from
// an option without a value, matches nothing.
static bool parseCloseHow(const char *s, CloseHow *how)
{
    static const struct {
        const char *name;
        CloseHow how;
    } names[] = {{"none", CLOSE_NONE},
                 {"ok", CLOSE_OK},
                 {"escape", CLOSE_ESCAPE},
                 {"cancel", CLOSE_CANCEL},
                 {"closebox", CLOSE_CLOSEBOX}};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; i++) {
        if (s && strcmp(s, names[i].name) == 0) {
            *how = names[i].how;
            return true;
        }
    }
    return false;
}

// Takes the first child of class Button in sibling order. Check boxes and group boxes have that
// class too, so the button meant has to come before them.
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
    // BM_CLICK is sent and waited for, up to 5 seconds, whereas the other ways post their message
    // and return at once. In each case waitGone decides whether the dialog really went.
    case CLOSE_OK: {
        HWND button = firstButton(dialog);
        if (button)
            SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
        break;
    }
    case CLOSE_ESCAPE: {
        // Keyboard input goes to the window with the focus, often a control, so the keys are
        // posted there. The dialog itself is the target when no focus window can be found.
        GUITHREADINFO info;
        memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        HWND target = dialog;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, NULL), &info) && info.hwndFocus)
            target = info.hwndFocus;
        // The last argument is laid out as a real key press has it: repeat count 1 in the low word
        // and scan code 1, the Escape key, above it. The release also sets the two top bits, for
        // "was down" and "going up".
        PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageA(target, WM_KEYUP, VK_ESCAPE, (LPARAM)0xC0010001u);
        break;
    }
    case CLOSE_CANCEL:
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        break;
    case CLOSE_CLOSEBOX:
        // The same command that the close box in the title bar sends, so the dialog can still
        // refuse it.
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case CLOSE_NONE:
        break;
    }
}

static bool waitGone(HWND hwnd, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    // A dialog that is merely hidden counts as gone, as the user no longer sees it.
    while (IsWindow(hwnd) && IsWindowVisible(hwnd)) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

// Prints one dialog and closes it; prints "none" when none came.
static bool handleDialog(DWORD pid, HANDLE process, const char *className, CloseHow how,
                         DWORD timeoutMs)
{
    // Only visible windows match; a dialog that is created but not yet shown is waited for.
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
        // Prints closed=0 when the dialog is still visible after 5 seconds. The result of the
        // function is true all the same, because it tells that a dialog came.
        printLine("closed=%d", waitGone(dialog, 5000) ? 1 : 0);
    }
    return true;
}

static int cmdDialog(int argc, char **argv)
{
    // Without options: any process, the system's own dialog class #32770, 10 seconds, and closing
    // by the first button.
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
                         "[--close ok|escape|cancel|closebox|none]");
    }
    // SYNCHRONIZE is the right needed to wait on the process, so the search can end early when it
    // exits. If the process cannot be opened the handle is null and only the timeout limits the
    // search.
    HANDLE process = pid ? OpenProcess(SYNCHRONIZE, FALSE, pid) : NULL;
    bool found = handleDialog(pid, process, className, how, timeout);
    if (process)
        CloseHandle(process);
    return found ? RC_OK : RC_NOT_FOUND;
}

// Handed through EnumWindows to listWindow as its LPARAM.
struct ListContext {
    WindowFilter filter;
    int count;
};

// Returns TRUE for matches too, so that the enumeration goes on to the last window. Fetching a
// title may wait on a window that hangs, 5 seconds for each of its two messages.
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

static int cmdWindows(int argc, char **argv)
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
    // visibleOnly is false: hidden windows are listed as well and told apart by their visible
    // field.
    ListContext ctx = {{pid, className, false, NULL}, 0};
    // Waits for the first match and then lists whatever matches at that time. No match is not an
    // error; the list is then empty and the exit code 0.
    if (wait)
        waitForWindow(&ctx.filter, NULL, wait);
    EnumWindows(listWindow, (LPARAM)&ctx);
    return RC_OK;
}

// ---------------------------------------------------------------------------
// Capture

static bool writeBmp(const char *path, const void *bits, LONG width, LONG height, DWORD imageSize)
{
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    memset(&fh, 0, sizeof fh);
    memset(&ih, 0, sizeof ih);
    // The bytes "BM" in little-endian order, the mark of a bitmap file.
    fh.bfType = 0x4d42;
    // The pixels follow the two headers directly: 14 + 40 = 54 bytes.
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + imageSize;
    ih.biSize = sizeof ih;
    ih.biWidth = width;
    ih.biHeight = height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = imageSize;
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD w1 = 0, w2 = 0, w3 = 0;
    // The first write that fails stops the chain. The pixel count is compared as well, since a
    // short write can still report success.
    bool ok = WriteFile(f, &fh, sizeof fh, &w1, NULL) && WriteFile(f, &ih, sizeof ih, &w2, NULL) &&
              WriteFile(f, bits, imageSize, &w3, NULL) && w3 == imageSize;
    CloseHandle(f);
    return ok;
}

// Compares every byte with the one at the same place among the first three and stops at the first
// difference. An all-black picture, nothing but zero bytes, gives true.
static bool allSame(const unsigned char *bits, DWORD size)
{
    for (DWORD i = 3; i < size; i++) {
        if (bits[i] != bits[i % 3])
            return false;
    }
    return true;
}

// Copies the window's rectangle from the screen and, if that came out as one colour, asks the
// window to paint itself into the bitmap. The method field tells which of the two made the
// picture.
static int cmdCapture(int argc, char **argv)
{
    unsigned long hwndValue = 0;
    const char *outPath = NULL;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--hwnd") == 0 && readNumber(next, &hwndValue))
            i++;
        else if (strcmp(argv[i], "--out") == 0 && next)
            outPath = argv[++i];
        else
            return usage("capture --hwnd H --out FILE.bmp");
    }
    HWND hwnd = (HWND)(ULONG_PTR)hwndValue;
    RECT r;
    if (!outPath || !IsWindow(hwnd) || !GetWindowRect(hwnd, &r))
        return usage("capture --hwnd H --out FILE.bmp (no such window)");
    LONG width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return failure("empty-window");

    // What the cleanup below uses is declared before the first goto, since C++ does not let a jump
    // pass an initialisation.
    int result = RC_FAILURE;
    const char *method = "screen";
    HDC screen = GetDC(NULL);
    HDC memory = screen ? CreateCompatibleDC(screen) : NULL;
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height; // bottom-up, as the file stores it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP dib = memory ? CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    HGDIOBJ old = NULL;
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // (15 + 3) & ~3 = 16.
    DWORD imageSize = (DWORD)((width * 3 + 3) & ~3) * (DWORD)height;
    if (!dib)
        goto cleanup;
    old = SelectObject(memory, dib);
    // Takes what the screen shows in that rectangle, including any other window lying over it.
    // CAPTUREBLT brings in layered windows too.
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    // GDI may hold drawing calls back in a batch; they must be carried out before the pixels are
    // read directly.
    GdiFlush();
    if (allSame((const unsigned char *)bits, imageSize)) {
        PrintWindow(hwnd, memory, 0);
        GdiFlush();
        method = "print";
    }
    if (!writeBmp(outPath, bits, width, height, imageSize))
        goto cleanup;
    printLine("width=%ld\theight=%ld\tmethod=%s", width, height, method);
    result = RC_OK;
// Reached on success and on failure. The error is printed first, before the calls that release
// things can change the last error.
cleanup:
    if (result != RC_OK)
        failure("capture");
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    if (old)
        SelectObject(memory, old);
    if (dib)
        DeleteObject(dib);
    if (memory)
        DeleteDC(memory);
    if (screen)
        ReleaseDC(NULL, screen);
    return result;
}

// ---------------------------------------------------------------------------
// Starting a program

// Lines NAME=VALUE; "NAME=" removes NAME, since Windows has no empty variables.
// UTF-8 texts reach the child through the W functions whole, where the ANSI
// code page would replace the characters it lacks.
static WCHAR *wideFromUtf8(const char *text)
{
    // With -1 as length the count includes the terminator, so the copy is terminated too. Returns
    // null when the conversion or the allocation fails; the caller frees the result.
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    WCHAR *wide = n > 0 ? (WCHAR *)allocBytes((size_t)n * sizeof(WCHAR)) : NULL;
    if (wide)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, n);
    return wide;
}

// Changes this process's own environment, which the child inherits because cmdStart passes no
// block of its own. A null value removes the variable.
static void setEnvironment(const char *name, const char *value, bool utf8)
{
    if (!utf8) {
        SetEnvironmentVariableA(name, value);
        return;
    }
    WCHAR *wideName = wideFromUtf8(name), *wideValue = value ? wideFromUtf8(value) : NULL;
    if (wideName)
        SetEnvironmentVariableW(wideName, wideValue);
    freeBytes(wideName);
    freeBytes(wideValue);
}

static bool applyEnvFile(const char *path, bool utf8)
{
    size_t length = 0;
    char *text = readWholeFile(path, &length);
    if (!text)
        return false;
    // Cuts the text up in place: each newline, a carriage return before it and the equals sign
    // become terminators. Lines without an equals sign are skipped.
    char *line = text;
    while (line) {
        char *next = strchr(line, '\n');
        if (next)
            *next++ = 0;
        size_t len = strlen(line);
        if (len > 0 && line[len - 1] == '\r')
            line[--len] = 0;
        // The search starts at the second character, so a name may itself begin with an equals
        // sign, as the per-drive directories of Windows do: "=C:=C:\x" sets "=C:" to "C:\x".
        char *eq = len > 0 ? strchr(line + 1, '=') : NULL;
        if (eq) {
            *eq = 0;
            setEnvironment(line, eq[1] ? eq + 1 : NULL, utf8);
        }
        line = next;
    }
    freeBytes(text);
    return true;
}

// The command line is taken as bytes, from a file or from our own command
// line after " -- ", so tests control every blank and quote.
static char *childCommandLine(const char *cmdFile)
{
    // Returns a buffer that the caller frees, or null when the file cannot be read or there is no
    // separator.
    size_t length = 0;
    if (cmdFile)
        return readWholeFile(cmdFile, &length);
    // argv would not do here: the C runtime has already split it and dropped the quotes.
    const char *own = GetCommandLineA();
    const char *rest = strstr(own, " -- ");
    if (!rest)
        return NULL;
    // Skips the four characters of the separator. The first one found counts, so a later " -- "
    // belongs to the child's own command line.
    rest += 4;
    length = strlen(rest);
    char *copy = (char *)allocBytes(length + 1);
    if (copy)
        memcpy(copy, rest, length + 1);
    return copy;
}

// Works in a fixed order: options, environment, start, dialogs, wait for the end. The exit code is
// 0 once the program was started, even if it was stopped for taking too long; its own result is in
// the exit line.
static int cmdStart(int argc, char **argv)
{
    static const char syntax[] =
        "start [--show N | --no-show] [--pass-std] [--app EXE] [--cwd DIR] [--timeout MS] "
        "[--env-file F] [--utf8] "
        "[--dialog ok|escape|cancel|closebox|none]... [--dialog-class C] "
        "(--cmd-file F | -- <command line>)";
    unsigned long show = 0, timeout = 20000;
    bool useShow = false, passStd = false, utf8 = false;
    const char *cwd = NULL, *envFile = NULL, *cmdFile = NULL, *dialogClass = "#32770";
    const char *appName = NULL;
    // Answered in the order given, one dialog per entry. The count is tested before parseCloseHow
    // may write, which keeps the write inside the array.
    CloseHow dialogs[MAX_DIALOGS];
    int dialogCount = 0;
    int i = 0;
    for (; i < argc && strcmp(argv[i], "--") != 0; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--show") == 0 && readNumber(next, &show)) {
            useShow = true;
            i++;
        } else if (strcmp(argv[i], "--no-show") == 0) {
            useShow = false;
        } else if (strcmp(argv[i], "--pass-std") == 0) {
            passStd = true;
        } else if (strcmp(argv[i], "--utf8") == 0) {
            utf8 = true;
        } else if (strcmp(argv[i], "--cwd") == 0 && next) {
            cwd = argv[++i];
        } else if (strcmp(argv[i], "--timeout") == 0 && readNumber(next, &timeout)) {
            i++;
        } else if (strcmp(argv[i], "--env-file") == 0 && next) {
            envFile = argv[++i];
        } else if (strcmp(argv[i], "--cmd-file") == 0 && next) {
            cmdFile = argv[++i];
        } else if (strcmp(argv[i], "--app") == 0 && next) {
            appName = argv[++i];
        } else if (strcmp(argv[i], "--dialog-class") == 0 && next) {
            dialogClass = argv[++i];
        } else if (strcmp(argv[i], "--dialog") == 0 && dialogCount < MAX_DIALOGS &&
                   parseCloseHow(next, &dialogs[dialogCount])) {
            dialogCount++;
            i++;
        } else {
            return usage(syntax);
        }
    }
    // The command line must come from somewhere: a --cmd-file, or a "--" that ended the option
    // loop early.
    if (!cmdFile && i >= argc)
        return usage(syntax);
    if (envFile && !applyEnvFile(envFile, utf8))
        return failure("env-file");
    char *cmd = childCommandLine(cmdFile);
    if (!cmd)
        return usage(syntax);

    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    // Without --show the flag stays clear, so the child sees that no show value was given, which
    // differs from a value of 0.
    if (useShow) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = (WORD)show;
    }
    // Wine hands our standard handles to a GUI child even without
    // inheritance. A program started from the desktop has none; with
    // --pass-std the child writes both its outputs to our stderr, never into
    // the stdout these results go to.
    static const DWORD stdIds[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE saved[3];
    // Kept before the swap, because writeOut would otherwise look up a standard output that has
    // been changed.
    outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    for (int k = 0; k < 3; k++)
        saved[k] = GetStdHandle(stdIds[k]);
    SetStdHandle(STD_INPUT_HANDLE, passStd ? saved[0] : NULL);
    SetStdHandle(STD_OUTPUT_HANDLE, passStd ? saved[2] : NULL);
    SetStdHandle(STD_ERROR_HANDLE, passStd ? saved[2] : NULL);
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof pi);
    // --app names the program apart, for command lines whose first word is
    // not it (blanks in front, say), which CreateProcessA cannot parse alone.
    unsigned long long startedAt = nowFileTime();
    BOOL started;
    if (utf8) {
        WCHAR *wideCmd = wideFromUtf8(cmd);
        WCHAR *wideApp = appName ? wideFromUtf8(appName) : NULL;
        WCHAR *wideCwd = cwd ? wideFromUtf8(cwd) : NULL;
        // The two start-up records differ only in their string pointers, all null here.
        started = wideCmd && CreateProcessW(wideApp, wideCmd, NULL, NULL, FALSE, 0, NULL, wideCwd,
                                            (STARTUPINFOW *)&si, &pi);
        // The frees may change the last error, so it is carried over them; the same is done below
        // around putting the handles back. failure then prints the error of the start itself.
        DWORD error = GetLastError();
        freeBytes(wideCmd);
        freeBytes(wideApp);
        freeBytes(wideCwd);
        SetLastError(error);
    } else {
        started = CreateProcessA(appName, cmd, NULL, NULL, FALSE, 0, NULL, cwd, &si, &pi);
    }
    DWORD createError = GetLastError();
    for (int k = 0; k < 3; k++)
        SetStdHandle(stdIds[k], saved[k]);
    SetLastError(createError);
    freeBytes(cmd);
    if (!started)
        return failure("CreateProcess");
    // Closing the handle does not affect the thread. The process handle is kept for the waits
    // below.
    CloseHandle(pi.hThread);
    printLine("pid=%lu", pi.dwProcessId);
    printLine("started_at=%llu", startedAt);

    // One time budget for all dialogs and the exit together: with 20000 ms, a dialog dealt with
    // after 5000 leaves 15000 for the rest. Once it is used up, left is 0 and does not wrap below
    // zero.
    DWORD begin = GetTickCount();
    for (int d = 0; d < dialogCount; d++) {
        DWORD elapsed = GetTickCount() - begin;
        DWORD left = elapsed < timeout ? timeout - elapsed : 0;
        // When one dialog does not come the later ones are not waited for; the run goes on to the
        // exit.
        if (!handleDialog(pi.dwProcessId, pi.hProcess, dialogClass, dialogs[d], left))
            break;
    }
    // Sampled while it runs: an ended process reports no working set.
    SIZE_T peakWorkingSet = 0;
    DWORD waited;
    for (;;) {
        DWORD elapsed = GetTickCount() - begin;
        DWORD left = elapsed < timeout ? timeout - elapsed : 0;
        // Waits in slices of at most 50 ms, to sample the memory in between. With 120 ms left it
        // waits about 50, 50 and 20; a slice that covers all the time left is the last one.
        waited = WaitForSingleObject(pi.hProcess, left < 50 ? left : 50);
        if (waited != WAIT_TIMEOUT || left <= 50)
            break;
        PROCESS_MEMORY_COUNTERS memory;
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(pi.hProcess, &memory, sizeof memory) &&
            memory.PeakWorkingSetSize > peakWorkingSet)
            peakWorkingSet = memory.PeakWorkingSetSize;
    }
    if (waited != WAIT_OBJECT_0) {
        printLine("timeout");
        // Termination is not immediate, hence the wait after it. No exit line is printed in this
        // case, so "timeout" stands in its place.
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 5000);
    } else {
        unsigned long long endedAt = nowFileTime();
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        // What the program cost: for the benchmark, not for any test.
        FILETIME created, exited, kernel, user;
        // Kernel and user time are in 100 ns steps, so 10000 of them make one millisecond.
        if (GetProcessTimes(pi.hProcess, &created, &exited, &kernel, &user))
            printLine("cpu_ms=%llu", (fileTimeValue(kernel) + fileTimeValue(user)) / 10000);
        // Stays 0 when the program ended before the first sample was taken.
        printLine("peak_ws=%lu", (unsigned long)peakWorkingSet);
        printLine("ended_at=%llu", endedAt);
        printLine("exit=%lu", code);
    }
    CloseHandle(pi.hProcess);
    return RC_OK;
}

// ---------------------------------------------------------------------------
// Processes

// Calls back for every process whose image lies under dir (all when null).
static int forProcessesUnder(const char *dir, bool kill)
{
    char prefix[PATH_CAP];
    if (dir) {
        // One byte is held back for the backslash that may be added. A result of that size or more
        // means the path did not fit.
        DWORD n = GetFullPathNameA(dir, sizeof prefix - 1, prefix, NULL);
        if (n == 0 || n >= sizeof prefix - 1)
            return failure("path");
        if (prefix[n - 1] != '\\')
            copyBounded(prefix + n, sizeof prefix - n, "\\");
    }
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return failure("snapshot");
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snap, &entry); more; more = Process32Next(snap, &entry)) {
        // Our own program may lie under the directory, and killunder must not end itself halfway.
        if (entry.th32ProcessID == GetCurrentProcessId())
            continue;
        // Listing asks for the right to terminate as well, so processes that do not grant it are
        // passed over in both modes.
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                               FALSE, entry.th32ProcessID);
        if (!h)
            continue;
        char image[PATH_CAP];
        DWORD size = sizeof image;
        if (!QueryFullProcessImageNameA(h, 0, image, &size))
            size = 0;
        // With size 0 the image is an empty string: it matches no directory, but it is listed with
        // an empty exe when no directory was given.
        image[size] = 0;
        if (!dir || (size >= strlen(prefix) && _strnicmp(image, prefix, strlen(prefix)) == 0)) {
            // killed= is printed only when termination was accepted. The wait gives the process up
            // to 5 seconds to be gone, so that a caller does not meet it still running.
            if (kill && TerminateProcess(h, 99)) {
                WaitForSingleObject(h, 5000);
                printLine("killed=%lu", entry.th32ProcessID);
            } else if (!kill) {
                BigLine line;
                if (bigLineInit(&line, size)) {
                    outText(&line.out, "pid=");
                    outDecimal(&line.out, entry.th32ProcessID);
                    outText(&line.out, "\tppid=");
                    outDecimal(&line.out, entry.th32ParentProcessID);
                    outText(&line.out, "\texe=");
                    outEscaped(&line.out, image, size);
                    bigLineFlush(&line);
                }
            }
        }
        CloseHandle(h);
    }
    CloseHandle(snap);
    return RC_OK;
}

static int cmdProcs(int argc, char **argv)
{
    if (argc == 0)
        return forProcessesUnder(NULL, false);
    if (argc == 2 && strcmp(argv[0], "--under") == 0)
        return forProcessesUnder(argv[1], false);
    return usage("procs [--under DIR]");
}

static int cmdKillUnder(int argc, char **argv)
{
    // Exactly one directory is required; without it the null case of forProcessesUnder would take
    // in every process.
    if (argc != 1)
        return usage("killunder DIR");
    return forProcessesUnder(argv[0], true);
}

// ---------------------------------------------------------------------------
// Registry

static bool parseKey(const char *spec, HKEY *root, const char **sub)
{
    static const struct {
        const char *name;
        HKEY key;
    } roots[] = {{"HKLM", HKEY_LOCAL_MACHINE}, {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                 {"HKCU", HKEY_CURRENT_USER},  {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                 {"HKCR", HKEY_CLASSES_ROOT},  {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                 {"HKU", HKEY_USERS},          {"HKEY_USERS", HKEY_USERS}};
    // Cuts at the first backslash: "HKCU\Software\X" gives the root HKEY_CURRENT_USER and the
    // subkey "Software\X". A root alone gives an empty subkey. sub points into spec and lives as
    // long as it does.
    const char *slash = strchr(spec, '\\');
    size_t n = slash ? (size_t)(slash - spec) : strlen(spec);
    for (size_t i = 0; i < sizeof roots / sizeof roots[0]; i++) {
        // The lengths are compared first, because a comparison of n characters alone would let a
        // shortened name such as "HK" pass.
        if (strlen(roots[i].name) == n && _strnicmp(spec, roots[i].name, n) == 0) {
            *root = roots[i].key;
            *sub = slash ? slash + 1 : "";
            return true;
        }
    }
    return false;
}

// The default value of a key has an empty name in the registry; "@" stands for it on the command
// line, and printValue writes it the same way.
static const char *valueName(const char *name)
{
    return strcmp(name, "@") == 0 ? "" : name;
}

static void printValue(const char *name, bool withName, DWORD type, const char *data, DWORD size)
{
    BigLine line;
    // The hex needs two characters per byte of data and the payload counts for four, so data of
    // any size fits. Type and length are printed in decimal.
    if (!bigLineInit(&line, (withName ? strlen(name) : 0) + size))
        return;
    if (withName) {
        outText(&line.out, "name=");
        if (name[0])
            outEscaped(&line.out, name, strlen(name));
        else
            outChar(&line.out, '@');
        outChar(&line.out, '\t');
    }
    outText(&line.out, "type=");
    outDecimal(&line.out, type);
    outText(&line.out, "\tlen=");
    outDecimal(&line.out, size);
    outText(&line.out, "\thex=");
    outHex(&line.out, data, size);
    bigLineFlush(&line);
}

// KEY_WOW64_64KEY with --view64: the 64-bit registry view of a 64-bit
// system, which a 32-bit program does not see by default.
static REGSAM regView;

// argv holds NAME, TYPE and HEX in that order. Missing keys along the path are created.
static int regSet(HKEY root, const char *sub, char **argv)
{
    unsigned long type = 0;
    if (!parseUnsigned(argv[1], &type))
        return usage("reg set KEY NAME TYPE HEX|-");
    const char *hex = argv[2];
    // "-" means a value with no data at all.
    size_t hexLength = strcmp(hex, "-") == 0 ? 0 : strlen(hex);
    // The extra byte holds the non-zero guard set below; it is not counted in length.
    char *data = (char *)allocBytes(hexLength / 2 + 1);
    size_t length = 0;
    if (!data || !hexToBytes(hex, hexLength, data, &length)) {
        freeBytes(data);
        return usage("reg set KEY NAME TYPE HEX|- (bad hex)");
    }
    // RegSetValueExA counts a terminator the caller left out when a zero
    // follows the data in memory; a non-zero byte there keeps the length exact.
    data[length] = (char)0xbd;
    HKEY key = NULL;
    LONG rc = RegCreateKeyExA(root, sub, 0, NULL, 0, KEY_SET_VALUE | regView, NULL, &key, NULL);
    if (rc == ERROR_SUCCESS) {
        rc = RegSetValueExA(key, valueName(argv[0]), 0, type, (const BYTE *)data, (DWORD)length);
        RegCloseKey(key);
    }
    freeBytes(data);
    // Registry functions return their status and do not report it through the last error, which is
    // where failure looks.
    SetLastError((DWORD)rc);
    return rc == ERROR_SUCCESS ? RC_OK : failure("reg-set");
}

// Opens a key to read; a missing key is reported as "missing" and *done set,
// with the exit code to return.
static bool openToRead(HKEY root, const char *sub, REGSAM access, HKEY *key, int *done)
{
    LONG rc = RegOpenKeyExA(root, sub, 0, access | regView, key);
    if (rc == ERROR_SUCCESS)
        return true;
    if (rc == ERROR_FILE_NOT_FOUND) {
        printLine("missing");
        *done = RC_OK;
    } else {
        SetLastError((DWORD)rc);
        *done = failure("reg-open");
    }
    return false;
}

// The A view is what the launcher sees; the W view shows what is stored.
static int regGet(HKEY root, const char *sub, const char *name, bool wide)
{
    HKEY key = NULL;
    int done;
    if (!openToRead(root, sub, KEY_QUERY_VALUE, &key, &done))
        return done;
    LONG rc;
    WCHAR wideName[1024];
    if (wide && !MultiByteToWideChar(CP_ACP, 0, valueName(name), -1, wideName, 1024))
        wideName[0] = 0;
    DWORD type = 0, size = 0;
    char *data = NULL;
    // Asks for the size, then for the data. If the value grew in between, the second call reports
    // ERROR_MORE_DATA and both are repeated, four times at most.
    for (int attempt = 0; attempt < 4; attempt++) {
        rc = wide ? RegQueryValueExW(key, wideName, NULL, &type, NULL, &size)
                  : RegQueryValueExA(key, valueName(name), NULL, &type, NULL, &size);
        if (rc != ERROR_SUCCESS)
            break;
        // Room to spare, as a caller with a fixed buffer has: Wine then adds
        // a terminator to a string stored without one, and counts it.
        freeBytes(data);
        data = (char *)allocBytes((size_t)size + 16);
        if (!data)
            break;
        DWORD got = size + 16;
        rc = wide ? RegQueryValueExW(key, wideName, NULL, &type, (BYTE *)data, &got)
                  : RegQueryValueExA(key, valueName(name), NULL, &type, (BYTE *)data, &got);
        // The size printed is the one the second call counted, which can differ from the first
        // answer because of the spare room.
        size = got;
        if (rc != ERROR_MORE_DATA)
            break;
    }
    RegCloseKey(key);
    int result = RC_OK;
    if (rc == ERROR_FILE_NOT_FOUND) {
        printLine("missing");
    } else if (rc != ERROR_SUCCESS || !data) {
        SetLastError((DWORD)rc);
        result = failure("reg-get");
    } else {
        printValue("", false, type, data, size);
    }
    freeBytes(data);
    return result;
}

// With a name, deletes that value and keeps the key; without one, deletes the key and everything
// under it.
static int regDelete(HKEY root, const char *sub, const char *name)
{
    LONG rc;
    if (name) {
        HKEY key = NULL;
        rc = RegOpenKeyExA(root, sub, 0, KEY_SET_VALUE, &key);
        if (rc == ERROR_SUCCESS) {
            rc = RegDeleteValueA(key, valueName(name));
            RegCloseKey(key);
        }
    } else {
        // Never a whole hive by mistake.
        if (!sub[0])
            return usage("reg del KEY [NAME] (KEY needs a subkey)");
        rc = RegDeleteTreeA(root, sub);
    }
    // Deleting what is not there succeeds, so a clean-up can be run twice.
    if (rc == ERROR_FILE_NOT_FOUND) {
        printLine("missing");
        return RC_OK;
    }
    SetLastError((DWORD)rc);
    return rc == ERROR_SUCCESS ? RC_OK : failure("reg-del");
}

// Names as UTF-8 of what the W functions see, for names the ANSI code page
// cannot hold; the data of values is then as stored (UTF-16 for strings).
static void printWideList(HKEY key, bool values)
{
    // The registry limits value names to 16383 characters, which together with the terminator
    // fills this buffer.
    WCHAR name[16384];
    char utf8[4 * 16384];
    DWORD maxData = 0;
    RegQueryInfoKeyW(key, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &maxData, NULL, NULL);
    char *data = (char *)allocBytes((size_t)maxData + 16);
    for (DWORD index = 0; data; index++) {
        // The enumeration overwrites both lengths with what it found, so they have to be set to
        // the full capacity again for every index.
        DWORD nameLength = 16384, type = 0, size = maxData + 16;
        LONG rc =
            values ? RegEnumValueW(key, index, name, &nameLength, NULL, &type, (BYTE *)data, &size)
                   : RegEnumKeyExW(key, index, name, &nameLength, NULL, NULL, NULL, NULL);
        // The normal end is the status for no more items; any other error ends the list the same
        // way.
        if (rc != ERROR_SUCCESS)
            break;
        int n = WideCharToMultiByte(CP_UTF8, 0, name, (int)nameLength, utf8, sizeof utf8 - 1, NULL,
                                    NULL);
        utf8[n > 0 ? n : 0] = 0;
        if (values)
            printValue(utf8, true, type, data, size);
        else
            printEscapedField("key", utf8, (size_t)(n > 0 ? n : 0));
    }
    freeBytes(data);
}

// Lists the values or the subkeys of one key, a line for each. An empty key prints nothing and
// gives exit code 0, unlike a missing key, which prints "missing".
static int regList(HKEY root, const char *sub, bool values, bool wide)
{
    HKEY key = NULL;
    int done;
    if (!openToRead(root, sub, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &key, &done))
        return done;
    LONG rc;
    if (wide) {
        printWideList(key, values);
        RegCloseKey(key);
        return RC_OK;
    }
    DWORD maxKey = 0, maxValueName = 0, maxData = 0;
    RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, &maxKey, NULL, NULL, &maxValueName, &maxData,
                     NULL, NULL);
    // The longest length reported leaves out the terminator, so room is added for it.
    DWORD nameCap = (values ? maxValueName : maxKey) + 2;
    char *name = (char *)allocBytes(nameCap);
    char *data = (char *)allocBytes((size_t)maxData + 16);
    for (DWORD index = 0; name && data; index++) {
        // Set anew for every index, as the call replaces the capacities with the lengths found.
        DWORD nameLength = nameCap, type = 0, size = maxData + 16;
        if (values)
            rc = RegEnumValueA(key, index, name, &nameLength, NULL, &type, (BYTE *)data, &size);
        else
            rc = RegEnumKeyExA(key, index, name, &nameLength, NULL, NULL, NULL, NULL);
        if (rc != ERROR_SUCCESS)
            break;
        if (values)
            printValue(name, true, type, data, size);
        else
            printEscapedField("key", name, nameLength);
    }
    freeBytes(name);
    freeBytes(data);
    RegCloseKey(key);
    return RC_OK;
}

static int cmdReg(int argc, char **argv)
{
    static const char syntax[] = "reg [--view64] set KEY NAME TYPE HEX|- | get KEY NAME | "
                                 "getw KEY NAME | del KEY [NAME] | values KEY | keys KEY | "
                                 "valuesw KEY | keysw KEY";
    // The option is taken off the front, so that the verb is argv[0] and the key argv[1] in either
    // case.
    if (argc > 0 && strcmp(argv[0], "--view64") == 0) {
        regView = KEY_WOW64_64KEY;
        argc--;
        argv++;
    }
    HKEY root = NULL;
    const char *sub = NULL;
    // The argument count is tested first, so argv[1] exists by the time it is parsed. Every verb
    // takes a key.
    if (argc < 2 || !parseKey(argv[1], &root, &sub))
        return usage(syntax);
    const char *verb = argv[0];
    if (strcmp(verb, "set") == 0 && argc == 5)
        return regSet(root, sub, argv + 2);
    if (strcmp(verb, "get") == 0 && argc == 3)
        return regGet(root, sub, argv[2], false);
    if (strcmp(verb, "getw") == 0 && argc == 3)
        return regGet(root, sub, argv[2], true);
    if (strcmp(verb, "del") == 0 && (argc == 2 || argc == 3))
        return regDelete(root, sub, argc == 3 ? argv[2] : NULL);
    if (strcmp(verb, "values") == 0 && argc == 2)
        return regList(root, sub, true, false);
    if (strcmp(verb, "keys") == 0 && argc == 2)
        return regList(root, sub, false, false);
    if (strcmp(verb, "valuesw") == 0 && argc == 2)
        return regList(root, sub, true, true);
    if (strcmp(verb, "keysw") == 0 && argc == 2)
        return regList(root, sub, false, true);
    return usage(syntax);
}

// ---------------------------------------------------------------------------
// String tables

enum { MAX_BLOCKS = 64, MAX_EDITS = 1024 };

// One RT_STRING resource: sixteen counted UTF-16 strings.
struct StringBlock {
    // String id / 16 + 1, the number under which Windows stores the block.
    WORD id;
    // Set when the program already has this block; writeBlock needs it to know whether an emptied
    // block has to be removed.
    bool existed;
    // Owned copies without a terminator, null for an absent string. lengths counts UTF-16 units.
    WCHAR *items[16];
    WORD lengths[16];
};

// One line of the spec. bytes points into the text that parseEdits worked on, so that text must
// outlive the edits and bytes is not freed on its own.
struct StringEdit {
    unsigned long id;
    char *bytes; // null: make the item absent
    size_t length;
};

// Finds the block or adds a zeroed one, and returns null when a 65th would be needed. In the
// second pass of cmdSetres the blocks are all there already, so the result is used without a test.
static StringBlock *blockFor(StringBlock *blocks, int *count, WORD id)
{
    for (int i = 0; i < *count; i++) {
        if (blocks[i].id == id)
            return &blocks[i];
    }
    if (*count >= MAX_BLOCKS)
        return NULL;
    StringBlock *b = &blocks[(*count)++];
    memset(b, 0, sizeof *b);
    b->id = id;
    return b;
}

// Replaces one item with a copy of text. The old item is freed first, so text must not point to
// it. A length of 0 makes the item absent.
static bool setItem(StringBlock *b, int index, const WCHAR *text, size_t length)
{
    freeBytes(b->items[index]);
    b->items[index] = NULL;
    b->lengths[index] = 0;
    if (length == 0)
        return true;
    // The resource stores each length in one 16-bit word, which cannot hold more.
    if (length > 0xffff)
        return false;
    b->items[index] = (WCHAR *)allocBytes(length * sizeof(WCHAR));
    if (!b->items[index])
        return false;
    memcpy(b->items[index], text, length * sizeof(WCHAR));
    b->lengths[index] = (WORD)length;
    return true;
}

static void readExistingBlocks(const char *exe, StringBlock *blocks, int count)
{
    // Loaded as data, so no code of the program runs. If it cannot be loaded, the blocks stay
    // empty and count as new.
    HMODULE module = LoadLibraryExA(exe, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return;
    for (int i = 0; i < count; i++) {
        HRSRC res = FindResourceExA(module, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(blocks[i].id),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
        HGLOBAL loaded = res ? LoadResource(module, res) : NULL;
        const WORD *p = loaded ? (const WORD *)LockResource(loaded) : NULL;
        // No such block in the neutral language: existed stays false and the items stay empty.
        if (!p)
            continue;
        const WORD *end = p + SizeofResource(module, res) / sizeof(WORD);
        blocks[i].existed = true;
        // Each string is a length word followed by that many units, so "OK" is stored as 2, 'O',
        // 'K' and an absent string as 0. A length that reaches past the resource is cut to what is
        // left.
        for (int k = 0; k < 16 && p < end; k++) {
            size_t length = *p++;
            if (length > (size_t)(end - p))
                length = (size_t)(end - p);
            setItem(&blocks[i], k, (const WCHAR *)p, length);
            p += length;
        }
    }
    // The items are copies and outlive the module. The file has to be let go before cmdSetres
    // updates it.
    FreeLibrary(module);
}

static bool applyEdit(StringBlock *b, const StringEdit *edit)
{
    // The block number takes the id divided by 16, the place in it the remainder: id 37 is item 5
    // of block 3.
    int index = (int)(edit->id % 16);
    if (!edit->bytes || edit->length == 0)
        return setItem(b, index, NULL, 0);
    // The bytes are text in the ANSI code page and have no terminator, so their length is passed
    // along. Bytes that do not convert make the edit fail.
    int wideLength = MultiByteToWideChar(CP_ACP, 0, edit->bytes, (int)edit->length, NULL, 0);
    WCHAR *wide = wideLength > 0 ? (WCHAR *)allocBytes((size_t)wideLength * sizeof(WCHAR)) : NULL;
    if (!wide)
        return false;
    MultiByteToWideChar(CP_ACP, 0, edit->bytes, (int)edit->length, wide, wideLength);
    bool ok = setItem(b, index, wide, (size_t)wideLength);
    freeBytes(wide);
    return ok;
}

static bool writeBlock(HANDLE update, const StringBlock *b)
{
    // Sixteen length words are there even for empty strings; the text comes on top. A block with
    // just "OK" takes 18 words, or 36 bytes.
    size_t words = 16;
    for (int k = 0; k < 16; k++)
        words += b->lengths[k];
    if (words == 16) {
        // An all-empty block is no resource at all.
        if (!b->existed)
            return true;
        // Null data with size 0 tells UpdateResource to delete the resource.
        return UpdateResourceW(update, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(b->id),
                               MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), NULL, 0) != 0;
    }
    WORD *data = (WORD *)allocBytes(words * sizeof(WORD));
    if (!data)
        return false;
    WORD *p = data;
    for (int k = 0; k < 16; k++) {
        *p++ = b->lengths[k];
        // An absent item has a null pointer, so nothing is copied for it; its length word 0 has
        // already been written.
        if (b->lengths[k])
            memcpy(p, b->items[k], b->lengths[k] * sizeof(WCHAR));
        p += b->lengths[k];
    }
    BOOL ok = UpdateResourceW(update, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(b->id),
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data,
                              (DWORD)(words * sizeof(WORD)));
    freeBytes(data);
    return ok != 0;
}

// Lines "<id>\t<hex>" or "<id>\t-"; edits point into text.
static int parseEdits(char *text, StringEdit *edits)
{
    // Works in place and changes the text. "104\t4f6b" gives id 104 with the two bytes "Ok". Any
    // bad line gives -1 for the whole spec, so no part of it is applied.
    int count = 0;
    char *line = text;
    while (line) {
        char *next = strchr(line, '\n');
        if (next)
            *next++ = 0;
        size_t len = strlen(line);
        if (len > 0 && line[len - 1] == '\r')
            line[--len] = 0;
        char *tab = strchr(line, '\t');
        // Skips blank lines, including the empty rest after a final newline.
        if (len == 0) {
            line = next;
            continue;
        }
        if (!tab || count >= MAX_EDITS)
            return -1;
        *tab = 0;
        StringEdit *e = &edits[count];
        // String ids are 16-bit numbers.
        if (!parseUnsigned(line, &e->id) || e->id > 0xffff)
            return -1;
        const char *hex = tab + 1;
        e->bytes = NULL;
        e->length = 0;
        if (strcmp(hex, "-") != 0) {
            e->bytes = tab + 1; // decoded in place: hex is twice as long
            if (!hexToBytes(hex, strlen(hex), e->bytes, &e->length))
                return -1;
        }
        count++;
        line = next;
    }
    return count;
}

// Reads and checks spec and bitmap before the update is opened, so bad input leaves the program
// file as it was. Changes are gathered in the update handle and reach the file together at the
// end.
static int cmdSetres(int argc, char **argv)
{
    static const char syntax[] = "setres EXE SPECFILE|- [--bitmap FILE.bmp]";
    if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--bitmap") == 0))
        return usage(syntax);
    const char *exe = argv[0];
    const char *bitmapPath = argc == 4 ? argv[3] : NULL;

    static StringEdit edits[MAX_EDITS];
    static StringBlock blocks[MAX_BLOCKS];
    int editCount = 0, blockCount = 0;
    int result = RC_FAILURE;
    char *spec = NULL, *bitmap = NULL;
    size_t specLength = 0, bitmapLength = 0;
    HANDLE update = NULL;

    // "-" in place of the spec means no string edits, for a call that sets just the bitmap.
    if (strcmp(argv[1], "-") != 0) {
        spec = readWholeFile(argv[1], &specLength);
        editCount = spec ? parseEdits(spec, edits) : -1;
        if (editCount < 0) {
            usage(syntax);
            goto cleanup;
        }
    }
    // Creates the blocks before any text is applied, because readExistingBlocks fills only blocks
    // that are in the list.
    for (int i = 0; i < editCount; i++) {
        if (!blockFor(blocks, &blockCount, (WORD)(edits[i].id / 16 + 1))) {
            printLine("error=too-many-blocks");
            goto cleanup;
        }
    }
    // A block can be replaced only as a whole, so its other strings have to be read first or they
    // would be lost. Edits come after it and override what was read.
    readExistingBlocks(exe, blocks, blockCount);
    for (int i = 0; i < editCount; i++) {
        if (!applyEdit(blockFor(blocks, &blockCount, (WORD)(edits[i].id / 16 + 1)), &edits[i])) {
            failure("string");
            goto cleanup;
        }
    }
    if (bitmapPath) {
        bitmap = readWholeFile(bitmapPath, &bitmapLength);
        // A bitmap file begins with "BM" and a 14-byte file header, and there must be something
        // after it.
        if (!bitmap || bitmapLength <= 14 || bitmap[0] != 'B' || bitmap[1] != 'M') {
            printLine("error=bad-bitmap");
            goto cleanup;
        }
    }
    // FALSE keeps the resources that are not replaced.
    update = BeginUpdateResourceA(exe, FALSE);
    if (!update) {
        failure("BeginUpdateResource");
        goto cleanup;
    }
    for (int i = 0; i < blockCount; i++) {
        if (!writeBlock(update, &blocks[i])) {
            failure("UpdateResource");
            goto cleanup;
        }
    }
    // The resource holds the bitmap without its file header.
    if (bitmap && !UpdateResourceW(update, MAKEINTRESOURCEW(2), L"ID_SPLASH_BMP",
                                   MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), bitmap + 14,
                                   (DWORD)(bitmapLength - 14))) {
        failure("UpdateResource");
        goto cleanup;
    }
    if (!EndUpdateResourceA(update, FALSE)) {
        // EndUpdateResource has used up the handle even when it fails, so it is cleared and the
        // cleanup does not end it a second time.
        update = NULL;
        failure("EndUpdateResource");
        goto cleanup;
    }
    update = NULL;
    printLine("blocks=%d", blockCount);
    result = RC_OK;
cleanup:
    // Still set just when a step in between failed; TRUE throws the gathered changes away.
    if (update)
        EndUpdateResourceA(update, TRUE);
    for (int i = 0; i < blockCount; i++) {
        for (int k = 0; k < 16; k++)
            freeBytes(blocks[i].items[k]);
    }
    freeBytes(spec);
    freeBytes(bitmap);
    return result;
}

static int cmdLoadString(int argc, char **argv)
{
    // The default capacity is 65536 bytes; a given one may go up to 0x1000000, which also keeps it
    // within the int that LoadStringA takes.
    unsigned long id = 0, capacity = 65536;
    if (argc < 2 || argc > 3 || !parseUnsigned(argv[1], &id) ||
        (argc == 3 && !parseUnsigned(argv[2], &capacity)) || capacity > 0x1000000)
        return usage("loadstring EXE ID [capacity]");
    HMODULE module = LoadLibraryExA(argv[0], NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return failure("LoadLibraryEx");
    // A guard after the capacity shows any write past it.
    char *buffer = (char *)allocBytes(capacity + 16);
    if (!buffer) {
        FreeLibrary(module);
        return failure("memory");
    }
    // Fills the buffer and the guard with one known byte, so a changed guard byte gives a write
    // away.
    memset(buffer, 0xbd, capacity + 16);
    int length = LoadStringA(module, (UINT)id, buffer, (int)capacity);
    const WCHAR *wide = NULL;
    // With a buffer size of 0, LoadStringW stores a pointer to the text in the resource and
    // returns its full length. wlen therefore does not depend on the capacity, while len may be
    // cut by it.
    int wideLength = LoadStringW(module, (UINT)id, (LPWSTR)&wide, 0);
    bool guardIntact = true;
    for (unsigned long i = capacity; i < capacity + 16; i++)
        guardIntact = guardIntact && (unsigned char)buffer[i] == 0xbd;
    BigLine line;
    // A string that is not there gives a length of 0: the line is printed with empty hex and the
    // exit code is 0.
    if (bigLineInit(&line, length > 0 ? (size_t)length : 0)) {
        outText(&line.out, "len=");
        outSigned(&line.out, length);
        outText(&line.out, "\thex=");
        outHex(&line.out, buffer, length > 0 ? (size_t)length : 0);
        outText(&line.out, "\twlen=");
        outSigned(&line.out, wideLength);
        outText(&line.out, guardIntact ? "\tguard=1" : "\tguard=0");
        bigLineFlush(&line);
    }
    freeBytes(buffer);
    FreeLibrary(module);
    return RC_OK;
}

// ---------------------------------------------------------------------------
// Small diagnostics

static int cmdArgs(int argc, char **argv)
{
    // Prints the raw command line beside the split arguments, so both the quoting and the
    // runtime's reading of it can be checked. The arguments are those after the command's own
    // name.
    const char *cmd = GetCommandLineA();
    printEscapedField("cmdline", cmd, strlen(cmd));
    for (int i = 0; i < argc; i++)
        printEscapedField("arg", argv[i], strlen(argv[i]));
    return RC_OK;
}

static int cmdEnv(int, char **)
{
    char *block = GetEnvironmentStringsA();
    // The block is a row of terminated strings closed by an empty one, so each step goes past one
    // string and its terminator.
    for (const char *p = block; p && *p; p += strlen(p) + 1)
        printEscapedField("env", p, strlen(p));
    if (block)
        FreeEnvironmentStringsA(block);
    return RC_OK;
}

int main(int argc, char **argv)
{
    static const struct {
        const char *name;
        int (*run)(int, char **);
    } commands[] = {{"start", cmdStart},
                    {"dialog", cmdDialog},
                    {"windows", cmdWindows},
                    {"capture", cmdCapture},
                    {"reg", cmdReg},
                    {"setres", cmdSetres},
                    {"loadstring", cmdLoadString},
                    {"procs", cmdProcs},
                    {"killunder", cmdKillUnder},
                    {"args", cmdArgs},
                    {"env", cmdEnv}};
    // argc is tested as part of the loop condition, so without a command the loop does not run and
    // the usage line follows. A command receives just the arguments after its name, and its result
    // is the exit code.
    for (size_t i = 0; argc >= 2 && i < sizeof commands / sizeof commands[0]; i++) {
        if (strcmp(argv[1], commands[i].name) == 0)
            return commands[i].run(argc - 2, argv + 2);
    }
    return usage("start|dialog|windows|capture|reg|setres|loadstring|procs|killunder|args|env ...");
}
