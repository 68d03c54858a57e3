// The splash window: its picture, its two lines of text, its scale and its painting.
#include "splash/splash.h"

#include "base/config.h"
#include "base/system_dll.h"
#include "base/text.h"
#include "base/waiting.h"
#include "resource_ids.h"
#include "splash/image_rules.h"
#include "splash/scale_rules.h"
#include "splash/splash_rules.h"

#include <stdlib.h>
#include <string.h>

static const char splashClassName[] = "StrixSplashScreen";

// The bitmap of each scale of splashScalePercents; the kit writes them.
static const char *const splashBitmapNames[SPLASH_SCALE_COUNT] = {
    SPLASH_BITMAP_NAME,     SPLASH_BITMAP_125_NAME, SPLASH_BITMAP_150_NAME, SPLASH_BITMAP_175_NAME,
    SPLASH_BITMAP_200_NAME, SPLASH_BITMAP_250_NAME, SPLASH_BITMAP_300_NAME,
};

// Not in the Windows 7 headers the launcher builds against.
enum {
    DPI_CHANGED_MESSAGE = 0x02E0,     // WM_DPICHANGED
    EFFECTIVE_DPI = 0,                // MDT_EFFECTIVE_DPI
    MANIFEST_RESOURCE_TYPE = 24,      // RT_MANIFEST
    PROCESS_MANIFEST_RESOURCE_ID = 1, // CREATEPROCESS_MANIFEST_RESOURCE_ID
};
static const HANDLE PER_MONITOR_AWARE_V2_CONTEXT = (HANDLE)(LONG_PTR)-4;
static const int OPAQUE_ALPHA = 255;
// A pixel of an image with alpha: blue, green, red, alpha.
static const size_t BGRA_BYTES = 4;
static const COLORREF FULL_COVERAGE = RGB(255, 255, 255);

typedef HRESULT(WINAPI *GetDpiForMonitorFunction)(HMONITOR, int, UINT *, UINT *);
typedef UINT(WINAPI *GetDpiForWindowFunction)(HWND);
typedef HANDLE(WINAPI *SetThreadDpiAwarenessContextFunction)(HANDLE);

static struct {
    bool created;
    HWND window;
    char statusLine[PATH_CAPACITY];
    char versionLine[PATH_CAPACITY];
    COLORREF statusColor, versionColor;
    HFONT statusFont, versionFont;
    // What the manifest declares, the configuration at 100 %, the bitmaps
    // the build carries, and all of it at the current scale.
    SplashDpiDeclaration declared;
    SplashLayout layout;
    unsigned available;
    SplashGeometry geometry;
    // The current bitmap has per-pixel alpha: the window is layered and
    // drawn by UpdateLayeredWindow, never painted.
    bool layered;
    // A close hides the window instead of destroying it.
    bool closeHides;
} splashState;

static SplashDpiDeclaration readDpiDeclaration()
{
    HRSRC found = FindResourceA(launcherInstance, MAKEINTRESOURCEA(PROCESS_MANIFEST_RESOURCE_ID),
                                MAKEINTRESOURCEA(MANIFEST_RESOURCE_TYPE));
    HGLOBAL loaded = found ? LoadResource(launcherInstance, found) : 0;
    const char *text = loaded ? (const char *)LockResource(loaded) : 0;
    if (!text)
        return SPLASH_DPI_UNDECLARED;
    return splashDpiDeclarationOf(text, SizeofResource(launcherInstance, found));
}

// The scale the splash starts at: a system-aware process sees the system's
// resolution in the screen's device context; a per-monitor one asks for
// the primary monitor's, where the splash is centred (Windows 8.1 and
// later; before, the system's is the only one).
static int startingDpi()
{
    if (splashState.declared == SPLASH_DPI_PER_MONITOR) {
        GetDpiForMonitorFunction getDpi =
            systemFunctionAs<GetDpiForMonitorFunction>("shcore.dll", "GetDpiForMonitor");
        POINT origin = {0, 0};
        UINT x = 0, y = 0;
        if (getDpi &&
            getDpi(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), EFFECTIVE_DPI, &x, &y) ==
                S_OK &&
            x > 0)
            return (int)x;
    }
    HDC screen = GetDC(0);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(0, screen);
    return dpi > 0 ? dpi : SPLASH_BASE_DPI;
}

