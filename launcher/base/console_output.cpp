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
        // Each line ends in CR LF once: a log written on Windows has them
        // already.
        size_t length = (size_t)(end - line);
        if (length > 0 && line[length - 1] == '\r')
            length--;
        WriteFile(error, line, (DWORD)length, &written, 0);
        WriteFile(error, "\r\n", 2, &written, 0);
        line = *end ? end + 1 : end;
    }
}
