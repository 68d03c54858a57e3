#include "base/config.h"
#include "base/item_grammar.h"
#include "base/waiting.h"
#include "jvm/home_rules.h"
#include "jvm/jvm_parts.h"
#include "jvm/modern_versions.h"
#include "jvm/version_rules.h"

#include <string.h>

// A real "java -version" answers well within this; a candidate that neither
// writes its version line nor ends is given up after it and left alone.
static const DWORD VERSION_RUN_TIMEOUT_MS = 5000;
// How long a silent child is waited for before its pipe is looked at again.
static const DWORD VERSION_POLL_MS = 2;
// How much output each rule examines: the modern one skips lines such as
// "Picked up JAVA_TOOL_OPTIONS: ..." whose options may be long.
static const size_t VERSION_OUTPUT_LIMIT = 2048;
static const size_t MODERN_VERSION_OUTPUT_LIMIT = 8192;
// A release file is a few dozen short lines; JAVA_VERSION comes early.
enum { RELEASE_FILE_READ = 8192 };

const VersionRule textVersionRule = {
    scanVersionOutput,    versionWithinBounds, versionFamilyWithinBounds,
    VERSION_OUTPUT_LIMIT, "LastWriteTime",     "Version",
};
const VersionRule numericVersionRule = {
    scanModernVersionOutput,     modernVersionWithinBounds, modernFamilyWithinBounds,
    MODERN_VERSION_OUTPUT_LIMIT, "ModernLastWriteTime",     "ModernVersion",
};

bool javaExeOfHome(char *path, size_t cap, const char *home)
{
    return copyText(path, cap, home) && appendText(path, cap, "\\bin\\java.exe");
}

// Reads the child's standard error until the version line is complete, the
// output ends or the rule's limit has been examined. Polls rather than blocks,
// so a child that keeps its pipe open without writing cannot hang the launcher,
// and answers the splash's messages between polls.
static bool readVersionLine(HANDLE pipe, HANDLE child, const VersionRule &rule, char *version,
                            size_t cap)
{
    char output[MODERN_VERSION_OUTPUT_LIMIT];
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
            if (scan != VersionIncomplete)
                return scan == VersionFound;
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

// The first bytes of a file; false when it cannot be read at all.
static bool readFileStart(const char *path, void *data, DWORD size, DWORD *got)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    *got = 0;
    BOOL read = ReadFile(file, data, size, got, 0);
    CloseHandle(file);
    return read != FALSE;
}

// Only a header that names the other architecture rejects: an unreadable
// one is left to the version run, as without the item.
static bool architectureAccepted(const char *javaPath, int wanted)
{
    if (wanted != JAVA_ARCHITECTURE_32 && wanted != JAVA_ARCHITECTURE_64)
        return true;
    unsigned char header[PE_HEADER_READ];
    DWORD got = 0;
    if (!readFileStart(javaPath, header, sizeof header, &got))
        return true;
    PeArchitecture found = peArchitecture(header, got);
    if (found == PeUnknown)
        return true;
    return found == (wanted == JAVA_ARCHITECTURE_64 ? Pe64 : Pe32);
}

// The version a home's release file names, read without starting anything.
static bool readReleaseVersion(const char *javaPath, char *version, size_t cap)
{
    char releasePath[PATH_CAPACITY];
    char text[RELEASE_FILE_READ];
    DWORD got = 0;
    if (!releaseFileOf(javaPath, releasePath, sizeof releasePath) ||
        !readFileStart(releasePath, text, sizeof text, &got))
        return false;
    // A line that the read may have cut is not looked at.
    if (got == sizeof text) {
        const char *newline = 0;
        for (DWORD i = got; i-- > 0 && !newline;)
            if (text[i] == '\n')
                newline = text + i;
        got = newline ? (DWORD)(newline - text) : 0;
    }
    return releaseJavaVersion(text, got, version, cap);
}

bool verifyJvmCandidate(char *path, size_t cap, const VersionBounds &bounds)
{
    char resolved[PATH_CAPACITY];
    copyText(path, cap, resolvePath(resolved, sizeof resolved, path));

    const VersionRule &rule = *bounds.rule;
    FileTime lastWrite;
    if (!probeFile(path, &lastWrite) || !architectureAccepted(path, bounds.architecture))
        return false;
    char version[PATH_CAPACITY];
    if (!lookupCachedVersion(path, lastWrite, rule, version, sizeof version)) {
        // The release file is read by the numeric rule only: runtimes older
        // than that rule wrote other texts there.
        bool known =
            &rule == &numericVersionRule && readReleaseVersion(path, version, sizeof version);
        if (!known && !runJavaVersion(path, rule, version, sizeof version))
            return false;
        // Stored before the bounds test, so a rejected runtime is not run
        // again at the next start either.
        storeCachedVersion(path, lastWrite, rule, version);
    }
    if (!rule.withinBounds(version, bounds.minimum, bounds.maximum))
        return false;
    if (!flagIsExactlyOne(readNumberItem(ITEM_USE_JAVAW)))
        return true;

    // java.exe becomes javaw.exe: one character longer.
    size_t length = strlen(path);
    if (length < 4 || length + 1 >= cap)
        return false;
    copyText(path + length - 4, cap - (length - 4), "w.exe");
    return probeFile(path);
}
