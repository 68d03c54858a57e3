// The Win32 helpers of tool_win.h.
#include "tool_win.h"

void *allocBytes(size_t n)
{
    return HeapAlloc(GetProcessHeap(), 0, n);
}

void freeBytes(void *p)
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}

static char *readOpenFile(HANDLE f, size_t *length);

char *readWholeFile(const char *path, size_t *length)
{
    return readOpenFile(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                    OPEN_EXISTING, 0, NULL),
                        length);
}

HANDLE createFileUtf8(const char *path, DWORD access, DWORD share, DWORD disposition)
{
    WCHAR wide[32768];
    if (!MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 32768))
        return INVALID_HANDLE_VALUE;
    return CreateFileW(wide, access, share, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

char *readWholeFileUtf8(const char *path, size_t *length)
{
    return readOpenFile(
        createFileUtf8(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING),
        length);
}

static char *readOpenFile(HANDLE f, size_t *length)
{
    if (f == INVALID_HANDLE_VALUE)
        return NULL;
    DWORD size = GetFileSize(f, NULL);
    char *data = size == INVALID_FILE_SIZE ? NULL : (char *)allocBytes((size_t)size + 1);
    DWORD got = 0;
    if (data && !ReadFile(f, data, size, &got, NULL))
        got = 0;
    CloseHandle(f);
    if (!data)
        return NULL;
    data[got] = 0;
    *length = got;
    return data;
}

unsigned long long fileTimeValue(const FILETIME &ft)
{
    return ((unsigned long long)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

unsigned long long nowFileTime()
{
    // Looked up at run time: older systems lack the precise clock.
    typedef VOID(WINAPI * PreciseFn)(LPFILETIME);
    PreciseFn precise = (PreciseFn)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                          "GetSystemTimePreciseAsFileTime");
    FILETIME ft;
    if (precise)
        precise(&ft);
    else
        GetSystemTimeAsFileTime(&ft);
    return fileTimeValue(ft);
}
