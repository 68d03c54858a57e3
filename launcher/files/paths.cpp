// Configured paths made canonical, and the probe of whether one exists.
#include "files/paths.h"

#include "files/ansi_path.h"

#include <string.h>
#include <wchar.h>

// The command line holds at most 32767 UTF-16 units and its terminator.
enum {
    COMMAND_LINE_UNITS = 32768,
    COMMAND_LINE_UTF8_CAPACITY = COMMAND_LINE_UNITS * UTF8_BYTES_PER_UNIT
};

// The launcher's own directory, derived once from the program name on the
// command line, so that later changes of the current directory do not move
// the configured files.
static struct {
    char text[PATH_CAPACITY];
    bool derived;
    bool named; // text names the folder: no character of it was lacking
} executableDirectory;

// The command line is read wide and the folder handed on in the form the A
// functions take, so a folder outside the code page is reached by its short
// name rather than by question marks or best-fit letters. The program name's
// rule is read on the line's UTF-8 text, whose blanks and quotes are the
// same bytes.
static void deriveExecutableDirectory()
{
    static char line[COMMAND_LINE_UTF8_CAPACITY];
    if (WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, line, sizeof line, 0, 0) <= 0)
        return;
    char name[PATH_CAPACITY * UTF8_BYTES_PER_UNIT];
    WCHAR wideName[PATH_CAPACITY], full[PATH_CAPACITY];
    if (!programNameOf(line, name, sizeof name) ||
        MultiByteToWideChar(CP_UTF8, 0, name, -1, wideName, PATH_CAPACITY) <= 0)
        return;
    DWORD length = GetFullPathNameW(wideName, PATH_CAPACITY, full, 0);
    if (length == 0 || length >= PATH_CAPACITY)
        return;
    WCHAR *slash = wcsrchr(full, L'\\');
    if (!slash)
        return;
    slash[1] = 0;
    if (!ansiPathOf(full, executableDirectory.text, sizeof executableDirectory.text,
                    &executableDirectory.named))
        return;
    executableDirectory.derived = true;
}

bool executableDirectoryIsNamed()
{
    if (!executableDirectory.derived)
        deriveExecutableDirectory();
    return executableDirectory.derived && executableDirectory.named;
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

// "C:\Windows\System32" as a 32-bit process names it, and its two real
// folders; empty on a system that redirects nothing.
static struct {
    bool known;
    char system[MAX_PATH], native[MAX_PATH], redirected[MAX_PATH];
} systemFolders;

static void learnSystemFolders()
{
    systemFolders.known = true;
    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64)
        return;
    UINT system = GetSystemDirectoryA(systemFolders.system, MAX_PATH);
    UINT windows = GetSystemWindowsDirectoryA(systemFolders.native, MAX_PATH);
    UINT redirected = GetSystemWow64DirectoryA(systemFolders.redirected, MAX_PATH);
    if (system == 0 || system >= MAX_PATH || windows == 0 || windows >= MAX_PATH ||
        redirected == 0 || redirected >= MAX_PATH ||
        !appendText(systemFolders.native, MAX_PATH, "\\Sysnative"))
        systemFolders.system[0] = 0;
}

void seeThroughRedirection(char *path, size_t cap)
{
    if (!systemFolders.known)
        learnSystemFolders();
    if (!systemFolders.system[0])
        return;
    char seen[PATH_CAPACITY];
    if (!replaceFolder(path, systemFolders.system, systemFolders.native, seen, sizeof seen))
        return;
    if (!probeFile(seen) &&
        !replaceFolder(path, systemFolders.system, systemFolders.redirected, seen, sizeof seen))
        return;
    lowerAsciiInPlace(seen);
    if (strlen(seen) < cap)
        copyText(path, cap, seen);
}
