// The Java double's listener for second starts and its restart requests.
#include "javad_handover.h"

#include <windows.h>

#include <aclapi.h>
#include <stdlib.h>
#include <string.h>

#include "tool_text.h"
#include "tool_win.h"

// Takes hand-over records from a folder on a thread of its own and appends them to a log; apart
// from that, it can end the process for a restart or run a Linux JVM in its place.
// startReceivingSecondStarts fills the shared receiver structure before it creates the thread,
// which then reads it without a lock. That thread collects the waiting names, sorts them, delivers
// them one by one and sleeps until the folder changes. findProperty reads the settings from the
// command line for this and for restartIfOffered and runLinuxJvm, which do not touch receiver.
enum { PATH_CAP = 4096, RECORD_LIMIT = 256 * 1024, MAX_WAITING = 512 };

static struct {
    WCHAR folder[PATH_CAP];
    char log[PATH_CAP + 16];
    PSID user;
} receiver;

// Searches for the first "-Dname=" and takes what follows up to the closing quote, or up to a
// blank or tab when there is no opening quote: "-Dstrix.restartCount=2 -x" gives "2". Returns
// false and leaves out as it was when the property is absent, its quote is not closed or the value
// does not fit.
bool findProperty(const char *commandLine, const char *name, char *out, size_t cap)
{
    char marker[128];
    Out o;
    outInit(&o, marker, sizeof marker);
    outText(&o, "-D");
    outText(&o, name);
    outChar(&o, '=');
    const char *at = o.overflow ? NULL : strstr(commandLine, marker);
    if (!at)
        return false;
    at += o.length;
    const char *end;
    if (*at == '"') {
        at++;
        end = strchr(at, '"');
    } else {
        end = at + strcspn(at, " \t");
    }
    // The terminator needs a byte too, so a value of exactly cap bytes is refused: a 16-byte
    // buffer takes at most 15 characters.
    if (!end || (size_t)(end - at) >= cap)
        return false;
    memcpy(out, at, (size_t)(end - at));
    out[end - at] = 0;
    return true;
}

// The returned SID points into the static buffer, so it stays valid after the return and must not
// be freed. Null means the user could not be found out, and ownedByUser then accepts no file.
static PSID currentUser()
{
    HANDLE token = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return NULL;
    static char buffer[256];
    DWORD size = 0;
    PSID user = NULL;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
        user = ((TOKEN_USER *)buffer)->User.Sid;
    CloseHandle(token);
    return user;
}

static bool ownedByUser(HANDLE file)
{
    PSID owner = NULL;
    PSECURITY_DESCRIPTOR descriptor = NULL;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, NULL, NULL, NULL,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    // owner points into descriptor, so the comparison has to come before LocalFree.
    bool own = owner && receiver.user && EqualSid(owner, receiver.user);
    LocalFree(descriptor);
    return own;
}

static int compareNames(const void *a, const void *b)
{
    return lstrcmpW(*(const WCHAR *const *)a, *(const WCHAR *const *)b);
}

// Opens, checks, reads, deletes and only then logs one record. A file that cannot be opened, say
// because its writer still holds it, stays for a later pass.
static void deliver(const WCHAR *name)
{
    WCHAR path[PATH_CAP + 64];
    lstrcpyW(path, receiver.folder);
    lstrcatW(path, L"\\");
    lstrcatW(path, name);
    // The reparse flag opens a link itself instead of its target, so the owner checked is that of
    // the entry in the folder.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    if (!ownedByUser(file)) {
        CloseHandle(file);
        return;
    }
    static char record[RECORD_LIMIT];
    DWORD got = 0;
    if (!ReadFile(file, record, sizeof record, &got, NULL))
        got = 0;
    CloseHandle(file);
    // A record that cannot be deleted is not logged either; otherwise each later pass would find
    // it and log it again.
    if (!DeleteFileW(path))
        return;
    // Four bytes of room for each record byte plus the fixed fields, 1,048,832 bytes in all. It is
    // static to keep that off the thread's stack, which works because just the one receiving
    // thread comes here.
    static char line[4 * RECORD_LIMIT + 256];
    char narrow[64];
    WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow, sizeof narrow, NULL, NULL);
    Out o;
    outInit(&o, line, sizeof line);
    outText(&o, "t=");
    outDecimal(&o, nowFileTime());
    outText(&o, "\tpid=");
    outDecimal(&o, GetCurrentProcessId());
    outText(&o, "\tname=");
    outText(&o, narrow);
    outText(&o, "\trecord=");
    outEscaped(&o, record, got);
    outChar(&o, '\n');
    appendLine(receiver.log, o.text, o.length);
}

