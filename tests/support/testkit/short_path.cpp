// shortpath PATH: the short (8.3) form the system gives PATH, which is read
// from the wide command line (argv holds ? for what the code page lacks);
// prints short=<its UTF-8, escaped>.
#include <windows.h>

#include <shellapi.h>

#include "kit_output.h"

int cmdShortPath(int argc, char **)
{
    if (argc != 1)
        return usage("shortpath PATH");
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The program, the command's name, the path.
    if (!wide || count != 3)
        return failure("CommandLineToArgvW");
    WCHAR shortPath[PATH_CAP];
    DWORD units = GetShortPathNameW(wide[2], shortPath, PATH_CAP);
    LocalFree(wide);
    if (units == 0 || units >= PATH_CAP)
        return failure("GetShortPathNameW");
    char text[PATH_CAP * 3];
    int bytes = WideCharToMultiByte(CP_UTF8, 0, shortPath, (int)units, text, sizeof text, 0, 0);
    if (bytes <= 0)
        return failure("WideCharToMultiByte");
    printEscapedField("short", text, (size_t)bytes);
    return RC_OK;
}
