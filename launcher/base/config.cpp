#include "base/config.h"

#include "base/config_text.h"
#include "base/report.h"
#include "base/text.h"
#include "config_table.h"

HINSTANCE launcherInstance;

int readTextItem(UINT id, char *buffer, int capacity)
{
    if (capacity <= 0)
        return 0;
    // With a capacity of 1 LoadStringA would store nothing at all.
    buffer[0] = 0;
    if (capacity == 1)
        return 0;
    int length = LoadStringA(launcherInstance, id, buffer, capacity);
    if (length < 0)
        length = 0;
    if (length > capacity - 1)
        length = capacity - 1;
    // A text that filled the buffer may have been cut inside a character.
    if (textIsUtf8() && length == capacity - 1)
        length = (int)utf8CutLength(buffer, (size_t)length);
    buffer[length] = 0;
    return length;
}

int itemByteLength(UINT id)
{
    // A zero-sized buffer asks for a read-only pointer to the stored text
    // and its length in UTF-16 units, whatever that length is.
    const WCHAR *text = 0;
    int units = LoadStringW(launcherInstance, id, (LPWSTR)&text, 0);
    if (units <= 0 || !text)
        return 0;
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, units, 0, 0, 0, 0);
    return bytes > 0 ? bytes : 0;
}

int itemCapacity(UINT id)
{
    for (const ConfigItemRow &row : configItemRows)
        if (row.id == id)
            return row.capacity;
    return PATH_CAPACITY;
}

int readWholeItem(UINT id, char *buffer, int capacity)
{
    int limit = itemCapacity(id);
    if (capacity < limit)
        limit = capacity;
    if (itemByteLength(id) > limit - 1)
        reportInternalError(ERROR_ITEM_TOO_LONG);
    return readTextItem(id, buffer, capacity);
}

int readNumberItem(UINT id)
{
    char text[PATH_CAPACITY];
    readTextItem(id, text, sizeof text);
    return parseNumber(text);
}

COLORREF readColorItem(UINT id)
{
    char text[PATH_CAPACITY];
    readTextItem(id, text, sizeof text);
    return parseColor(text);
}

// Wine's GetEnvironmentVariableA ends a value at its length in UTF-16 units,
// which cuts any UTF-8 text with more bytes than characters; with the UTF-8
// code page the value is read wide and converted here instead.
DWORD readEnvironmentVariable(const char *name, char *value, DWORD capacity)
{
    if (!textIsUtf8())
        return GetEnvironmentVariableA(name, value, capacity);
    WCHAR wideName[256];
    static const DWORD wideCapacity = 32768;
    WCHAR *wide = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, wideCapacity * sizeof(WCHAR));
    DWORD result = 0;
    if (!wide || !MultiByteToWideChar(CP_UTF8, 0, name, -1, wideName, 256))
        goto cleanup;
    {
        DWORD units = GetEnvironmentVariableW(wideName, wide, wideCapacity);
        if (units == 0 || units >= wideCapacity)
            goto cleanup;
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, (int)units, 0, 0, 0, 0);
        if (bytes <= 0)
            goto cleanup;
        if ((DWORD)bytes >= capacity) {
            result = (DWORD)bytes + 1;
            goto cleanup;
        }
        WideCharToMultiByte(CP_UTF8, 0, wide, (int)units, value, bytes, 0, 0);
        value[bytes] = 0;
        result = (DWORD)bytes;
    }
cleanup:
    if (wide)
        HeapFree(GetProcessHeap(), 0, wide);
    return result;
}
