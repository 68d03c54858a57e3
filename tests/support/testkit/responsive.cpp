// How a program's windows answer and reach the screen: ping (a sent message
// and how long its answer took), cover (another window over one for a
// while), screenchange (when an area of a window first looks different on
// screen), watchfolder (a change notification held, as a file manager does).
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "kit_output.h"
#include "kit_windows.h"
#include "tool_win.h"

// Backs the commands that watch or disturb another program's window or folder, and gives the start
// command its report of when a window appears and is painted. The command functions parse their
// arguments first and answer a bad one with the usage text; after that they act and print their
// results as name=value fields. Windows are named by handle number, which windowArgument checks
// while parsing. Screen contents are judged by copying screen pixels into a memory bitmap and
// reading them directly, so whatever lies on top of the window is what gets compared.
static bool readBox(const char *s, RECT *box)
{
    long v[4];
    for (int i = 0; i < 4; i++) {
        char *end = NULL;
        if (!s)
            return false;
        // strtol leaves end at the first character it can't use: a comma must follow the first
        // three numbers and the end of the text the fourth. "10,20,110,70" gives a box 100 wide
        // and 50 high; "10,20,110" fails at the third number, where a comma is missing.
        v[i] = strtol(s, &end, 10);
        if (end == s || (i < 3 && *end != ',') || (i == 3 && *end))
            return false;
        s = end + 1;
    }
    SetRect(box, v[0], v[1], v[2], v[3]);
    // Empty and inverted boxes are refused here, so cmdScreenChange can rely on a positive width
    // and height.
    return box->right > box->left && box->bottom > box->top;
}

static HWND windowArgument(const char *value)
{
    unsigned long number = 0;
    if (!readNumber(value, &number))
        return NULL;
    // Going through ULONG_PTR widens the 32-bit number to pointer size before it becomes a handle.
    HWND hwnd = (HWND)(ULONG_PTR)number;
    // A handle whose window is gone gives NULL just as unreadable text does, so callers report
    // both as a usage error.
    return IsWindow(hwnd) ? hwnd : NULL;
}

// ping --hwnd H --timeout MS: answered=0|1 and ms=<time the call took>.
int cmdPing(int argc, char **argv)
{
    static const char syntax[] = "ping --hwnd H [--timeout MS]";
    HWND hwnd = NULL;
    unsigned long timeout = 500;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        // The value is consumed only if it parsed; otherwise the chain falls through to the usage
        // text.
        if (strcmp(argv[i], "--hwnd") == 0 && (hwnd = windowArgument(next)) != NULL)
            i++;
        else if (strcmp(argv[i], "--timeout") == 0 && readNumber(next, &timeout))
            i++;
        else
            return usage(syntax);
    }
    if (!hwnd)
        return usage(syntax);
    // Receives the window's own reply. WM_NULL is normally answered with 0, so only the call's
    // return value can tell an answer from a timeout.
    DWORD_PTR ignored = 0;
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    LRESULT answered = SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, timeout, &ignored);
    QueryPerformanceCounter(&after);
    // Multiplying before dividing keeps fractions of a second: 25,000 ticks at 10,000,000 per
    // second give 2 ms, the remainder being cut off.
    unsigned long ms =
        (unsigned long)((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart);
    printLine("answered=%d\tms=%lu", answered ? 1 : 0, ms);
    // An unanswered ping is still a successful command; the caller has to read answered=.
    return RC_OK;
}

static LRESULT CALLBACK coverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also validates the update region. Without it Windows would go on producing
        // WM_PAINT and the loop in pumpFor would hardly rest.
        HDC dc = BeginPaint(hwnd, &paint);
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &paint.rcPaint, magenta);
        DeleteObject(magenta);
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Waits for the given time while dispatching this thread's messages, so that the cover window can
// repaint; a plain Sleep would leave it unresponsive.
static void pumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 0x20, or 32 ms.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return;
        // Returns early when a message arrives, so the remaining time is worked out anew on each
        // pass.
        MsgWaitForMultipleObjects(0, NULL, FALSE, ms - elapsed, QS_ALLINPUT);
        MSG message;
        // The queue has to be emptied here, because the wait above wakes only for input that is
        // new since the queue was last looked at.
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
}