// Gathers the names first and closes the search before delivering, so that deletions do not change
// the folder under the enumeration. Names of 64 characters or more are passed over, and files
// beyond the first 512 wait for the next pass. Delivery follows the sorted names, not the order of
// the search.
static void deliverWaiting()
{
    static WCHAR names[MAX_WAITING][64];
    static WCHAR *order[MAX_WAITING];
    WCHAR pattern[PATH_CAP + 16];
    lstrcpyW(pattern, receiver.folder);
    lstrcatW(pattern, L"\\*.start");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    int count = 0;
    do {
        if (count < MAX_WAITING && lstrlenW(found.cFileName) < 64) {
            lstrcpyW(names[count], found.cFileName);
            order[count] = names[count];
            count++;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    qsort(order, (size_t)count, sizeof *order, compareNames);
    for (int i = 0; i < count; i++)
        deliver(order[i]);
}

// The change notification is requested before the first scan, so a file that arrives during a scan
// still signals the handle. The wait ends after a second in any case, which gives files that could
// not be opened another try. Without a notification handle the loop scans every 50 ms. It ends
// with the process.
static DWORD WINAPI receive(void *)
{
    HANDLE change =
        FindFirstChangeNotificationW(receiver.folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    for (;;) {
        deliverWaiting();
        if (change == INVALID_HANDLE_VALUE) {
            Sleep(50);
            continue;
        }
        WaitForSingleObject(change, 1000);
        FindNextChangeNotification(change);
    }
}

// The listener's mark, as the Java library writes it: this process by id
// and by its creation time in whole milliseconds since 1970, written whole
// under another name and then put in place.
static void markListening()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return;
    unsigned long long ticks =
        (unsigned long long)created.dwHighDateTime << 32 | created.dwLowDateTime;
    char mark[64];
    Out o;
    outInit(&o, mark, sizeof mark);
    outText(&o, "strix-listener-1");
    // Zero bytes separate the fields, so the text has to be written by o.length and not as a C
    // string.
    outChar(&o, 0);
    outDecimal(&o, GetCurrentProcessId());
    outChar(&o, 0);
    // File times count 100 ns steps from 1601: dividing by 10000 gives milliseconds, and the
    // constant is the distance from 1601 to 1970. 116444736000000000 ticks become 11644473600000
    // ms and so 0.
    outDecimal(&o, ticks / 10000 - 11644473600000ull);
    outChar(&o, 0);
    WCHAR part[PATH_CAP + 32], done[PATH_CAP + 32];
    lstrcpyW(part, receiver.folder);
    lstrcatW(part, L"\\listener.tmp");
    lstrcpyW(done, receiver.folder);
    lstrcatW(done, L"\\listener");
    HANDLE file = CreateFileW(part, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, o.text, (DWORD)o.length, &written, NULL);
    CloseHandle(file);
    MoveFileExW(part, done, MOVEFILE_REPLACE_EXISTING);
}

void startReceivingSecondStarts(const char *commandLine, const char *logPath)
{
    char folder[PATH_CAP];
    if (!findProperty(commandLine, "strix.secondStarts", folder, sizeof folder) ||
        !MultiByteToWideChar(CP_UTF8, 0, folder, -1, receiver.folder, PATH_CAP))
        return;
    Out o;
    outInit(&o, receiver.log, sizeof receiver.log);
    outText(&o, logPath);
    outText(&o, ".starts");
    // User, log path and folder must be in place before the thread starts. Records that arrive
    // between the mark and the thread's start are found by its first scan.
    receiver.user = currentUser();
    markListening();
    appendMark("listening", 9);
    HANDLE thread = CreateThread(NULL, 0, receive, NULL, 0, NULL);
    if (thread)
        CloseHandle(thread);
}

// With below at 2, an absent count or a count of 1 restarts and a count of 2 returns. A code or
// count that is not a number also returns without a restart.
void restartIfOffered(const char *commandLine, unsigned long below)
{
    char text[16];
    unsigned long code = 0, count = 0;
    if (!findProperty(commandLine, "strix.restartExitCode", text, sizeof text) ||
        !parseUnsigned(text, &code))
        return;
    if (findProperty(commandLine, "strix.restartCount", text, sizeof text) &&
        !parseUnsigned(text, &count))
        return;
    if (count >= below)
        return;
    appendMark("restarting", 10);
    ExitProcess(code);
}

// Wine's own export: the Linux name of a Windows path, in the process heap.
typedef char *(CDECL *UnixNameFunction)(const WCHAR *);

// Returns false where kernel32 lacks the export, as on real Windows, and when the name does not
// fit. The converted name is freed whether or not it fits.
static bool unixName(const char *windowsPath, char *out, size_t cap)
{
    UnixNameFunction convert = (UnixNameFunction)(void *)GetProcAddress(
        GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    WCHAR wide[PATH_CAP];
    if (!convert || !MultiByteToWideChar(CP_UTF8, 0, windowsPath, -1, wide, PATH_CAP))
        return false;
    char *name = convert(wide);
    if (!name)
        return false;
    bool fits = strlen(name) < cap;
    if (fits)
        lstrcpyA(out, name);
    HeapFree(GetProcessHeap(), 0, name);
    return fits;
}

// One shell assignment, the value in single quotes.
static void outAssignment(Out *o, const char *name, const char *value)
{
    outText(o, name);
    outText(o, "='");
    for (const char *p = value; *p; p++) {
        // A quote cannot stand inside single quotes, so the string is closed, an escaped quote
        // added and the string opened again: it's becomes 'it'\''s'.
        if (*p == '\'')
            outText(o, "'\\''");
        else
            outChar(o, *p);
    }
    outText(o, "'\n");
}

// Wine maps drive Z: to the Linux root, so "/tmp/a" and "props" give "Z:\tmp\a\props".
static void windowsName(const char *directory, const char *file, char *out, size_t cap)
{
    Out o;
    outInit(&o, out, cap);
    outText(&o, "Z:");
    for (const char *p = directory; *p; p++)
        outChar(&o, *p == '/' ? '\\' : *p);
    outChar(&o, '\\');
    outText(&o, file);
}

void runLinuxJvm(const char *commandLine, const char *directory)
{
    static char props[4 * PATH_CAP];
    char value[PATH_CAP], converted[PATH_CAP], path[PATH_CAP];
    Out o;
    outInit(&o, props, sizeof props);
    static const char *const paths[] = {"strix.secondStarts", "strix.commFile"};
    static const char *const plain[] = {"strix.restartExitCode", "strix.restartCount",
                                        "strix.commEncoding"};
    // The shell variable takes the part after the dot, so strix.commFile is assigned as commFile.
    // A property that is absent, or a path that cannot be converted, gets no line.
    for (const char *name : paths)
        if (findProperty(commandLine, name, value, sizeof value) &&
            unixName(value, converted, sizeof converted))
            outAssignment(&o, strchr(name, '.') + 1, converted);
    for (const char *name : plain)
        if (findProperty(commandLine, name, value, sizeof value))
            outAssignment(&o, strchr(name, '.') + 1, value);
    windowsName(directory, "props", path, sizeof path);
    HANDLE file = createFileUtf8(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) {
        WriteFile(file, props, (DWORD)o.length, &written, NULL);
        CloseHandle(file);
    }
    char exitPath[PATH_CAP];
    windowsName(directory, "exit", exitPath, sizeof exitPath);
    // An exit file left by an earlier run would end the wait below at once with the old code.
    DeleteFileA(exitPath);

    static char shell[2 * PATH_CAP];
    outInit(&o, shell, sizeof shell);
    outText(&o, "\"Z:\\bin\\sh\" \"");
    outText(&o, directory);
    outText(&o, "/run.sh\"");
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, shell, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        ExitProcess(97);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The handle of a Linux process cannot be waited for: the script leaves
    // the JVM's exit code in a file instead.
    for (;;) {
        size_t length = 0;
        char *text = readWholeFile(exitPath, &length);
        // The final newline shows that the code was written whole; until it is there the file is
        // read again 10 ms later.
        if (text && length > 0 && text[length - 1] == '\n') {
            text[length - 1] = 0;
            unsigned long code = 98;
            parseUnsigned(text, &code);
            ExitProcess(code);
        }
        freeBytes(text);
        // A window opened before answers while the JVM runs.
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}
