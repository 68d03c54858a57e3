// start: runs a program with an exact command line, STARTUPINFO and
// environment, answers its dialogs and reports how it ended.
#include <windows.h>
#include <psapi.h>

#include <string.h>

#include "kit_output.h"
#include "kit_windows.h"
#include "tool_win.h"

enum { MAX_DIALOGS = 8 };

// Lines NAME=VALUE; "NAME=" removes NAME, since Windows has no empty variables.
// UTF-8 texts reach the child through the W functions whole, where the ANSI
// code page would replace the characters it lacks.
static WCHAR *wideFromUtf8(const char *text)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    WCHAR *wide = n > 0 ? (WCHAR *)allocBytes((size_t)n * sizeof(WCHAR)) : NULL;
    if (wide)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, n);
    return wide;
}

static void setEnvironment(const char *name, const char *value, bool utf8)
{
    if (!utf8) {
        SetEnvironmentVariableA(name, value);
        return;
    }
    WCHAR *wideName = wideFromUtf8(name), *wideValue = value ? wideFromUtf8(value) : NULL;
    if (wideName)
        SetEnvironmentVariableW(wideName, wideValue);
    freeBytes(wideName);
    freeBytes(wideValue);
}

static bool applyEnvFile(const char *path, bool utf8)
{
    size_t length = 0;
    char *text = readWholeFile(path, &length);
    if (!text)
        return false;
    char *line = text;
    while (line) {
        char *next = strchr(line, '\n');
        if (next)
            *next++ = 0;
        size_t len = strlen(line);
        if (len > 0 && line[len - 1] == '\r')
            line[--len] = 0;
        char *eq = len > 0 ? strchr(line + 1, '=') : NULL;
        if (eq) {
            *eq = 0;
            setEnvironment(line, eq[1] ? eq + 1 : NULL, utf8);
        }
        line = next;
    }
    freeBytes(text);
    return true;
}

// The command line is taken as bytes, from a file or from our own command
// line after " -- ", so tests control every blank and quote.
static char *childCommandLine(const char *cmdFile)
{
    size_t length = 0;
    if (cmdFile)
        return readWholeFile(cmdFile, &length);
    const char *own = GetCommandLineA();
    const char *rest = strstr(own, " -- ");
    if (!rest)
        return NULL;
    rest += 4;
    length = strlen(rest);
    char *copy = (char *)allocBytes(length + 1);
    if (copy)
        memcpy(copy, rest, length + 1);
    return copy;
}