static const unsigned char *bitmapResource(int index, size_t *length)
{
    HRSRC found = FindResourceA(launcherInstance, splashBitmapNames[index], RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(launcherInstance, found) : 0;
    const unsigned char *data = loaded ? (const unsigned char *)LockResource(loaded) : 0;
    *length = data ? SizeofResource(launcherInstance, found) : 0;
    return data;
}

static HFONT createItemFont(int height, UINT weightItem, UINT faceItem)
{
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = readNumberItem(weightItem);
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    // Drawn into an image with alpha, text is blended by its coverage, which
    // sub-pixel smoothing would colour.
    if (splashState.layered)
        font.lfQuality = ANTIALIASED_QUALITY;
    readTextItem(faceItem, font.lfFaceName, sizeof font.lfFaceName);
    return CreateFontIndirectA(&font);
}

static void deleteSplashFonts()
{
    if (splashState.statusFont)
        DeleteObject(splashState.statusFont);
    if (splashState.versionFont)
        DeleteObject(splashState.versionFont);
    splashState.statusFont = splashState.versionFont = 0;
}

// Takes geometry as the current one: the kind of its bitmap and the fonts
// of its scale.
static void applyGeometry(const SplashGeometry &geometry)
{
    splashState.geometry = geometry;
    size_t length = 0;
    const unsigned char *resource = bitmapResource(geometry.bitmap.index, &length);
    int width, height;
    size_t pixelsAt;
    splashState.layered = resource && splashPixelsOf(resource, length, &width, &height,
                                                     &pixelsAt) == SPLASH_PIXELS_ALPHA;
    deleteSplashFonts();
    splashState.statusFont =
        createItemFont(geometry.statusFontHeight, ITEM_STATUS_FONT_WEIGHT, ITEM_STATUS_FONT_NAME);
    splashState.versionFont = createItemFont(geometry.versionFontHeight, ITEM_VERSION_FONT_WEIGHT,
                                             ITEM_VERSION_FONT_NAME);
}

// Draws one line of text in colour at its place.
static void drawLine(HDC dc, HFONT font, COLORREF colour, int x, int y, const char *text)
{
    HGDIOBJ previousFont = SelectObject(dc, font);
    COLORREF previousColour = SetTextColor(dc, colour);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, text, (int)strlen(text));
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
    SelectObject(dc, previousFont);
}

