// Stand-in for java.exe and javaw.exe in the Wine tests. It logs how it was
// started, then plays back what javad.cfg beside it asks for: a -version
// answer, or an application script that talks to the launcher through the
// communication file, writes to its standard handles and opens windows. An
// application run that ends by itself records when, so a test can tell
// whether the launcher ended before or after it without a clock of its own.
//
// A GUI-subsystem program on purpose: a console one would make Wine open a
// console window, which would count as a window of the Java process.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "javad_handover.h"
#include "tool_text.h"
#include "tool_win.h"

enum { MAX_STEPS = 512, PATH_CAP = 4096, TOKEN_CAP = 4096 };

struct Config {
    char *text; // the whole cfg, split into lines in place
    char *versionOut;
    size_t versionOutLength;
    DWORD versionDelayMs;
    bool versionHang;
    bool versionCrash;
    UINT versionExit;
    char logPath[PATH_CAP];
    char *steps[MAX_STEPS];
    int stepCount;
};

struct Script {
    const char *commandLine; // as UTF-8
    char commPath[PATH_CAP];
    HANDLE held;
    HWND window;
};

static Config config;
static Script script;

static bool copyBounded(char *dst, size_t cap, const char *src, size_t n)
{
    if (n >= cap)
        return false;
    memcpy(dst, src, n);
    dst[n] = 0;
    return true;
}

// As UTF-8: a runtime folder may have a name the ANSI code page cannot hold.
static size_t moduleDirectory(char *dir, size_t cap)
{
    WCHAR wide[PATH_CAP];
    DWORD w = GetModuleFileNameW(NULL, wide, PATH_CAP);
    if (w == 0 || w >= PATH_CAP)
        return 0;
    int got = WideCharToMultiByte(CP_UTF8, 0, wide, (int)w, dir, (int)cap - 1, NULL, NULL);
    if (got <= 0)
        return 0;
    size_t n = (size_t)got;
    dir[n] = 0;
    while (n > 0 && dir[n - 1] != '\\' && dir[n - 1] != '/')
        n--;
    dir[n] = 0;
    return n;
}

static void setDefaultLogPath()
{
    size_t n = moduleDirectory(config.logPath, sizeof config.logPath);
    if (!copyBounded(config.logPath + n, sizeof config.logPath - n, "javad.log", 9))
        config.logPath[0] = 0;
}

static void readConfigLine(char *line)
{
    char *eq = strchr(line, '=');
    if (!eq)
        return;
    *eq = 0;
    char *value = eq + 1;
    size_t valueLength = strlen(value);
    if (strcmp(line, "do") == 0) {
        if (config.stepCount < MAX_STEPS)
            config.steps[config.stepCount++] = value;
        return;
    }
    // The other values are taken whole, so they can be unescaped in place.
    size_t n = unescapeBytes(value, valueLength, value);
    value[n] = 0;
    unsigned long number = 0;
    bool isNumber = parseUnsigned(value, &number);
    if (strcmp(line, "version_out") == 0) {
        config.versionOut = value;
        config.versionOutLength = n;
    } else if (strcmp(line, "version_delay_ms") == 0 && isNumber) {
        config.versionDelayMs = number;
    } else if (strcmp(line, "version_hang") == 0) {
        config.versionHang = isNumber && number != 0;
    } else if (strcmp(line, "version_crash") == 0) {
        config.versionCrash = isNumber && number != 0;
    } else if (strcmp(line, "version_exit") == 0 && isNumber) {
        config.versionExit = number;
    } else if (strcmp(line, "log") == 0) {
        if (!copyBounded(config.logPath, sizeof config.logPath, value, n))
            config.logPath[0] = 0;
    }
}

static void readConfig()
{
    setDefaultLogPath();
    char path[PATH_CAP];
    size_t n = moduleDirectory(path, sizeof path);
    if (!copyBounded(path + n, sizeof path - n, "javad.cfg", 9))
        return;
    size_t length = 0;
    config.text = readWholeFileUtf8(path, &length);
    if (!config.text)
        return;
    char *line = config.text;
    while (line) {
        char *next = strchr(line, '\n');
        if (next)
            *next++ = 0;
        size_t len = strlen(line);
        if (len > 0 && line[len - 1] == '\r')
            line[len - 1] = 0;
        readConfigLine(line);
        line = next;
    }
}

