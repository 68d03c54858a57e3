// procs and killunder: the processes whose image lies under a folder.
#include <windows.h>
#include <tlhelp32.h>

#include <string.h>

#include "kit_output.h"

// Calls back for every process whose image lies under dir (all when null).
static int forProcessesUnder(const char *dir, bool kill)
{
    char prefix[PATH_CAP];
    if (dir) {
        // Makes a relative folder absolute, since the image names compared below are full paths.
        // One byte is held back for the backslash that may be added.
        DWORD n = GetFullPathNameA(dir, sizeof prefix - 1, prefix, NULL);
        if (n == 0 || n >= sizeof prefix - 1)
            return failure("path");
        // With the closing backslash, C:\app matches C:\app\x.exe but not C:\apple\x.exe.
        if (prefix[n - 1] != '\\')
            copyBounded(prefix + n, sizeof prefix - n, "\\");
    }
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return failure("snapshot");
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snap, &entry); more; more = Process32Next(snap, &entry)) {
        // Leaves this process out, so that killunder cannot end itself when its own image lies
        // under the folder.
        if (entry.th32ProcessID == GetCurrentProcessId())
            continue;
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                               FALSE, entry.th32ProcessID);
        // The three rights are asked for together, so a process that refuses one of them is passed
        // over, in a plain listing too.
        if (!h)
            continue;
        char image[PATH_CAP];
        DWORD size = sizeof image;
        if (!QueryFullProcessImageNameA(h, 0, image, &size))
            size = 0;
        // When the name could not be read the image is empty: it matches no folder, but a listing
        // without a folder still shows it.
        image[size] = 0;
        if (!dir || (size >= strlen(prefix) && _strnicmp(image, prefix, strlen(prefix)) == 0)) {
            if (kill && TerminateProcess(h, 99)) {
                // TerminateProcess returns before the process has ended; the wait, of at most 5
                // seconds, lets it go before the line is printed.
                WaitForSingleObject(h, 5000);
                printLine("killed=%lu", entry.th32ProcessID);
            } else if (!kill) {
                BigLine line;
                if (bigLineInit(&line, size)) {
                    outText(&line.out, "pid=");
                    outDecimal(&line.out, entry.th32ProcessID);
                    outText(&line.out, "\tppid=");
                    outDecimal(&line.out, entry.th32ParentProcessID);
                    outText(&line.out, "\texe=");
                    outEscaped(&line.out, image, size);
                    bigLineFlush(&line);
                }
            }
        }
        CloseHandle(h);
    }
    CloseHandle(snap);
    return RC_OK;
}

int cmdProcs(int argc, char **argv)
{
    if (argc == 0)
        return forProcessesUnder(NULL, false);
    if (argc == 2 && strcmp(argv[0], "--under") == 0)
        return forProcessesUnder(argv[1], false);
    return usage("procs [--under DIR]");
}

int cmdKillUnder(int argc, char **argv)
{
    if (argc != 1)
        return usage("killunder DIR");
    return forProcessesUnder(argv[0], true);
}