// cover --hwnd H --ms N: a topmost magenta window over H's area for N ms.
int cmdCover(int argc, char **argv)
{
    static const char syntax[] = "cover --hwnd H [--ms N]";
    HWND hwnd = NULL;
    unsigned long ms = 500;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--hwnd") == 0 && (hwnd = windowArgument(next)) != NULL)
            i++;
        else if (strcmp(argv[i], "--ms") == 0 && readNumber(next, &ms))
            i++;
        else
            return usage(syntax);
    }
    RECT r;
    // The rectangle is in screen coordinates and read once; the cover does not follow if H moves
    // later.
    if (!hwnd || !GetWindowRect(hwnd, &r))
        return usage(syntax);
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = coverProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "TestkitCover";
    RegisterClassA(&windowClass);
    // A WS_POPUP window has no frame or caption, so its painted area is the whole rectangle of H.
    HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName,
                                 "cover", WS_POPUP, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, NULL, NULL, windowClass.hInstance, NULL);
    if (!cover)
        return failure("CreateWindowEx");
    // Shows the cover without activating it, so the active window stays the same.
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    // Sends the first WM_PAINT at once instead of leaving it to the message loop.
    UpdateWindow(cover);
    pumpFor(ms);
    DestroyWindow(cover);
    printLine("covered=1");
    return RC_OK;
}

// The box of the window's area (window coordinates) as the screen shows it.
static bool grabBox(HDC screen, HDC memory, const RECT *window, const RECT *box)
{
    // The box counts from the window's top left corner: with the window at x 300 and the box at
    // 10, copying starts at screen x 310.
    return BitBlt(memory, 0, 0, box->right - box->left, box->bottom - box->top, screen,
                  window->left + box->left, window->top + box->top, SRCCOPY) != 0;
}

// screenchange --hwnd H --box L,T,R,B --timeout MS: changed_at=<file time>
// of the first look at the box that differs from the first, or unchanged.
int cmdScreenChange(int argc, char **argv)
{
    static const char syntax[] = "screenchange --hwnd H --box L,T,R,B [--timeout MS]";
    HWND hwnd = NULL;
    RECT box;
    bool haveBox = false;
    unsigned long timeout = 5000;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--hwnd") == 0 && (hwnd = windowArgument(next)) != NULL)
            i++;
        else if (strcmp(argv[i], "--box") == 0 && (haveBox = readBox(next, &box)))
            i++;
        else if (strcmp(argv[i], "--timeout") == 0 && readNumber(next, &timeout))
            i++;
        else
            return usage(syntax);
    }
    RECT window;
    if (!hwnd || !haveBox || !GetWindowRect(hwnd, &window))
        return usage(syntax);
    LONG width = box.right - box.left, height = box.bottom - box.top;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP dib = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    // Rows of a 24-bit bitmap are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and
    // takes 16.
    DWORD size = (DWORD)((width * 3 + 3) & ~3) * (DWORD)height;
    unsigned char *first = (unsigned char *)allocBytes(size);
    if (!dib || !first)
        return failure("screenchange");
    HGDIOBJ old = SelectObject(memory, dib);
    grabBox(screen, memory, &window, &box);
    // GDI may batch its drawing calls, so they must be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    memcpy(first, bits, size);
    DWORD start = GetTickCount();
    bool changed = false;
    // With a timeout of 0 the loop never runs and the answer is "unchanged".
    while (!changed && GetTickCount() - start < timeout) {
        Sleep(1);
        grabBox(screen, memory, &window, &box);
        GdiFlush();
        changed = memcmp(first, bits, size) != 0;
    }
    // Taken before any printing or clean-up, so that their cost does not enter the reported time.
    unsigned long long at = nowFileTime();
    if (changed)
        printLine("changed_at=%llu", at);
    else
        printLine("unchanged");
    // A bitmap cannot be deleted properly while it is selected into a device context, so the old
    // one goes back first.
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    freeBytes(first);
    return changed ? RC_OK : RC_NOT_FOUND;
}