int cmdStart(int argc, char **argv)
{
    static const char syntax[] =
        "start [--show N | --no-show] [--pass-std] [--app EXE] [--cwd DIR | --cwd-file F] "
        "[--timeout MS] "
        "[--env-file F] [--utf8] "
        "[--dialog ok|escape|cancel|closebox|yes|no|none]... [--dialog-class C] [--watch-window C] "
        "(--cmd-file F | -- <command line>)";
    unsigned long show = 0, timeout = 20000;
    bool useShow = false, passStd = false, utf8 = false;
    const char *cwd = NULL, *envFile = NULL, *cmdFile = NULL, *dialogClass = "#32770";
    const char *appName = NULL, *watchClass = NULL;
    CloseHow dialogs[MAX_DIALOGS];
    int dialogCount = 0;
    int i = 0;
    for (; i < argc && strcmp(argv[i], "--") != 0; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--show") == 0 && readNumber(next, &show)) {
            useShow = true;
            i++;
        } else if (strcmp(argv[i], "--no-show") == 0) {
            useShow = false;
        } else if (strcmp(argv[i], "--pass-std") == 0) {
            passStd = true;
        } else if (strcmp(argv[i], "--utf8") == 0) {
            utf8 = true;
        } else if (strcmp(argv[i], "--cwd") == 0 && next) {
            cwd = argv[++i];
        } else if (strcmp(argv[i], "--cwd-file") == 0 && next) {
            // Bytes as the file holds them (UTF-8 with --utf8): our own
            // arguments reach us in the code page and would lose the rest.
            size_t length = 0;
            cwd = readWholeFile(argv[++i], &length);
            if (!cwd)
                return failure("cwd-file");
        } else if (strcmp(argv[i], "--timeout") == 0 && readNumber(next, &timeout)) {
            i++;
        } else if (strcmp(argv[i], "--env-file") == 0 && next) {
            envFile = argv[++i];
        } else if (strcmp(argv[i], "--cmd-file") == 0 && next) {
            cmdFile = argv[++i];
        } else if (strcmp(argv[i], "--app") == 0 && next) {
            appName = argv[++i];
        } else if (strcmp(argv[i], "--dialog-class") == 0 && next) {
            dialogClass = argv[++i];
        } else if (strcmp(argv[i], "--watch-window") == 0 && next) {
            watchClass = argv[++i];
        } else if (strcmp(argv[i], "--dialog") == 0 && dialogCount < MAX_DIALOGS &&
                   parseCloseHow(next, &dialogs[dialogCount])) {
            dialogCount++;
            i++;
        } else {
            return usage(syntax);
        }
    }
    if (!cmdFile && i >= argc)
        return usage(syntax);
    if (envFile && !applyEnvFile(envFile, utf8))
        return failure("env-file");
    char *cmd = childCommandLine(cmdFile);
    if (!cmd)
        return usage(syntax);

    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    if (useShow) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = (WORD)show;
    }
    // Wine hands our standard handles to a GUI child even without
    // inheritance. A program started from the desktop has none; with
    // --pass-std the child writes both its outputs to our stderr, never into
    // the stdout these results go to.
    static const DWORD stdIds[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE saved[3];
    keepOutputHandle(GetStdHandle(STD_OUTPUT_HANDLE));
    for (int k = 0; k < 3; k++)
        saved[k] = GetStdHandle(stdIds[k]);
    SetStdHandle(STD_INPUT_HANDLE, passStd ? saved[0] : NULL);
    SetStdHandle(STD_OUTPUT_HANDLE, passStd ? saved[2] : NULL);
    SetStdHandle(STD_ERROR_HANDLE, passStd ? saved[2] : NULL);
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof pi);
    // --app names the program apart, for command lines whose first word is
    // not it (blanks in front, say), which CreateProcessA cannot parse alone.
    unsigned long long startedAt = nowFileTime();
    BOOL started;
    if (utf8) {
        WCHAR *wideCmd = wideFromUtf8(cmd);
        WCHAR *wideApp = appName ? wideFromUtf8(appName) : NULL;
        WCHAR *wideCwd = cwd ? wideFromUtf8(cwd) : NULL;
        // The two start-up records differ only in their string pointers, all null here.
        started = wideCmd && CreateProcessW(wideApp, wideCmd, NULL, NULL, FALSE, 0, NULL, wideCwd,
                                            (STARTUPINFOW *)&si, &pi);
        DWORD error = GetLastError();
        freeBytes(wideCmd);
        freeBytes(wideApp);
        freeBytes(wideCwd);
        SetLastError(error);
    } else {
        started = CreateProcessA(appName, cmd, NULL, NULL, FALSE, 0, NULL, cwd, &si, &pi);
    }
    DWORD createError = GetLastError();
    for (int k = 0; k < 3; k++)
        SetStdHandle(stdIds[k], saved[k]);
    SetLastError(createError);
    freeBytes(cmd);
    if (!started)
        return failure("CreateProcess");
    CloseHandle(pi.hThread);
    printLine("pid=%lu", pi.dwProcessId);
    printLine("started_at=%llu", startedAt);

    DWORD begin = GetTickCount();
    if (watchClass)
        reportWindowShown(pi.dwProcessId, pi.hProcess, watchClass, timeout);
    for (int d = 0; d < dialogCount; d++) {
        DWORD elapsed = GetTickCount() - begin;
        DWORD left = elapsed < timeout ? timeout - elapsed : 0;
        if (!handleDialog(pi.dwProcessId, pi.hProcess, dialogClass, dialogs[d], left))
            break;
    }
    // Sampled while it runs: an ended process reports no working set.
    SIZE_T peakWorkingSet = 0;
    DWORD waited;
    for (;;) {
        DWORD elapsed = GetTickCount() - begin;
        DWORD left = elapsed < timeout ? timeout - elapsed : 0;
        waited = WaitForSingleObject(pi.hProcess, left < 50 ? left : 50);
        if (waited != WAIT_TIMEOUT || left <= 50)
            break;
        PROCESS_MEMORY_COUNTERS memory;
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(pi.hProcess, &memory, sizeof memory) &&
            memory.PeakWorkingSetSize > peakWorkingSet)
            peakWorkingSet = memory.PeakWorkingSetSize;
    }
    if (waited != WAIT_OBJECT_0) {
        printLine("timeout");
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 5000);
    } else {
        unsigned long long endedAt = nowFileTime();
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        // What the program cost: for the benchmark, not for any test.
        FILETIME created, exited, kernel, user;
        if (GetProcessTimes(pi.hProcess, &created, &exited, &kernel, &user))
            printLine("cpu_ms=%llu", (fileTimeValue(kernel) + fileTimeValue(user)) / 10000);
        printLine("peak_ws=%lu", (unsigned long)peakWorkingSet);
        printLine("ended_at=%llu", endedAt);
        printLine("exit=%lu", code);
    }
    CloseHandle(pi.hProcess);
    return RC_OK;
}
