// Writing to standard error.
#include <windows.h>

#include "base/console_output.h"

void writeToStandardError(const char *text)
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    for (const char *line = text; *line;) {
        const char *end = line;
        while (*end && *end != '\n')
            end++;
        WriteFile(error, line, (DWORD)(end - line), &written, 0);
        WriteFile(error, "\r\n", 2, &written, 0);
        line = *end ? end + 1 : end;
    }
}
