// Functions of system DLLs, loaded by their full path.
#include "base/system_dll.h"

#include "base/text.h"

FARPROC systemFunction(const char *dll, const char *name)
{
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, sizeof path);
    if (length == 0 || length >= sizeof path || !appendText(path, sizeof path, "\\") ||
        !appendText(path, sizeof path, dll))
        return 0;
    HMODULE module = LoadLibraryA(path);
    return module ? GetProcAddress(module, name) : 0;
}