static bool usableHandle(DWORD which)
{
    HANDLE h = GetStdHandle(which);
    if (h == NULL || h == INVALID_HANDLE_VALUE)
        return false;
    SetLastError(0);
    return GetFileType(h) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// Append-only access makes every write land at the end as one piece, so
// concurrent doubles never interleave or overwrite lines.
void appendLine(const char *path, const char *text, size_t n)
{
    HANDLE f = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 200 && f == INVALID_HANDLE_VALUE; attempt++) {
        f = createFileUtf8(path, FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_ALWAYS);
        if (f == INVALID_HANDLE_VALUE)
            Sleep(10);
    }
    if (f != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(f, text, (DWORD)n, &written, NULL);
        CloseHandle(f);
    }
}

// What the program was really given, before the ANSI code page could replace
// characters it lacks; the caller frees it.
static char *commandLineUtf8(size_t *length)
{
    const WCHAR *wide = GetCommandLineW();
    int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, NULL, 0, NULL, NULL);
    char *text = (char *)allocBytes(size > 0 ? (size_t)size : 1);
    if (!text)
        return NULL;
    int got = size > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, size, NULL, NULL) : 0;
    *length = got > 0 ? (size_t)got - 1 : 0;
    text[*length] = 0;
    return text;
}

static void appendLogLine(bool versionRun)
{
    const char *cmd = GetCommandLineA();
    size_t cmdLength = strlen(cmd);
    size_t cmdwLength = 0;
    char *cmdw = commandLineUtf8(&cmdwLength);
    if (!cmdw)
        return;
    char exe[PATH_CAP];
    char cwd[PATH_CAP];
    DWORD exeLength = GetModuleFileNameA(NULL, exe, sizeof exe);
    DWORD cwdLength = GetCurrentDirectoryA(sizeof cwd, cwd);
    if (exeLength >= sizeof exe)
        exeLength = 0;
    if (cwdLength >= sizeof cwd)
        cwdLength = 0;
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    GetStartupInfoA(&si);

    // Escaping at most quadruples a byte; the fixed fields need far less than 1024.
    size_t capacity = 4 * (cmdLength + cmdwLength + exeLength + cwdLength) + 1024;
    char *line = (char *)allocBytes(capacity);
    if (!line) {
        freeBytes(cmdw);
        return;
    }
    Out o;
    outInit(&o, line, capacity);
    outText(&o, "t=");
    outDecimal(&o, nowFileTime());
    outText(&o, "\tpid=");
    outDecimal(&o, GetCurrentProcessId());
    outText(&o, "\texe=");
    outEscaped(&o, exe, exeLength);
    outText(&o, "\tcwd=");
    outEscaped(&o, cwd, cwdLength);
    outText(&o, "\tflags=0x");
    outHexNumber(&o, si.dwFlags, 8);
    outText(&o, "\tshow=");
    outDecimal(&o, si.wShowWindow);
    outText(&o, "\tstdin=");
    outChar(&o, usableHandle(STD_INPUT_HANDLE) ? '1' : '0');
    outText(&o, "\tstdout=");
    outChar(&o, usableHandle(STD_OUTPUT_HANDLE) ? '1' : '0');
    outText(&o, "\tstderr=");
    outChar(&o, usableHandle(STD_ERROR_HANDLE) ? '1' : '0');
    outText(&o, "\tmode=");
    outText(&o, versionRun ? "version" : "app");
    outText(&o, "\tcmdw=");
    outEscaped(&o, cmdw, cmdwLength);
    outText(&o, "\tcmd=");
    outEscaped(&o, cmd, cmdLength);
    outChar(&o, '\n');

    appendLine(config.logPath, o.text, o.length);
    freeBytes(line);
    freeBytes(cmdw);
}

// Appends "t=<now>\t<fields>" as a line to <log><suffix>: records a test
// reads by the double's own clock.
static void appendStamped(const char *suffix, const Out *fields)
{
    char path[PATH_CAP + 8], line[512];
    Out o;
    outInit(&o, path, sizeof path);
    outText(&o, config.logPath);
    outText(&o, suffix);
    outInit(&o, line, sizeof line);
    outText(&o, "t=");
    outDecimal(&o, nowFileTime());
    outChar(&o, '\t');
    outBytes(&o, fields->text, fields->length);
    outChar(&o, '\n');
    appendLine(path, o.text, o.length);
}

