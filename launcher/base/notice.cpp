#include "base/notice.h"

#include <shellapi.h>
#include <string.h>

#include "base/config.h"
#include "base/text.h"
#include "base/web_address.h"

void writeToStandardError(const char *text)
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    for (const char *line = text; *line;) {
        const char *end = line;
        while (*end && *end != '\n')
            end++;
        // Each line ends in CR LF once: a log written on Windows has them
        // already.
        size_t length = (size_t)(end - line);
        if (length > 0 && line[length - 1] == '\r')
            length--;
        WriteFile(error, line, (DWORD)length, &written, 0);
        WriteFile(error, "\r\n", 2, &written, 0);
        line = *end ? end + 1 : end;
    }
}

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

// The configured page when it is one the shell may open; empty otherwise.
static void readPage(UINT pageItem, char *page, int capacity)
{
    page[0] = 0;
    if (pageItem && readTextItem(pageItem, page, capacity) > 0 && !isWebAddress(page))
        page[0] = 0;
}

void showNotice(const char *text, UINT pageItem, UINT questionId, bool blankLine)
{
    char page[PATH_CAPACITY];
    readPage(pageItem, page, sizeof page);
    if (CONSOLE_BUILD) {
        writeToStandardError(text);
        if (page[0])
            writeToStandardError(page);
        return;
    }
    char title[PATH_CAPACITY];
    readTextItem(MSG_ERROR_TITLE, title, sizeof title);
    if (!page[0]) {
        MessageBoxA(0, text, title, MB_OK | MB_ICONERROR);
        return;
    }
    char asked[2 * PATH_CAPACITY], question[PATH_CAPACITY];
    // Read into a buffer of its own, so the text keeps all of its room.
    readTextItem(questionId, question, sizeof question);
    copyText(asked, sizeof asked, text);
    size_t length = strlen(asked);
    if (length > 0 && asked[length - 1] != '\n')
        appendText(asked, sizeof asked, "\n");
    if (blankLine)
        appendText(asked, sizeof asked, "\n");
    appendText(asked, sizeof asked, question);
    if (MessageBoxA(0, asked, title, MB_YESNO | MB_ICONERROR) == IDYES)
        openWebPage(page);
}

void offerPage(UINT pageItem, UINT questionId)
{
    char page[PATH_CAPACITY];
    readPage(pageItem, page, sizeof page);
    if (!page[0])
        return;
    if (CONSOLE_BUILD) {
        writeToStandardError(page);
        return;
    }
    char title[PATH_CAPACITY], question[PATH_CAPACITY];
    readTextItem(MSG_ERROR_TITLE, title, sizeof title);
    readTextItem(questionId, question, sizeof question);
    if (MessageBoxA(0, question, title, MB_YESNO | MB_ICONQUESTION) == IDYES)
        openWebPage(page);
}