// The picture of an opaque bitmap: 1:1 when it is the one made for the
// scale (or there is no declaration), else stretched with HALFTONE, which
// averages rather than dropping rows and columns.
static void drawOpaqueBitmap(HDC target, HDC reference)
{
    const SplashGeometry &g = splashState.geometry;
    // The kit's bitmaps are drawn from the resource's own bytes, which saves
    // GDI a copy of the picture; any other form is loaded by GDI.
    size_t length = 0, pixelsAt = 0;
    const unsigned char *resource = bitmapResource(g.bitmap.index, &length);
    int width = 0, height = 0;
    int rows = 0;
    bool direct = resource && plainBitmapPixels(resource, length, &width, &height, &pixelsAt);
    if (direct) {
        rows = height < 0 ? -height : height;
        // 1:1 the window shows the picture's top left; a window larger than
        // the picture is left to GDI's own copy, as it always was.
        direct = !g.bitmap.exact || (g.width <= width && g.height <= rows);
    }
    if (direct) {
        const BITMAPINFO *format = (const BITMAPINFO *)resource;
        const unsigned char *pixels = resource + pixelsAt;
        if (g.bitmap.exact) {
            // A bottom-up picture counts its rows from the bottom.
            int top = height < 0 ? 0 : rows - g.height;
            StretchDIBits(target, 0, 0, g.width, g.height, 0, top, g.width, g.height, pixels,
                          format, DIB_RGB_COLORS, SRCCOPY);
            return;
        }
        int previousMode = SetStretchBltMode(target, HALFTONE);
        POINT previousOrigin;
        SetBrushOrgEx(target, 0, 0, &previousOrigin);
        StretchDIBits(target, 0, 0, g.width, g.height, 0, 0, width, rows, pixels, format,
                      DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(target, previousMode);
        SetBrushOrgEx(target, previousOrigin.x, previousOrigin.y, 0);
        return;
    }
    // The image is loaded for each paint and released at once, so only the
    // fonts are held between paints.
    HDC imageDc = CreateCompatibleDC(reference);
    HBITMAP image = (HBITMAP)LoadImageA(launcherInstance, splashBitmapNames[g.bitmap.index],
                                        IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    HGDIOBJ previousImage = SelectObject(imageDc, image);
    BITMAP size = {};
    if (g.bitmap.exact || !image || !GetObjectA(image, sizeof size, &size)) {
        BitBlt(target, 0, 0, g.width, g.height, imageDc, 0, 0, SRCCOPY);
    } else {
        int previousMode = SetStretchBltMode(target, HALFTONE);
        POINT previousOrigin;
        SetBrushOrgEx(target, 0, 0, &previousOrigin);
        StretchBlt(target, 0, 0, g.width, g.height, imageDc, 0, 0, size.bmWidth, size.bmHeight,
                   SRCCOPY);
        SetStretchBltMode(target, previousMode);
        SetBrushOrgEx(target, previousOrigin.x, previousOrigin.y, 0);
    }
    SelectObject(imageDc, previousImage);
    DeleteObject(image);
    DeleteDC(imageDc);
}

// Builds the whole picture off screen and copies it in one go, so a new
// status line never flickers or leaves traces of the old one.
static void paintSplash()
{
    PAINTSTRUCT paint;
    HWND window = splashState.window;
    HDC dc = BeginPaint(window, &paint);
    if (splashState.layered) {
        EndPaint(window, &paint);
        return;
    }
    const SplashGeometry &g = splashState.geometry;
    HDC offscreen = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, g.width, g.height);
    HGDIOBJ previousCanvas = SelectObject(offscreen, canvas);
    RECT all = {0, 0, g.width, g.height};
    FillRect(offscreen, &all, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    drawOpaqueBitmap(offscreen, dc);
    drawLine(offscreen, splashState.statusFont, splashState.statusColor, g.statusX, g.statusY,
             splashState.statusLine);
    drawLine(offscreen, splashState.versionFont, splashState.versionColor, g.versionX, g.versionY,
             splashState.versionLine);
    BitBlt(dc, 0, 0, g.width, g.height, offscreen, 0, 0, SRCCOPY);
    SelectObject(offscreen, previousCanvas);
    DeleteObject(canvas);
    DeleteDC(offscreen);
    EndPaint(window, &paint);
}

// One line drawn into the premultiplied image: GDI draws it white on black
// into coverage, whose brightness says how much of each pixel it covers.
static void blendLine(HDC coverageDc, uint8_t *coverage, uint8_t *image, size_t pixels, HFONT font,
                      COLORREF colour, int x, int y, const char *text)
{
    memset(coverage, 0, pixels * BGRA_BYTES);
    drawLine(coverageDc, font, FULL_COVERAGE, x, y, text);
    GdiFlush();
    blendTextCoverage(image, coverage, pixels, GetRValue(colour), GetGValue(colour),
                      GetBValue(colour));
}

// The picture of a bitmap with alpha, with both lines, handed to the window
// as its whole content with per-pixel alpha. A scaled one is averaged by the
// launcher's own code: HALFTONE does not say what it does with alpha.
static void updateLayeredSplash()
{
    const SplashGeometry &g = splashState.geometry;
    size_t length = 0;
    const unsigned char *resource = bitmapResource(g.bitmap.index, &length);
    int sourceWidth = 0, sourceHeight = 0;
    size_t pixelsAt = 0;
    if (!resource || g.width <= 0 || g.height <= 0 ||
        splashPixelsOf(resource, length, &sourceWidth, &sourceHeight, &pixelsAt) !=
            SPLASH_PIXELS_ALPHA)
        return;
    int sourceRows = sourceHeight < 0 ? -sourceHeight : sourceHeight;
    const uint8_t *source = resource + pixelsAt;
    const size_t pixels = (size_t)g.width * (size_t)g.height;

    // Both images keep the resource's row order, so the scaling needs none.
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = g.width;
    format.bmiHeader.biHeight = sourceHeight < 0 ? -g.height : g.height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = BGRA_BYTES * 8;
    format.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    void *imageBits = 0, *coverageBits = 0;
    HBITMAP image = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &imageBits, 0, 0);
    HBITMAP coverage = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &coverageBits, 0, 0);
    bool drawn = false;
    if (memory && image && coverage) {
        if (sourceWidth == g.width && sourceRows == g.height) {
            memcpy(imageBits, source, pixels * BGRA_BYTES);
            drawn = true;
        } else {
            size_t workSize = splashScaleWorkSize(sourceRows, g.width);
            uint8_t *work = (uint8_t *)malloc(workSize);
            drawn =
                work && scalePremultiplied(source, sourceWidth, sourceRows, (uint8_t *)imageBits,
                                           g.width, g.height, work, workSize);
            free(work);
        }
    }
    if (drawn) {
        HGDIOBJ previous = SelectObject(memory, coverage);
        blendLine(memory, (uint8_t *)coverageBits, (uint8_t *)imageBits, pixels,
                  splashState.statusFont, splashState.statusColor, g.statusX, g.statusY,
                  splashState.statusLine);
        blendLine(memory, (uint8_t *)coverageBits, (uint8_t *)imageBits, pixels,
                  splashState.versionFont, splashState.versionColor, g.versionX, g.versionY,
                  splashState.versionLine);
        SelectObject(memory, image);
        RECT placed;
        GetWindowRect(splashState.window, &placed);
        POINT at = {placed.left, placed.top}, origin = {0, 0};
        SIZE size = {g.width, g.height};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, OPAQUE_ALPHA, AC_SRC_ALPHA};
        UpdateLayeredWindow(splashState.window, screen, &at, &size, memory, &origin, 0, &blend,
                            ULW_ALPHA);
        SelectObject(memory, previous);
    }
    if (coverage)
        DeleteObject(coverage);
    if (image)
        DeleteObject(image);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(0, screen);
}

