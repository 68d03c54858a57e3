// The error dialog and its text.
#include "base/error_dialog.h"

#include <windows.h>

#include <stdlib.h>

#include "base/config.h"
#include "base/console_build.h"
#include "base/console_output.h"
#include "base/log_text.h"

// The standard-error file that the open error dialog shows.
static const char *logTextPath;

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

void showErrorLog(const char *logPath)
{
    if (CONSOLE_BUILD) {
        char *text = readLogText(logPath);
        if (text)
            writeToStandardError(text);
        free(text);
        return;
    }
    logTextPath = logPath;
    DialogBoxParamA(launcherInstance, MAKEINTRESOURCEA(IDD_ERROR_LOG), 0, errorDialogProc, 0);
}