// watchfolder --dir D --ms N: holds a change notification on D for N ms.
int cmdWatchFolder(int argc, char **argv)
{
    static const char syntax[] = "watchfolder --dir D [--ms N]";
    const char *dir = NULL;
    unsigned long ms = 60000;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--dir") == 0 && next)
            dir = argv[++i];
        else if (strcmp(argv[i], "--ms") == 0 && readNumber(next, &ms))
            i++;
        else
            return usage(syntax);
    }
    if (!dir)
        return usage(syntax);
    // Nothing ever waits on this handle; keeping it open is the whole effect. FALSE leaves
    // subfolders out.
    HANDLE change = FindFirstChangeNotificationA(dir, FALSE, FILE_NOTIFY_CHANGE_SIZE);
    if (change == INVALID_HANDLE_VALUE)
        return failure("FindFirstChangeNotification");
    printLine("watching=1");
    Sleep(ms);
    FindCloseChangeNotification(change);
    return RC_OK;
}

// post --hwnd H --message N: posts message N (WM_CLOSE is 16) to H.
int cmdPost(int argc, char **argv)
{
    static const char syntax[] = "post --hwnd H --message N";
    HWND hwnd = NULL;
    unsigned long message = 0;
    // Message 0 is a valid number to post, so the value itself cannot show whether --message was
    // given.
    bool haveMessage = false;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--hwnd") == 0 && (hwnd = windowArgument(next)) != NULL)
            i++;
        else if (strcmp(argv[i], "--message") == 0 && (haveMessage = readNumber(next, &message)))
            i++;
        else
            return usage(syntax);
    }
    if (!hwnd || !haveMessage)
        return usage(syntax);
    // Returns once the message is queued; posted=1 does not mean that the window has handled it.
    if (!PostMessageA(hwnd, (UINT)message, 0, 0))
        return failure("PostMessage");
    printLine("posted=1");
    return RC_OK;
}

// True when the window's area on screen holds more than one colour: an
// unpainted window shows as one even rectangle.
static bool looksPainted(HWND hwnd)
{
    RECT r;
    if (!GetWindowRect(hwnd, &r) || r.right <= r.left || r.bottom <= r.top)
        return false;
    LONG width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel is one DWORD and rows need no padding, so the image can be read below as
    // one flat array of width * height pixels.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP dib = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    bool painted = false;
    if (dib) {
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        GdiFlush();
        const DWORD *pixels = (const DWORD *)bits;
        // Compares with the first pixel and stops at the first difference. The mask drops the top
        // byte, which carries no colour in this format.
        for (LONG i = 1; i < width * height && !painted; i++)
            painted = (pixels[i] & 0xFFFFFF) != (pixels[0] & 0xFFFFFF);
        SelectObject(memory, old);
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return painted;
}

// Works in two phases that share one deadline: find the window, then wait until it looks painted.
// Either line may be missing from the output, as the function returns nothing and simply stops
// when time runs out, the process ends before a window is found, or the window closes.
void reportWindowShown(DWORD pid, HANDLE process, const char *className, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    WindowFilter filter = {pid, className, true, NULL};
    HWND found = NULL;
    // A zero wait on the process handle only asks for its state: WAIT_TIMEOUT means it is still
    // running.
    while (!found && GetTickCount() - start < timeoutMs &&
           WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        filter.found = NULL;
        found = waitForWindow(&filter, process, 0);
        if (!found)
            Sleep(1);
    }
    if (!found)
        return;
    printLine("visible_at=%llu", nowFileTime());
    while (GetTickCount() - start < timeoutMs && IsWindow(found)) {
        if (looksPainted(found)) {
            printLine("painted_at=%llu", nowFileTime());
            return;
        }
        Sleep(1);
    }
}
