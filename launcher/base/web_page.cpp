// The browser, reached through the shell.
#include <windows.h>

#include <shellapi.h>

#include "base/text.h"
#include "base/web_address.h"
#include "base/web_page.h"

// shell32 is loaded only here, by its full path in the system folder, so a
// start pays nothing for it and a planted shell32.dll beside the launcher is
// never loaded. The launcher ends right after, so the shell is asked to
// finish handing the address over before it returns.
void openWebPage(const char *address)
{
    typedef BOOL(WINAPI * ShellExecuteExFunction)(SHELLEXECUTEINFOA *);
    if (!isWebAddress(address))
        return;
    char shellPath[MAX_PATH];
    UINT length = GetSystemDirectoryA(shellPath, sizeof shellPath);
    if (length == 0 || length >= sizeof shellPath ||
        !appendText(shellPath, sizeof shellPath, "\\shell32.dll"))
        return;
    HMODULE shell = LoadLibraryA(shellPath);
    if (!shell)
        return;
    ShellExecuteExFunction execute =
        (ShellExecuteExFunction)(void (*)())GetProcAddress(shell, "ShellExecuteExA");
    if (!execute)
        return;
    SHELLEXECUTEINFOA request = {};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpVerb = "open";
    request.lpFile = address;
    request.nShow = SW_SHOWNORMAL;
    execute(&request);
}