// Brings the window's look up to date: its layered style, then its content.
static void redrawSplash()
{
    HWND window = splashState.window;
    LONG style = GetWindowLongA(window, GWL_EXSTYLE);
    LONG wanted = splashState.layered ? style | WS_EX_LAYERED : style & ~WS_EX_LAYERED;
    if (wanted != style)
        SetWindowLongA(window, GWL_EXSTYLE, wanted);
    if (splashState.layered) {
        updateLayeredSplash();
        return;
    }
    InvalidateRect(window, 0, FALSE);
    UpdateWindow(window);
}

// On a monitor of another scale: the rectangle the system suggests, and
// everything drawn again at the new scale.
static void changeDpi(WPARAM wParam, const RECT *suggested)
{
    const RECT &r = *suggested;
    SplashRect offered = {r.left, r.top, r.right, r.bottom}, placed;
    SplashGeometry geometry;
    if (splashState.declared != SPLASH_DPI_PER_MONITOR ||
        !splashDpiChange(splashState.layout, splashState.available, splashState.geometry.dpi,
                         (uint32_t)wParam, offered, &geometry, &placed))
        return;
    applyGeometry(geometry);
    SetWindowPos(splashState.window, 0, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
    redrawSplash();
}

static LRESULT CALLBACK splashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paintSplash();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case DPI_CHANGED_MESSAGE:
        changeDpi(wParam, (const RECT *)lParam);
        return 0;
    case WM_CLOSE:
        if (splashState.closeHides) {
            ShowWindow(window, SW_HIDE);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The layout at the starting scale. Without a declaration the splash is the
// plain bitmap 1:1 as it always was, its fonts at the screen's resolution.
static SplashGeometry startingGeometry()
{
    SplashLayout &layout = splashState.layout;
    layout.width = readNumberItem(ITEM_SPLASH_WIDTH);
    layout.height = readNumberItem(ITEM_SPLASH_HEIGHT);
    layout.statusX = readNumberItem(ITEM_STATUS_TEXT_X);
    layout.statusY = readNumberItem(ITEM_STATUS_TEXT_Y);
    layout.versionX = readNumberItem(ITEM_VERSION_TEXT_X);
    layout.versionY = readNumberItem(ITEM_VERSION_TEXT_Y);
    layout.statusPoints = readNumberItem(ITEM_STATUS_FONT_SIZE);
    layout.versionPoints = readNumberItem(ITEM_VERSION_FONT_SIZE);

    splashState.declared = readDpiDeclaration();
    int dpi = startingDpi();
    if (splashState.declared == SPLASH_DPI_UNDECLARED) {
        splashState.available = 1;
        SplashGeometry g = splashGeometryAt(layout, 1, SPLASH_BASE_DPI);
        g.statusFontHeight = fontHeightAtDpi(layout.statusPoints, dpi);
        g.versionFontHeight = fontHeightAtDpi(layout.versionPoints, dpi);
        return g;
    }
    splashState.available = 1;
    for (int i = 1; i < SPLASH_SCALE_COUNT; i++)
        if (FindResourceA(launcherInstance, splashBitmapNames[i], RT_BITMAP))
            splashState.available |= 1u << i;
    return splashGeometryAt(layout, splashState.available, dpi);
}

static void createSplashWindow()
{
    readTextItem(ITEM_STATUS_TEXT, splashState.statusLine, sizeof splashState.statusLine);
    readTextItem(ITEM_VERSION_TEXT, splashState.versionLine, sizeof splashState.versionLine);
    splashState.statusColor = readColorItem(ITEM_STATUS_TEXT_COLOR);
    splashState.versionColor = readColorItem(ITEM_VERSION_TEXT_COLOR);
    char title[PATH_CAPACITY];
    readTextItem(ITEM_APP_NAME, title, sizeof title);
    applyGeometry(startingGeometry());

    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = splashWindowProc;
    windowClass.hInstance = launcherInstance;
    windowClass.hIcon = LoadIconA(launcherInstance, SPLASH_ICON_NAME);
    windowClass.hCursor = LoadCursorA(0, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = splashClassName;
    RegisterClassA(&windowClass);

    // A window made in the per-monitor v2 context gets WM_DPICHANGED with the
    // rectangle for its new monitor, also where the process's own context
    // is another (Windows 10 before 1703 takes the manifest as per-monitor
    // v1; there the call fails and changes nothing).
    SetThreadDpiAwarenessContextFunction setContext = 0;
    HANDLE previousContext = 0;
    if (splashState.declared == SPLASH_DPI_PER_MONITOR) {
        setContext = systemFunctionAs<SetThreadDpiAwarenessContextFunction>(
            "user32.dll", "SetThreadDpiAwarenessContext");
        previousContext = setContext ? setContext(PER_MONITOR_AWARE_V2_CONTEXT) : 0;
    }

    const SplashGeometry &g = splashState.geometry;
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    int x = centredOrigin(desktop.right - desktop.left, g.width);
    int y = centredOrigin(desktop.bottom - desktop.top, g.height);
    splashState.window =
        CreateWindowExA(splashState.layered ? WS_EX_LAYERED : 0, splashClassName, title, WS_POPUP,
                        x, y, g.width, g.height, 0, 0, launcherInstance, 0);
    if (previousContext)
        setContext(previousContext);
    splashState.created = true;

    // The monitor the window is on has the last word (Windows 10 1607 and
    // later).
    GetDpiForWindowFunction windowDpi =
        splashState.declared == SPLASH_DPI_PER_MONITOR
            ? systemFunctionAs<GetDpiForWindowFunction>("user32.dll", "GetDpiForWindow")
            : 0;
    int dpi = windowDpi && splashState.window ? (int)windowDpi(splashState.window) : 0;
    if (dpi > 0 && dpi != g.dpi) {
        SplashGeometry again = splashGeometryAt(splashState.layout, splashState.available, dpi);
        applyGeometry(again);
        SetWindowPos(splashState.window, 0,
                     centredOrigin(desktop.right - desktop.left, again.width),
                     centredOrigin(desktop.bottom - desktop.top, again.height), again.width,
                     again.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (splashState.layered)
        redrawSplash();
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

void hideSplashWhenClosed()
{
    splashState.closeHides = true;
}

void setSplashStatus(const char *text)
{
    if (!splashState.created)
        return;
    // A longer status text is cut to the line's capacity.
    copyText(splashState.statusLine, sizeof splashState.statusLine, text);
    redrawSplash();
}
