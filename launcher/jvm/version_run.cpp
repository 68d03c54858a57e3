// The version run: java.exe -version started hidden, its standard error
// read through a pipe until the rule has its version line.
#include "base/waiting.h"
#include "jvm/jvm_parts.h"

// A real "java -version" answers well within this; a candidate that neither
// writes its version line nor ends is given up after it and left alone.
static const DWORD VERSION_RUN_TIMEOUT_MS = 5000;
// How long a silent child is waited for before its pipe is looked at again.
static const DWORD VERSION_POLL_MS = 2;
// Reads the child's standard error until the version line is complete, the
// output ends or the rule's limit has been examined. Polls rather than blocks,
// so a child that keeps its pipe open without writing cannot hang the launcher,
// and answers the splash's messages between polls.
static bool readVersionLine(HANDLE pipe, HANDLE child, const VersionRule &rule, char *version,
                            size_t cap)
{
    char output[VERSION_OUTPUT_CAPACITY];
    const size_t limit = rule.outputLimit < sizeof output ? rule.outputLimit : sizeof output;
    size_t length = 0;
    DWORD started = GetTickCount();
    bool ended = false;
    while (length < limit) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, 0, 0, 0, &available, 0))
            return false;
        if (available) {
            DWORD want = (DWORD)(limit - length), got = 0;
            if (want > available)
                want = available;
            if (!ReadFile(pipe, output + length, want, &got, 0) || got == 0)
                return false;
            length += got;
            VersionScan scan = rule.scanOutput(output, length, version, cap);
            if (scan != VERSION_INCOMPLETE)
                return scan == VERSION_FOUND;
            continue;
        }
        // Everything the child wrote before it ended is in the pipe by now.
        if (ended || GetTickCount() - started >= VERSION_RUN_TIMEOUT_MS)
            return false;
        ended = waitAnswering(&child, 1, VERSION_POLL_MS) == 0;
    }
    return false;
}

bool runJavaVersion(const char *javaPath, const VersionRule &rule, char *version, size_t cap)
{
    char commandLine[PATH_CAPACITY];
    TextBuilder line;
    builderInit(&line, commandLine, sizeof commandLine);
    builderAppendChar(&line, '"');
    builderAppend(&line, javaPath);
    builderAppend(&line, "\" -version");
    if (line.overflow)
        return false;

    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, 0, TRUE};
    HANDLE inheritableRead = 0, readEnd = 0, writeEnd = 0;
    PROCESS_INFORMATION child = {};
    bool found = false;
    if (!CreatePipe(&inheritableRead, &writeEnd, &inheritable, 0))
        return false;
    // The child must inherit only the write end, or the pipe would never
    // report its end.
    BOOL duplicated = DuplicateHandle(GetCurrentProcess(), inheritableRead, GetCurrentProcess(),
                                      &readEnd, 0, FALSE, DUPLICATE_SAME_ACCESS);
    CloseHandle(inheritableRead);
    if (duplicated) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        startup.hStdError = writeEnd;
        if (CreateProcessA(0, commandLine, 0, 0, TRUE, NORMAL_PRIORITY_CLASS, 0, 0, &startup,
                           &child)) {
            BOOL closed = CloseHandle(writeEnd);
            writeEnd = 0;
            if (closed)
                found = readVersionLine(readEnd, child.hProcess, rule, version, cap);
        }
    }
    if (writeEnd)
        CloseHandle(writeEnd);
    if (readEnd)
        CloseHandle(readEnd);
    if (child.hThread)
        CloseHandle(child.hThread);
    if (child.hProcess)
        CloseHandle(child.hProcess);
    return found;
}
