// Functions of system DLLs that the launcher may not link to: newer than
// Windows 7, or in a DLL whose loading costs every start.
#pragma once

#include <windows.h>

// The function name of the DLL file dll (a plain file name such as
// "shcore.dll"), loaded by its full path in the system folder, so a DLL of
// that name beside the launcher or in the current folder is never loaded.
// Null when the DLL or the function is missing (an older Windows). The DLL
// stays loaded: its functions are called until the launcher ends.
FARPROC systemFunction(const char *dll, const char *name);

// The same, typed: systemFunctionAs<decltype(&GetDpiForWindow)>(...).
template <typename Function> Function systemFunctionAs(const char *dll, const char *name)
{
    return (Function)(void (*)())systemFunction(dll, name);
}
