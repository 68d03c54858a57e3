// The browser, reached through the shell.
#include <windows.h>

#include <shellapi.h>

#include "base/system_dll.h"
#include "base/web_address.h"
#include "base/web_page.h"

// shell32 is loaded only here (by the system-DLL loader), so a start pays
// nothing for it. The launcher ends right after, so the shell is asked to
// finish handing the address over before it returns.
void openWebPage(const char *address)
{
    typedef BOOL(WINAPI * ShellExecuteExFunction)(SHELLEXECUTEINFOA *);
    if (!isWebAddress(address))
        return;
    ShellExecuteExFunction execute =
        systemFunctionAs<ShellExecuteExFunction>("shell32.dll", "ShellExecuteExA");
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
