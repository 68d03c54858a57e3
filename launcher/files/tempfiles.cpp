// The communication file: made in the temporary directory, deleted at the
// end, or recorded in the pending list when the application still holds it.
#include "files/tempfiles.h"

#include "files/paths.h"
#include "files/pending_files.h"

bool makeTempFile(char *out, size_t cap)
{
    // GetTempFileNameA takes no size, so it writes into a buffer of known
    // size first.
    char directory[PATH_CAPACITY], name[PATH_CAPACITY];
    if (cap == 0)
        return false;
    out[0] = 0;
    DWORD length = GetTempPathA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory)
        return false;
    if (GetTempFileNameA(directory, "strix", 0, name) == 0)
        return false;
    if (copyText(out, cap, name))
        return true;
    // Made but not usable: it must not stay behind.
    DeleteFileA(name);
    out[0] = 0;
    return false;
}

void deleteFileOrDefer(const char *path)
{
    DeleteFileA(path);
    if (probeFile(path))
        recordPendingFile(path);
}
