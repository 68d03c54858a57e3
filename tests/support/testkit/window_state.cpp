// window: the state of one top-level window as a user sees it (minimised,
// in front), optionally after a show command sent to it from outside, as
// the taskbar would.
#include <windows.h>

#include <string.h>

#include "kit_output.h"

// A show command sent to another process's window takes effect when that
// process next pumps its messages.
static bool waitForIconic(HWND hwnd, bool iconic, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while ((IsIconic(hwnd) != FALSE) != iconic) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

int cmdWindowState(int argc, char **argv)
{
    unsigned long hwndValue = 0, show = 0;
    bool showGiven = false;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--hwnd") == 0 && readNumber(next, &hwndValue))
            i++;
        else if (strcmp(argv[i], "--show") == 0 && readNumber(next, &show)) {
            showGiven = true;
            i++;
        } else
            return usage("window --hwnd H [--show N]");
    }
    HWND hwnd = (HWND)(ULONG_PTR)hwndValue;
    if (!IsWindow(hwnd))
        return usage("window: no such window");
    if (showGiven) {
        ShowWindowAsync(hwnd, (int)show);
        bool minimising =
            show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE;
        waitForIconic(hwnd, minimising, 5000);
    }
    printLine("iconic=%d\tforeground=%d\tvisible=%d", IsIconic(hwnd) ? 1 : 0,
              GetForegroundWindow() == hwnd ? 1 : 0, IsWindowVisible(hwnd) ? 1 : 0);
    return RC_OK;
}
