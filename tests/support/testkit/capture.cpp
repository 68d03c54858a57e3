// capture: a window's screen area as a 24-bit BMP.
#include <windows.h>

#include <string.h>

#include "kit_output.h"

// Copies the rectangle a window covers on the screen into a 24-bit bitmap in memory and saves it
// as a BMP file. The pixels come from the screen first; when they all look alike and the caller
// allows it, the window is asked to paint itself into the same bitmap instead. The bitmap in
// memory already has the row order and padding of the file, so its bytes are written unchanged
// after the two headers. The printed method tells which source was used.
static bool writeBmp(const char *path, const void *bits, LONG width, LONG height, DWORD imageSize)
{
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    memset(&fh, 0, sizeof fh);
    memset(&ih, 0, sizeof ih);
    fh.bfType = 0x4d42;
    // The pixels follow the headers directly, at offset 14 + 40 = 54, as a 24-bit image needs no
    // colour table.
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
    bool ok = WriteFile(f, &fh, sizeof fh, &w1, NULL) && WriteFile(f, &ih, sizeof ih, &w2, NULL) &&
              WriteFile(f, bits, imageSize, &w3, NULL) && w3 == imageSize;
    CloseHandle(f);
    return ok;
}

// Compares each byte with the one at the same position modulo 3 among the first three; an area
// that is black throughout passes, row padding included.
static bool allSame(const unsigned char *bits, DWORD size)
{
    for (DWORD i = 3; i < size; i++) {
        if (bits[i] != bits[i % 3])
            return false;
    }
    return true;
}

int cmdCapture(int argc, char **argv)
{
    unsigned long hwndValue = 0;
    const char *outPath = NULL;
    // Only what the screen shows: without it an empty area is taken from the
    // window's own painting, which waits for its thread.
    bool screenOnly = false;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--hwnd") == 0 && readNumber(next, &hwndValue))
            i++;
        else if (strcmp(argv[i], "--out") == 0 && next)
            outPath = argv[++i];
        else if (strcmp(argv[i], "--screen-only") == 0)
            screenOnly = true;
        else
            return usage("capture --hwnd H --out FILE.bmp [--screen-only]");
    }
    HWND hwnd = (HWND)(ULONG_PTR)hwndValue;
    RECT r;
    if (!outPath || !IsWindow(hwnd) || !GetWindowRect(hwnd, &r))
        return usage("capture --hwnd H --out FILE.bmp (no such window)");
    LONG width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return failure("empty-window");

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
    // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes (15 + 3)
    // & ~3 = 16.
    DWORD imageSize = (DWORD)((width * 3 + 3) & ~3) * (DWORD)height;
    if (!dib)
        goto cleanup;
    old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    // GDI may queue drawing calls; the flush completes them before the bits are read directly.
    GdiFlush();
    if (!screenOnly && allSame((const unsigned char *)bits, imageSize)) {
        PrintWindow(hwnd, memory, 0);
        GdiFlush();
        method = "print";
    }
    if (!writeBmp(outPath, bits, width, height, imageSize))
        goto cleanup;
    printLine("width=%ld\theight=%ld\tmethod=%s", width, height, method);
    result = RC_OK;
cleanup:
    // Reported before the clean-up calls, which could change the last error it prints.
    if (result != RC_OK)
        failure("capture");
    // A bitmap must not be deleted while it is selected into a device context.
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
