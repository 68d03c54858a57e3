#include "base/report.h"

#include "base/config.h"
#include "base/config_text.h"
#include "base/notice.h"
#include "base/text.h"

#include <stdlib.h>

// The standard-error file that the open error dialog shows.
static const char *logTextPath;

// Each failure offers at most one page: where to get Java when none was
// found, the application's support for the rest.
[[noreturn]] static void endWithMessage(const char *text, UINT pageItem)
{
    runExitCleanups(true);
    if (pageItem == ITEM_JAVA_DOWNLOAD_URL)
        showNotice(text, pageItem, MSG_OPEN_DOWNLOAD_PAGE, true);
    else
        showNotice(text, pageItem, pageItem ? MSG_OPEN_SUPPORT_PAGE : 0);
    ExitProcess(1);
}

void reportFatal(UINT messageId, const char *placeholder, const char *value)
{
    char text[PATH_CAPACITY];
    readTextItem(messageId, text, sizeof text);
    if (placeholder)
        substitutePlaceholder(text, sizeof text, placeholder, value ? value : "");
    // No runtime found is not a fault the application's support can mend;
    // a download page may.
    endWithMessage(text, messageId == MSG_NO_JVM ? ITEM_JAVA_DOWNLOAD_URL : ITEM_SUPPORT_URL);
}

void reportInternalError(InternalError code)
{
    char digits[12];
    TextBuilder text;
    builderInit(&text, digits, sizeof digits);
    builderAppendDecimal(&text, (unsigned)code);
    reportFatal(MSG_INTERNAL_ERROR, "%ERROR_CODE%", digits);
}

void showFatalMessage(const char *text)
{
    endWithMessage(text, ITEM_SUPPORT_URL);
}

static void centreDialog(HWND dialog)
{
    HWND reference = GetParent(dialog);
    if (!reference)
        reference = GetDesktopWindow();
    RECT r, d;
    GetWindowRect(reference, &r);
    GetWindowRect(dialog, &d);
    // Signed division truncates toward zero, also for a dialog larger than
    // the reference window.
    int x = r.left + ((r.right - r.left) - (d.right - d.left)) / 2;
    int y = r.top + ((r.bottom - r.top) - (d.bottom - d.top)) / 2;
    SetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}

// Reads the file through a handle of its own: the launcher's handle is
// shared with Java, and moving its position would make Java's next writes
// land over the start of the log. Takes what the file holds when it is
// opened (all of it, to its end, when the size is not known). Returns a
// terminated text to free.
static char *readLogText(const char *path)
{
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD size = GetFileSize(file, 0);
    bool sizeKnown = size != INVALID_FILE_SIZE;
    size_t capacity = sizeKnown ? (size_t)size + 1 : 65536;
    size_t length = 0;
    char *text = (char *)malloc(capacity);
    while (text && !(sizeKnown && length == size)) {
        if (length + 1 == capacity) {
            char *larger = (char *)realloc(text, capacity * 2);
            if (!larger)
                break;
            text = larger;
            capacity *= 2;
        }
        DWORD got = 0;
        if (!ReadFile(file, text + length, (DWORD)(capacity - 1 - length), &got, 0) || got == 0)
            break;
        length += got;
    }
    CloseHandle(file);
    if (text)
        text[length] = 0;
    return text;
}

static void loadLogText(HWND dialog)
{
    char *text = readLogText(logTextPath);
    if (!text)
        return;
    SetDlgItemTextA(dialog, IDC_ERROR_LOG_TEXT, text);
    free(text);
}

static INT_PTR CALLBACK errorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        centreDialog(dialog);
        loadLogText(dialog);
        return TRUE;
    case WM_COMMAND:
        // Ok, Escape and the close box all arrive as command 2.
        if (wParam == IDC_ERROR_LOG_OK) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void showErrorLogDialog(const char *logPath)
{
    runExitCleanups(true);
    if (CONSOLE_BUILD) {
        char *text = readLogText(logPath);
        if (text)
            writeToStandardError(text);
        free(text);
    } else {
        logTextPath = logPath;
        DialogBoxParamA(launcherInstance, MAKEINTRESOURCEA(IDD_ERROR_LOG), 0, errorDialogProc, 0);
    }
    offerPage(ITEM_SUPPORT_URL, MSG_OPEN_SUPPORT_PAGE);
    ExitProcess(1);
}

void finishLauncher(UINT exitCode)
{
    runExitCleanups(false);
    ExitProcess(exitCode);
}
