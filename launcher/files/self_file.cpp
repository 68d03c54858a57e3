// The launcher's own file: its path, and whether an archive follows its image.
#include "files/self_file.h"

#include <windows.h>

#include "base/text.h"
#include "files/ansi_path.h"
#include "files/archive_rules.h"
#include "files/path_rules.h"

SelfPathResult readLauncherFilePath(char *out, size_t cap)
{
    if (cap)
        out[0] = 0;
    WCHAR wide[PATH_CAPACITY];
    DWORD units = GetModuleFileNameW(0, wide, PATH_CAPACITY);
    if (units == 0)
        return SELF_PATH_UNREADABLE;
    bool exact;
    if (units >= PATH_CAPACITY || !ansiPathOf(wide, out, cap, &exact)) {
        if (cap)
            out[0] = 0;
        return SELF_PATH_TOO_LONG;
    }
    return SELF_PATH_READ;
}

bool launcherFilePath(char *out, size_t cap)
{
    return readLauncherFilePath(out, cap) == SELF_PATH_READ;
}

bool launcherFolder(char *out, size_t cap)
{
    if (!launcherFilePath(out, cap))
        return false;
    size_t length = directoryPartLength(out);
    out[length > 0 ? length - 1 : 0] = 0;
    return length > 0;
}

static bool readAt(HANDLE file, DWORD offset, unsigned char *buffer, DWORD length)
{
    DWORD got = 0;
    return SetFilePointer(file, (LONG)offset, 0, FILE_BEGIN) == offset &&
           ReadFile(file, buffer, length, &got, 0) && got == length;
}

// The end record lies within the last stretch a zip reader searches; only
// that much of the file is read, once per start.
static unsigned char tail[ZIP_END_SEARCH_SPAN];

bool launcherHoldsArchive()
{
    char path[PATH_CAPACITY];
    if (!launcherFilePath(path, sizeof path))
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, 0,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool holds = false;
    unsigned char head[PE_HEAD_READ_SIZE];
    DWORD high = 0, size = GetFileSize(file, &high);
    DWORD headLength = size < sizeof head ? size : (DWORD)sizeof head;
    PeLayout layout;
    if (size != INVALID_FILE_SIZE && high == 0 && readAt(file, 0, head, headLength) &&
        readPeLayout(head, headLength, &layout) && layout.imageEnd < size) {
        DWORD tailStart =
            size - layout.imageEnd > sizeof tail ? size - (DWORD)sizeof tail : layout.imageEnd;
        DWORD dataEnd = layout.certificateStart > layout.imageEnd && layout.certificateStart <= size
                            ? layout.certificateStart
                            : size;
        size_t recordAt;
        holds = dataEnd > tailStart && readAt(file, tailStart, tail, size - tailStart) &&
                findZipEndRecord(tail, size - tailStart, 0, dataEnd - tailStart, &recordAt);
    }
    CloseHandle(file);
    return holds;
}
