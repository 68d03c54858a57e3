// Environment variables, read wide where the narrow call would cut them.
#include "base/environment.h"

#include "base/text.h"

// The longest value the system keeps, in UTF-16 units with the terminator.
static const DWORD LONGEST_VALUE_UNITS = 32768;
// A longer name is read as unset: the launcher's own names and those of its
// configuration are far shorter.
enum { LONGEST_NAME_UNITS = 256 };

// Wine's GetEnvironmentVariableA ends a value at its length in UTF-16 units,
// which cuts any UTF-8 text with more bytes than characters; with the UTF-8
// code page the value is read wide and converted here instead.
DWORD readEnvironmentVariable(const char *name, char *value, DWORD capacity)
{
    if (!textIsUtf8())
        return GetEnvironmentVariableA(name, value, capacity);
    WCHAR wideName[LONGEST_NAME_UNITS];
    WCHAR *wide = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, LONGEST_VALUE_UNITS * sizeof(WCHAR));
    DWORD result = 0;
    if (!wide || !MultiByteToWideChar(CP_UTF8, 0, name, -1, wideName, LONGEST_NAME_UNITS))
        goto cleanup;
    {
        DWORD units = GetEnvironmentVariableW(wideName, wide, LONGEST_VALUE_UNITS);
        if (units == 0 || units >= LONGEST_VALUE_UNITS)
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
