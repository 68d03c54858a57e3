// The splash window: its picture, its two lines of text and its painting.
#include "splash/splash.h"

#include "base/config.h"
#include "base/text.h"
#include "base/waiting.h"
#include "resource_ids.h"
#include "splash/splash_rules.h"

#include <string.h>

static const char splashClassName[] = "StrixSplashScreen";

static struct {
    bool created;
    HWND window;
    int width, height;
    char statusLine[PATH_CAPACITY];
    char versionLine[PATH_CAPACITY];
    COLORREF statusColor, versionColor;
    int statusX, statusY;
    int versionX, versionY;
    HFONT statusFont, versionFont;
} splashState;

// Font sizes are given in points, a 72nd of an inch.
static const int POINTS_PER_INCH = 72;

static HFONT createItemFont(HDC dc, UINT sizeItem, UINT weightItem, UINT faceItem)
{
    LOGFONTA font = {};
    font.lfHeight =
        -MulDiv(readNumberItem(sizeItem), GetDeviceCaps(dc, LOGPIXELSY), POINTS_PER_INCH);
    font.lfWeight = readNumberItem(weightItem);
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    readTextItem(faceItem, font.lfFaceName, sizeof font.lfFaceName);
    return CreateFontIndirectA(&font);
}

static void createSplashFonts(HDC dc)
{
    if (splashState.statusFont)
        return;
    splashState.statusFont =
        createItemFont(dc, ITEM_STATUS_FONT_SIZE, ITEM_STATUS_FONT_WEIGHT, ITEM_STATUS_FONT_NAME);
    splashState.versionFont = createItemFont(dc, ITEM_VERSION_FONT_SIZE, ITEM_VERSION_FONT_WEIGHT,
                                             ITEM_VERSION_FONT_NAME);
}

// Builds the whole picture off screen and copies it in one go, so a new
// status line never flickers or leaves traces of the old one.
static void paintSplash()
{
    PAINTSTRUCT paint;
    HWND window = splashState.window;
    int width = splashState.width, height = splashState.height;
    HDC dc = BeginPaint(window, &paint);
    createSplashFonts(dc);

    HDC offscreen = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previousCanvas = SelectObject(offscreen, canvas);
    RECT all = {0, 0, width, height};
    FillRect(offscreen, &all, (HBRUSH)GetStockObject(LTGRAY_BRUSH));

    // The image is loaded for each paint and released at once, so only the
    // fonts are held between paints.
    HDC imageDc = CreateCompatibleDC(dc);
    HBITMAP image = (HBITMAP)LoadImageA(launcherInstance, SPLASH_BITMAP_NAME, IMAGE_BITMAP, 0, 0,
                                        LR_DEFAULTCOLOR);
    HGDIOBJ previousImage = SelectObject(imageDc, image);
    BitBlt(offscreen, 0, 0, width, height, imageDc, 0, 0, SRCCOPY);
    SelectObject(imageDc, previousImage);
    DeleteObject(image);
    DeleteDC(imageDc);

    int previousMode = SetBkMode(offscreen, TRANSPARENT);
    COLORREF previousColor = SetTextColor(offscreen, splashState.statusColor);
    HGDIOBJ previousFont = SelectObject(offscreen, splashState.statusFont);
    TextOutA(offscreen, splashState.statusX, splashState.statusY, splashState.statusLine,
             (int)strlen(splashState.statusLine));
    SelectObject(offscreen, splashState.versionFont);
    SetTextColor(offscreen, splashState.versionColor);
    TextOutA(offscreen, splashState.versionX, splashState.versionY, splashState.versionLine,
             (int)strlen(splashState.versionLine));
    SelectObject(offscreen, previousFont);
    SetBkMode(offscreen, previousMode);
    SetTextColor(offscreen, previousColor);

    BitBlt(dc, 0, 0, width, height, offscreen, 0, 0, SRCCOPY);
    SelectObject(offscreen, previousCanvas);
    DeleteObject(canvas);
    DeleteDC(offscreen);
    EndPaint(window, &paint);
}

static LRESULT CALLBACK splashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paintSplash();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static void createSplashWindow()
{
    readTextItem(ITEM_STATUS_TEXT, splashState.statusLine, sizeof splashState.statusLine);
    readTextItem(ITEM_VERSION_TEXT, splashState.versionLine, sizeof splashState.versionLine);
    splashState.statusColor = readColorItem(ITEM_STATUS_TEXT_COLOR);
    splashState.versionColor = readColorItem(ITEM_VERSION_TEXT_COLOR);
    char title[PATH_CAPACITY];
    readTextItem(ITEM_APP_NAME, title, sizeof title);
    splashState.width = readNumberItem(ITEM_SPLASH_WIDTH);
    splashState.height = readNumberItem(ITEM_SPLASH_HEIGHT);
    splashState.statusX = readNumberItem(ITEM_STATUS_TEXT_X);
    splashState.statusY = readNumberItem(ITEM_STATUS_TEXT_Y);
    splashState.versionX = readNumberItem(ITEM_VERSION_TEXT_X);
    splashState.versionY = readNumberItem(ITEM_VERSION_TEXT_Y);

    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = splashWindowProc;
    windowClass.hInstance = launcherInstance;
    windowClass.hIcon = LoadIconA(launcherInstance, SPLASH_ICON_NAME);
    windowClass.hCursor = LoadCursorA(0, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = splashClassName;
    RegisterClassA(&windowClass);

    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    int x = centredOrigin(desktop.right - desktop.left, splashState.width);
    int y = centredOrigin(desktop.bottom - desktop.top, splashState.height);
    splashState.window =
        CreateWindowExA(0, splashClassName, title, WS_POPUP, x, y, splashState.width,
                        splashState.height, 0, 0, launcherInstance, 0);
    splashState.statusFont = 0;
    splashState.created = true;
}

void showSplashWindow(int showCommand)
{
    if (showCommand == SW_HIDE) {
        if (splashState.created)
            ShowWindow(splashState.window, SW_HIDE);
        return;
    }
    if (!splashState.created)
        createSplashWindow();
    ShowWindow(splashState.window, showCommand);
    if (readFlagItem(ITEM_SPLASH_TOPMOST))
        SetWindowPos(splashState.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Painted now rather than by the message loop, which only runs once the
    // runtime has been found and started: until then a shown window would
    // stay an empty rectangle. What the show queued is answered too, which
    // also brings the picture to the screen.
    UpdateWindow(splashState.window);
    answerPendingMessages();
}

void setSplashStatus(const char *text)
{
    if (!splashState.created)
        return;
    // A longer status text is cut to the line's capacity.
    copyText(splashState.statusLine, sizeof splashState.statusLine, text);
    InvalidateRect(splashState.window, 0, FALSE);
    UpdateWindow(splashState.window);
}
