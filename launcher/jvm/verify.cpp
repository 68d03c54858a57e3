// Whether a candidate is a runtime the configuration accepts: its file, its
// architecture, its version (cached, from the release file or from a
// version run) within the bounds; then javaw.exe when the item asks for it.
#include "base/config.h"
#include "base/item_grammar.h"
#include "jvm/home_rules.h"
#include "jvm/jvm_parts.h"
#include "jvm/version_rules.h"

// A release file is a few dozen short lines; JAVA_VERSION comes early.
enum { RELEASE_FILE_READ = 8192 };

bool javaExeOfHome(char *path, size_t cap, const char *home)
{
    return copyText(path, cap, home) && appendText(path, cap, "\\bin\\java.exe");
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

// The machine of java.exe's header, or PE_MACHINE_UNREADABLE.
static uint32_t readMachine(const char *javaPath)
{
    unsigned char header[PE_HEADER_READ];
    DWORD got = 0;
    if (!readFileStart(javaPath, header, sizeof header, &got))
        return PE_MACHINE_UNREADABLE;
    return peMachine(header, got);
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
    // What is checked, cached and started is the file that runs.
    seeThroughRedirection(path, cap);

    const VersionRule &rule = *bounds.rule;
    FileTime lastWrite;
    if (!probeFile(path, &lastWrite))
        return false;
    char version[PATH_CAPACITY];
    uint32_t machine = PE_MACHINE_UNREADABLE;
    bool cached = lookupCachedVersion(path, lastWrite, rule, version, sizeof version, &machine);
    if (!cached || machine == PE_MACHINE_UNREADABLE) {
        machine = readMachine(path);
        // Kept for the next start; a header unreadable this time is read
        // again then.
        if (cached && machine != PE_MACHINE_UNREADABLE)
            storeCachedMachine(path, machine);
    }
    // With item 154, a home of another machine, or whose header cannot be
    // read, is passed over before anything is run; without it the version
    // run decides, as it always did.
    if (!machineFits(machine, bounds.architecture))
        return false;
    if (!cached) {
        // The release file is read by the numeric rule only: runtimes older
        // than that rule wrote other texts there.
        bool known =
            &rule == &numericVersionRule && readReleaseVersion(path, version, sizeof version);
        if (!known && !runJavaVersion(path, rule, version, sizeof version))
            return false;
        // Stored before the bounds test, so a rejected runtime is not run
        // again at the next start either.
        storeCachedVersion(path, lastWrite, rule, version, machine);
    }
    if (!rule.withinBounds(version, bounds.minimum, bounds.maximum))
        return false;
    return !flagIsExactlyOne(readNumberItem(ITEM_USE_JAVAW)) || swapToJavaw(path, cap);
}
