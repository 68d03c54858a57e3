// The benchmark's yardstick for the splash: shows a bitmap file in a popup
// window of its size, centred, painted as soon as it is shown, and ends after
// the given milliseconds. Whatever a splash needs beyond this is the
// launcher's own cost.
//   barewindow.exe <milliseconds> <file.bmp>
#include <windows.h>

#include <stdlib.h>

static const char className[] = "BareWindow";
static HBITMAP picture;
static int width, height;

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, picture);
        BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int showCommand)
{
    char *rest = 0;
    DWORD lifetime = strtoul(arguments, &rest, 10);
    while (*rest == ' ')
        rest++;
    picture = (HBITMAP)LoadImageA(0, rest, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    BITMAP info;
    if (!picture || !GetObjectA(picture, sizeof info, &info))
        return 2;
    width = info.bmWidth;
    height = info.bmHeight;

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(0, IDC_ARROW);
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    HWND window = CreateWindowExA(
        0, className, "bare", WS_POPUP, (desktop.right - desktop.left - width) / 2,
        (desktop.bottom - desktop.top - height) / 2, width, height, 0, 0, instance, 0);
    if (!window)
        return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    DWORD started = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - started;
        if (elapsed >= lifetime)
            return 0;
        MsgWaitForMultipleObjects(0, 0, FALSE, lifetime - elapsed, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
}
