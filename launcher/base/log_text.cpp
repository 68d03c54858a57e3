// The log read whole into memory.
#include <windows.h>

#include "base/log_text.h"

#include <stdlib.h>

// Where the file's size cannot be had, reading starts with this much room
// and doubles it as needed.
static const size_t UNKNOWN_SIZE_FIRST_ROOM = 65536;

char *readLogText(const char *path)
{
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD size = GetFileSize(file, 0);
    bool sizeKnown = size != INVALID_FILE_SIZE;
    size_t capacity = sizeKnown ? (size_t)size + 1 : UNKNOWN_SIZE_FIRST_ROOM;
    size_t length = 0;
    char *text = (char *)malloc(capacity);
    while (text && !(sizeKnown && length == size)) {
        if (length + 1 == capacity) {
            char *larger = (char *)realloc(text, capacity * 2);
            if (!larger)
                break;
            text = larger;
            capacity *= 2;
        }
        DWORD got = 0;
        if (!ReadFile(file, text + length, (DWORD)(capacity - 1 - length), &got, 0) || got == 0)
            break;
        length += got;
    }
    CloseHandle(file);
    if (text)
        text[length] = 0;
    return text;
}