// A timestamped line in <log>.marks, for measuring when a script step ran.
void appendMark(const char *text, size_t n)
{
    char fields[480];
    Out o;
    outInit(&o, fields, sizeof fields);
    outText(&o, "mark=");
    outEscaped(&o, text, n < 200 ? n : 200);
    appendStamped(".marks", &o);
}

// A line in <log>.ends as the application ends by itself: the moment, so a
// test can put the launcher's end before or after it, and the exit code.
static void appendEnd(UINT code)
{
    char fields[64];
    Out o;
    outInit(&o, fields, sizeof fields);
    outText(&o, "pid=");
    outDecimal(&o, GetCurrentProcessId());
    outText(&o, "\tcode=");
    outDecimal(&o, code);
    appendStamped(".ends", &o);
}

static void endApplication(UINT code)
{
    appendEnd(code);
    ExitProcess(code);
}

// Splits like the C runtime does, closely enough to find options: blanks
// separate, double quotes group and are dropped.
static const char *nextToken(const char *p, char *token, size_t cap, bool *found)
{
    while (*p == ' ' || *p == '\t')
        p++;
    *found = *p != 0;
    size_t n = 0;
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); p++) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (n + 1 < cap)
            token[n++] = *p;
    }
    token[n] = 0;
    return p;
}

// Only -version among the options counts, as with the real thing: the same
// word after the main class is an argument of the application.
static bool isVersionRun(const char *cmd)
{
    char token[TOKEN_CAP];
    bool found = false;
    const char *p = nextToken(cmd, token, sizeof token, &found);
    for (;;) {
        p = nextToken(p, token, sizeof token, &found);
        if (!found || token[0] != '-')
            return false;
        if (strcmp(token, "-version") == 0)
            return true;
        if (strcmp(token, "-cp") == 0 || strcmp(token, "-classpath") == 0)
            p = nextToken(p, token, sizeof token, &found);
    }
}

static void findCommPath(const char *cmd)
{
    static const char marker[] = "-Dstrix.commFile=\"";
    const char *start = strstr(cmd, marker);
    script.commPath[0] = 0;
    if (!start)
        return;
    start += sizeof marker - 1;
    const char *end = strchr(start, '"');
    if (!end || !copyBounded(script.commPath, sizeof script.commPath, start, (size_t)(end - start)))
        script.commPath[0] = 0;
}

static void pumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

static void sleepPumping(DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return;
        if (!script.window) {
            Sleep(ms - elapsed);
            return;
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, ms - elapsed, QS_ALLINPUT);
        pumpMessages();
    }
}

