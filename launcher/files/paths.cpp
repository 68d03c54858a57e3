// Configured paths made canonical, and the probe of whether one exists.
#include "files/paths.h"

#include <string.h>

// The launcher's own directory, derived once from the program name on the
// command line, so that later changes of the current directory do not move
// the configured files.
static struct {
    char text[PATH_CAPACITY];
    bool derived;
} executableDirectory;

static void deriveExecutableDirectory()
{
    char name[PATH_CAPACITY];
    if (!programNameOf(GetCommandLineA(), name, sizeof name))
        return;
    char full[PATH_CAPACITY];
    DWORD length = GetFullPathNameA(name, sizeof full, full, 0);
    if (length == 0 || length >= sizeof full)
        return;
    size_t directoryLength = directoryPartLength(full);
    if (directoryLength == 0)
        return;
    copyTextN(executableDirectory.text, sizeof executableDirectory.text, full, directoryLength);
    executableDirectory.derived = true;
}

bool executableDirectoryOf(char *out, size_t cap)
{
    if (!executableDirectory.derived)
        deriveExecutableDirectory();
    if (!executableDirectory.derived) {
        if (cap)
            out[0] = 0;
        return false;
    }
    return copyText(out, cap, executableDirectory.text);
}

bool prefixExecutableDirectory(char *out, size_t cap, const char *path)
{
    if (cap == 0)
        return false;
    out[0] = 0;
    if (isRelativePath(path)) {
        if (!executableDirectory.derived)
            deriveExecutableDirectory();
        if (executableDirectory.derived && !copyText(out, cap, executableDirectory.text))
            return false;
    }
    return appendText(out, cap, path);
}

char *resolvePath(char *out, size_t cap, const char *path)
{
    char prefixed[PATH_CAPACITY];
    if (cap == 0)
        return out;
    out[0] = 0;
    // A cut path could name another file than the one configured, so a path
    // that does not fit resolves to nothing.
    if (!prefixExecutableDirectory(prefixed, sizeof prefixed, path))
        return out;
    DWORD length = GetFullPathNameA(prefixed, (DWORD)cap, out, 0);
    if (length == 0 || length >= cap) {
        out[0] = 0;
        return out;
    }
    lowerAsciiInPlace(out);
    return out;
}

bool probeFile(const char *path, FileTime *lastWrite)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    if (lastWrite) {
        lastWrite->low = found.ftLastWriteTime.dwLowDateTime;
        lastWrite->high = found.ftLastWriteTime.dwHighDateTime;
    }
    FindClose(search);
    return true;
}
