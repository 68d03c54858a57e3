// Environment variables, read wide where the narrow call would cut them.
#include "base/environment.h"

#include <windows.h>

#include "base/text.h"

// The longest value the system keeps, in UTF-16 units with the terminator.
static const DWORD LONGEST_VALUE_UNITS = 32768;
// A longer name is read as unset: the launcher's own names and those of its
// configuration are far shorter.
enum { LONGEST_NAME_UNITS = 256 };
// A UTF-16 unit takes at most three bytes of UTF-8 (a pair of them four).
static const size_t MAX_BYTES_PER_UNIT = 3;

// Wine's GetEnvironmentVariableA ends a value at its length in UTF-16 units,
// which cuts any UTF-8 text with more bytes than characters; with the UTF-8
// code page the value is read wide and converted here instead.
size_t readEnvironmentVariable(const char *name, char *value, size_t capacity)
{
    // No value is longer than LONGEST_VALUE_UNITS, so a larger buffer is only
    // offered up to that.
    if (capacity > LONGEST_VALUE_UNITS * MAX_BYTES_PER_UNIT)
        capacity = LONGEST_VALUE_UNITS * MAX_BYTES_PER_UNIT;
    if (!textIsUtf8())
        return GetEnvironmentVariableA(name, value, (DWORD)capacity);
    WCHAR wideName[LONGEST_NAME_UNITS];
    WCHAR *wide = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, LONGEST_VALUE_UNITS * sizeof(WCHAR));
    size_t result = 0;
    if (!wide || !MultiByteToWideChar(CP_UTF8, 0, name, -1, wideName, LONGEST_NAME_UNITS))
        goto cleanup;
    {
        DWORD units = GetEnvironmentVariableW(wideName, wide, LONGEST_VALUE_UNITS);
        if (units == 0 || units >= LONGEST_VALUE_UNITS)
            goto cleanup;
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, (int)units, 0, 0, 0, 0);
        if (bytes <= 0)
            goto cleanup;
        if ((size_t)bytes >= capacity) {
            result = (size_t)bytes + 1;
            goto cleanup;
        }
        WideCharToMultiByte(CP_UTF8, 0, wide, (int)units, value, bytes, 0, 0);
        value[bytes] = 0;
        result = (size_t)bytes;
    }
cleanup:
    if (wide)
        HeapFree(GetProcessHeap(), 0, wide);
    return result;
}