static void hangForever()
{
    for (;;) {
        if (!script.window) {
            Sleep(INFINITE);
            continue;
        }
        MSG msg;
        if (GetMessageA(&msg, NULL, 0, 0) <= 0) {
            script.window = NULL;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The command line of a child started by the step "spawn": it only waits.
static const char childMarker[] = " --javad-child";

// Starts a copy of this program that inherits every inheritable handle and
// waits for ever, as a child started through Java's own process API does.
static void spawnInheritingChild()
{
    WCHAR self[PATH_CAP], line[PATH_CAP + 32];
    DWORD n = GetModuleFileNameW(NULL, self, PATH_CAP);
    if (n == 0 || n >= PATH_CAP)
        return;
    int written = wsprintfW(line, L"\"%s\"%S", self, childMarker);
    if (written <= 0)
        return;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created = {};
    if (CreateProcessW(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &created)) {
        CloseHandle(created.hThread);
        CloseHandle(created.hProcess);
    }
}

static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY && hwnd == script.window)
        script.window = NULL;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Marks "seen <class>" when a visible top-level window of that class
// exists (the launcher's splash, say), else "unseen <class>".
static void markWindowOfClass(const char *className)
{
    HWND window = FindWindowA(className, NULL);
    char text[PATH_CAP];
    int n = snprintf(text, sizeof text, "%s %s",
                     window && IsWindowVisible(window) ? "seen" : "unseen", className);
    if (n > 0 && (size_t)n < sizeof text)
        appendMark(text, (size_t)n);
}

// marked: a mark "shown" right after the window became visible, for
// measuring how soon the launcher sees it.
static void openWindow(const char *title, bool marked)
{
    static const char className[] = "JavadWindow";
    static bool registered = false;
    HINSTANCE instance = GetModuleHandleA(NULL);
    if (!registered) {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = className;
        registered = RegisterClassA(&wc) != 0;
    }
    HWND hwnd = CreateWindowExA(0, className, title[0] ? title : "javad", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 300, 200, NULL, NULL, instance, NULL);
    if (!hwnd)
        return;
    script.window = hwnd;
    // The first ShowWindow of a process may take the show command its parent
    // chose; the second one makes the window visible whatever that was.
    ShowWindow(hwnd, SW_SHOW);
    ShowWindow(hwnd, SW_SHOW);
    if (marked)
        appendMark("shown", 5);
    UpdateWindow(hwnd);
    pumpMessages();
}

static void writeAll(HANDLE h, const char *data, size_t n)
{
    while (n > 0) {
        DWORD chunk = n > 65536 ? 65536 : (DWORD)n;
        DWORD written = 0;
        if (!WriteFile(h, data, chunk, &written, NULL) || written == 0)
            return;
        data += written;
        n -= written;
    }
}

static void writeStd(DWORD which, const char *data, size_t n)
{
    HANDLE h = GetStdHandle(which);
    if (h != NULL && h != INVALID_HANDLE_VALUE)
        writeAll(h, data, n);
}

// Filler is lines of 62 digits 0-9 and CR LF, like a long trace, so a test
// can predict every byte (one unbroken line would only measure how slowly an
// edit control wraps it).
static void fillStderr(unsigned long n)
{
    static const char tail[] = "END\r\n";
    const unsigned long tailLength = sizeof tail - 1;
    char chunk[4096];
    unsigned long filler = n > tailLength ? n - tailLength : 0;
    unsigned long done = 0;
    while (done < filler) {
        unsigned long count = filler - done > sizeof chunk ? sizeof chunk : filler - done;
        for (unsigned long i = 0; i < count; i++) {
            unsigned long at = (done + i) % 64;
            chunk[i] = at == 62 ? '\r' : at == 63 ? '\n' : (char)('0' + at % 10);
        }
        writeStd(STD_ERROR_HANDLE, chunk, count);
        done += count;
    }
    unsigned long tailBytes = n < tailLength ? n : tailLength;
    writeStd(STD_ERROR_HANDLE, tail + tailLength - tailBytes, tailBytes);
}

// Numbered lines "00000000\r\n", "00000001\r\n", ... one write each and
// without a pause for ms milliseconds: a writer still busy while the
// launcher reads the log, so a test can see whether every line stays whole
// and in its place.
static void streamStderr(unsigned long ms)
{
    DWORD began = GetTickCount();
    for (unsigned long line = 0; GetTickCount() - began < ms; line++) {
        char text[16];
        int n = wsprintfA(text, "%08lu\r\n", line);
        writeStd(STD_ERROR_HANDLE, text, (size_t)n);
    }
}

static void appendToComm(const char *data, size_t n)
{
    if (script.held) {
        SetFilePointer(script.held, 0, NULL, FILE_END);
        writeAll(script.held, data, n);
        return;
    }
    if (!script.commPath[0])
        return;
    // The launcher may still be creating the file; give it a moment.
    HANDLE f = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 20 && f == INVALID_HANDLE_VALUE; attempt++) {
        f = createFileUtf8(script.commPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           OPEN_EXISTING);
        if (f == INVALID_HANDLE_VALUE)
            Sleep(50);
    }
    if (f == INVALID_HANDLE_VALUE)
        return;
    SetFilePointer(f, 0, NULL, FILE_END);
    writeAll(f, data, n);
    CloseHandle(f);
}

static void holdComm()
{
    if (script.held || !script.commPath[0])
        return;
    HANDLE f = createFileUtf8(script.commPath, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    script.held = f == INVALID_HANDLE_VALUE ? NULL : f;
}

static void deleteComm()
{
    if (script.held) {
        CloseHandle(script.held);
        script.held = NULL;
    }
    WCHAR wide[PATH_CAP];
    if (script.commPath[0] && MultiByteToWideChar(CP_UTF8, 0, script.commPath, -1, wide, PATH_CAP))
        DeleteFileW(wide);
}

static void runStep(char *step)
{
    char *arg = strchr(step, ' ');
    if (arg)
        *arg++ = 0;
    else
        arg = step + strlen(step);
    size_t argLength = unescapeBytes(arg, strlen(arg), arg);
    arg[argLength] = 0;
    unsigned long number = 0;
    bool isNumber = parseUnsigned(arg, &number);

    if (strcmp(step, "comm") == 0)
        appendToComm(arg, argLength);
    else if (strcmp(step, "hold") == 0)
        holdComm();
    else if (strcmp(step, "sleep") == 0 && isNumber)
        sleepPumping(number);
    else if (strcmp(step, "stderr") == 0)
        writeStd(STD_ERROR_HANDLE, arg, argLength);
    else if (strcmp(step, "stdout") == 0)
        writeStd(STD_OUTPUT_HANDLE, arg, argLength);
    else if (strcmp(step, "stderr_fill") == 0 && isNumber)
        fillStderr(number);
    else if (strcmp(step, "stderr_stream") == 0 && isNumber)
        streamStderr(number);
    else if (strcmp(step, "window") == 0)
        openWindow(arg, false);
    else if (strcmp(step, "window_marked") == 0)
        openWindow(arg, true);
    else if (strcmp(step, "exit") == 0 && isNumber)
        endApplication((UINT)number);
    else if (strcmp(step, "hang") == 0)
        hangForever();
    else if (strcmp(step, "delete_comm") == 0)
        deleteComm();
    else if (strcmp(step, "look_for_window") == 0)
        markWindowOfClass(arg);
    else if (strcmp(step, "mark") == 0)
        appendMark(arg, argLength);
    else if (strcmp(step, "spawn") == 0)
        spawnInheritingChild();
    else if (strcmp(step, "msgbox") == 0)
        MessageBoxA(NULL, arg, "javad", MB_OK);
    else if (strcmp(step, "listen") == 0 && script.commandLine)
        startReceivingSecondStarts(script.commandLine, config.logPath);
    else if (strcmp(step, "restart") == 0 && script.commandLine)
        restartIfOffered(script.commandLine, (unsigned long)-1);
    else if (strcmp(step, "restart_below") == 0 && isNumber && script.commandLine)
        restartIfOffered(script.commandLine, number);
    else if (strcmp(step, "jvm") == 0 && script.commandLine)
        runLinuxJvm(script.commandLine, arg);
}

static LONG WINAPI endOnFault(EXCEPTION_POINTERS *)
{
    return EXCEPTION_EXECUTE_HANDLER;
}

static void answerVersion()
{
    if (config.versionHang)
        Sleep(INFINITE);
    if (config.versionDelayMs)
        Sleep(config.versionDelayMs);
    if (config.versionOut)
        writeStd(STD_ERROR_HANDLE, config.versionOut, config.versionOutLength);
    if (config.versionCrash) {
        // Wine ignores SEM_NOGPFAULTERRORBOX and starts its debugger, whose
        // report would land in the launcher's copy of our stderr. Our own
        // filter ends the process the way an unhandled fault does.
        SetUnhandledExceptionFilter(endOnFault);
        *(volatile int *)0 = 1;
    }
    ExitProcess(config.versionExit);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char *cmd = GetCommandLineA();
    // A child of "spawn" logs nothing and plays no script.
    if (strstr(cmd, childMarker))
        Sleep(INFINITE);
    readConfig();
    bool versionRun = isVersionRun(cmd);
    appendLogLine(versionRun);
    if (versionRun)
        answerVersion();
    // As UTF-8, for the files opened by it.
    size_t length = 0;
    char *utf8 = commandLineUtf8(&length);
    if (utf8)
        findCommPath(utf8);
    script.commandLine = utf8;
    for (int i = 0; i < config.stepCount; i++)
        runStep(config.steps[i]);
    endApplication(0);
    return 0;
}
