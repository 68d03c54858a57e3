// The hand-over store's Win32 side: the private folder, its lock, and the
// records written whole under a temporary name and then renamed.
#include "process/handover.h"

#include <windows.h>

#include <aclapi.h>
#include <string.h>

#include "base/config.h"
#include "base/config_text.h"
#include "base/named_lock.h"
#include "base/system_dll.h"
#include "files/ansi_path.h"
#include "process/command_rules.h"
#include "process/handover_rules.h"
#include "process/process.h"
#include "process/process_parts.h"

static const char storeParent[] = "\\strix";
static const char lockPrefix[] = "Local\\strix.secondStartsLock.";
// CSIDL_LOCAL_APPDATA, the user's own local application data.
static const int LOCAL_APP_DATA = 0x001c;
enum { SID_CAPACITY = 128, ACL_CAPACITY = 256, NAME_ATTEMPTS = 4 };

// The arguments of any command line the system accepts (32,767 UTF-16
// units), the working directory and the magic: as UTF-16 units; in the
// active code page, at most three bytes a unit (UTF-8; a double-byte code
// page takes two); and as UTF-8, at most three bytes a unit. Nothing that
// reached the launcher is too long to hand over.
enum {
    RECORD_UNITS = JAVA_COMMAND_LINE_CAPACITY + PATH_CAPACITY + 64,
    MAX_BYTES_PER_UNIT = 3,
    RECORD_CAPACITY = MAX_BYTES_PER_UNIT * RECORD_UNITS,
};
static WCHAR wideRecord[RECORD_UNITS];
static char utf8Record[RECORD_CAPACITY];

struct UserSecurity {
    char sid[SID_CAPACITY];
    char acl[ACL_CAPACITY];
    SECURITY_DESCRIPTOR descriptor;
    SECURITY_ATTRIBUTES attributes;
};

static bool currentUserSid(void *sid, DWORD cap)
{
    HANDLE token = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    char buffer[sizeof(TOKEN_USER) + SID_CAPACITY];
    DWORD size = 0;
    bool ok = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
              CopySid(cap, sid, ((TOKEN_USER *)buffer)->User.Sid);
    CloseHandle(token);
    return ok;
}

// Owned by the user (not by the Administrators group, which an elevated
// start would give) and open to the user alone; the folder passes this on.
static bool makeUserSecurity(UserSecurity *security)
{
    PSID sid = (PSID)security->sid;
    PACL acl = (PACL)security->acl;
    if (!currentUserSid(sid, sizeof security->sid) ||
        !InitializeSecurityDescriptor(&security->descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&security->descriptor, sid, FALSE) ||
        !InitializeAcl(acl, sizeof security->acl, ACL_REVISION) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                               FILE_ALL_ACCESS, sid) ||
        !SetSecurityDescriptorDacl(&security->descriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&security->descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return false;
    security->attributes.nLength = sizeof security->attributes;
    security->attributes.lpSecurityDescriptor = &security->descriptor;
    security->attributes.bInheritHandle = FALSE;
    return true;
}

static bool ownedBy(HANDLE object, PSID user)
{
    PSID owner = 0;
    PSECURITY_DESCRIPTOR descriptor = 0;
    if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, 0, 0, 0,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    bool own = owner && EqualSid(owner, user);
    LocalFree(descriptor);
    return own;
}

// A real folder (no link to somewhere else) that the user owns.
static bool isOwnFolder(const char *path, PSID user)
{
    HANDLE folder =
        CreateFileA(path, READ_CONTROL | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, 0);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    bool own = GetFileInformationByHandle(folder, &information) &&
               (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
               !(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
               ownedBy(folder, user);
    CloseHandle(folder);
    return own;
}

// The user's local application data folder, read wide and handed on in the
// form the A functions take: under a profile name the code page lacks, its
// short form. False when no form of it names the folder.
static bool localAppData(char *path, size_t cap)
{
    typedef HRESULT(WINAPI * FolderFunction)(HWND, int, HANDLE, DWORD, LPWSTR);
    FolderFunction folderPath = systemFunctionAs<FolderFunction>("shell32.dll", "SHGetFolderPathW");
    WCHAR found[MAX_PATH];
    bool exact = false;
    return folderPath && folderPath(0, LOCAL_APP_DATA, 0, 0, found) == S_OK &&
           ansiPathOf(found, path, cap, &exact) && exact;
}

// The singleInstance name, a line feed and the launcher's long path in
// lower case, so the same executable reached by its short name or in
// another case finds the same store. The path is read wide and keyed in
// UTF-8: in a folder the code page cannot name, its A form holds question
// marks, whose long form the system cannot find.
static bool storeKey(char *key, size_t cap)
{
    WCHAR canonical[PATH_CAPACITY];
    DWORD length = readOwnCanonicalPath(canonical, PATH_CAPACITY);
    if (length == 0)
        return false;
    char path[PATH_CAPACITY * UTF8_BYTES_PER_UNIT];
    int bytes =
        WideCharToMultiByte(CP_UTF8, 0, canonical, (int)length, path, sizeof path - 1, 0, 0);
    if (bytes <= 0)
        return false;
    path[bytes] = 0;
    return readTextItem(ITEM_SINGLE_INSTANCE, key, cap) > 0 && appendText(key, cap, "\n") &&
           appendText(key, cap, path);
}

bool openHandoverStore(char *folder, size_t cap)
{
    UserSecurity security;
    char key[(1 + UTF8_BYTES_PER_UNIT) * PATH_CAPACITY], name[HANDOVER_FOLDER_NAME_CAPACITY];
    if (!storeKey(key, sizeof key) || !makeUserSecurity(&security) || !localAppData(folder, cap) ||
        !appendText(folder, cap, storeParent) || !handoverFolderName(name, sizeof name, key))
        return false;
    // The parent takes what its own parent, the user's profile, passes on.
    CreateDirectoryA(folder, 0);
    if (!appendText(folder, cap, "\\") || !appendText(folder, cap, name))
        return false;
    CreateDirectoryA(folder, &security.attributes);
    return isOwnFolder(folder, (PSID)security.sid);
}

static uint64_t systemTime()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (uint64_t)now.dwHighDateTime << 32 | now.dwLowDateTime;
}

static bool filePath(char *path, size_t cap, const char *folder, const char *name)
{
    return copyText(path, cap, folder) && appendText(path, cap, "\\") &&
           appendText(path, cap, name);
}

// What a look through the store found, and what it is for.
struct StoreVisit {
    uint64_t now;
    uint64_t started; // clearing: files from before this go
    bool clearing;
    uint64_t newest;
    size_t count;
    uint64_t waiting[4 * HANDOVER_KEEP_COUNT];
};

static void visitRecord(StoreVisit *visit, const char *path, uint64_t stamp, bool complete)
{
    if (visit->clearing) {
        if (stamp < visit->started)
            DeleteFileA(path);
        return;
    }
    // A record in the making this old was left by a start that ended
    // before it was done; one stamped far ahead was planted.
    if (handoverExpired(stamp, visit->now)) {
        DeleteFileA(path);
        return;
    }
    if (stamp > visit->newest)
        visit->newest = stamp;
    if (complete && visit->count < sizeof visit->waiting / sizeof *visit->waiting)
        visit->waiting[visit->count++] = stamp;
}

// Each file of the store that is the user's own and named as a record,
// whole or in the making; anything else is left alone, unread.
static void visitOwnRecords(const char *folder, StoreVisit *visit)
{
    char pattern[PATH_CAPACITY], path[PATH_CAPACITY];
    char sid[SID_CAPACITY];
    if (!currentUserSid(sid, sizeof sid) || !filePath(pattern, sizeof pattern, folder, "*"))
        return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        uint64_t stamp = 0;
        bool complete = false;
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            !parseHandoverFileName(found.cFileName, &stamp, &complete) ||
            !filePath(path, sizeof path, folder, found.cFileName))
            continue;
        HANDLE file = CreateFileA(path, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_DELETE, 0,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, 0);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        bool own = ownedBy(file, (PSID)sid);
        CloseHandle(file);
        if (own)
            visitRecord(visit, path, stamp, complete);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

static StoreVisit storeVisit;

void clearStaleHandovers(const char *folder)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return;
    memset(&storeVisit, 0, sizeof storeVisit);
    storeVisit.clearing = true;
    storeVisit.started = (uint64_t)created.dwHighDateTime << 32 | created.dwLowDateTime;
    visitOwnRecords(folder, &storeVisit);
}

// Drops what the keep rules drop and gives the stamp for the new record.
static uint64_t makeRoom(const char *folder)
{
    StoreVisit *visit = &storeVisit;
    memset(visit, 0, sizeof *visit);
    visit->now = systemTime();
    visitOwnRecords(folder, visit);
    size_t surplus = handoverSurplus(visit->count);
    // The oldest go first: a few passes over a short list.
    for (size_t dropped = 0; dropped < surplus; dropped++) {
        size_t oldest = 0;
        for (size_t i = 1; i < visit->count; i++)
            if (visit->waiting[i] < visit->waiting[oldest])
                oldest = i;
        char name[HANDOVER_NAME_CAPACITY], path[PATH_CAPACITY];
        if (handoverFileName(name, sizeof name, visit->waiting[oldest], true) &&
            filePath(path, sizeof path, folder, name))
            DeleteFileA(path);
        visit->waiting[oldest] = visit->waiting[--visit->count];
    }
    return nextHandoverStamp(visit->now, visit->newest);
}

// The arguments in UTF-8, whatever the code page: the Java side reads one
// encoding only. Null when they cannot be converted.
static const char *argumentsAsUtf8(const char *text)
{
    if (textIsUtf8())
        return text;
    static char utf8[RECORD_CAPACITY];
    int wide = MultiByteToWideChar(CP_ACP, 0, text, -1, wideRecord, RECORD_UNITS);
    int bytes =
        wide > 0 ? WideCharToMultiByte(CP_UTF8, 0, wideRecord, wide, utf8, sizeof utf8, 0, 0) : 0;
    return bytes > 0 ? utf8 : 0;
}

// The current directory read wide and in UTF-8: the A form of one the code
// page lacks a character of holds question marks, which name no folder.
static bool currentDirectoryAsUtf8(char *out, size_t cap)
{
    WCHAR wide[PATH_CAPACITY];
    DWORD units = GetCurrentDirectoryW(PATH_CAPACITY, wide);
    return units > 0 && units < PATH_CAPACITY &&
           WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, (int)cap, 0, 0) > 0;
}

static bool writeRecord(const char *folder, uint64_t stamp, const char *bytes, size_t length)
{
    UserSecurity security;
    char part[HANDOVER_NAME_CAPACITY], done[HANDOVER_NAME_CAPACITY];
    char partPath[PATH_CAPACITY], donePath[PATH_CAPACITY];
    if (!makeUserSecurity(&security) || !handoverFileName(part, sizeof part, stamp, false) ||
        !handoverFileName(done, sizeof done, stamp, true) ||
        !filePath(partPath, sizeof partPath, folder, part) ||
        !filePath(donePath, sizeof donePath, folder, done))
        return false;
    // Made new, never opened as it stands: nothing planted is written through.
    HANDLE file = CreateFileA(partPath, GENERIC_WRITE, 0, &security.attributes, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool whole = WriteFile(file, bytes, (DWORD)length, &written, 0) && written == length;
    whole = CloseHandle(file) && whole;
    if (whole && MoveFileExA(partPath, donePath, 0))
        return true;
    DeleteFileA(partPath);
    return false;
}

HandoverResult storeSecondStart(const char *folder, const char *argumentTail)
{
    const char *applicationPart = argumentTail;
    if (readFlagItem(ITEM_ALLOW_VM_PASSTHROUGH)) {
        // The VM runs already: what -J routes is checked and then dropped.
        static char routed[RECORD_CAPACITY];
        TextBuilder scratch;
        builderInit(&scratch, routed, sizeof routed);
        if (!routeVmArguments(&scratch, argumentTail, &applicationPart))
            return HANDOVER_WRONG_ARGUMENTS;
    }
    char directory[PATH_CAPACITY * UTF8_BYTES_PER_UNIT];
    const char *arguments = argumentsAsUtf8(applicationPart);
    if (!arguments || !currentDirectoryAsUtf8(directory, sizeof directory))
        return HANDOVER_NOT_STORED;
    TextBuilder text;
    builderInit(&text, utf8Record, sizeof utf8Record);
    buildHandoverRecord(&text, directory, arguments);
    if (text.overflow)
        return HANDOVER_NOT_STORED;

    char lockName[PATH_CAPACITY], folderName[HANDOVER_FOLDER_NAME_CAPACITY];
    const char *base = strrchr(folder, '\\');
    if (!copyText(folderName, sizeof folderName, base ? base + 1 : folder) ||
        !copyText(lockName, sizeof lockName, lockPrefix) ||
        !appendText(lockName, sizeof lockName, folderName))
        return HANDOVER_NOT_STORED;
    // Without the lock the record is still written; only its place in the
    // order may then be off.
    HANDLE lock = takeNamedLock(lockName, 0);
    // A name taken meanwhile (by a start that did not get the lock) moves
    // the record one stamp on.
    uint64_t stamp = makeRoom(folder);
    bool stored = false;
    for (uint64_t attempt = 0;
         attempt < NAME_ATTEMPTS && stamp <= HANDOVER_STAMP_LIMIT - attempt && !stored; attempt++)
        stored = writeRecord(folder, stamp + attempt, utf8Record, text.length);
    releaseNamedLock(lock);
    return stored ? HANDOVER_STORED : HANDOVER_NOT_STORED;
}

static bool markedProcessRuns(const ListenerMark &mark)
{
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, mark.processId);
    if (!process)
        return false;
    FILETIME created, exited, kernel, user;
    bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
                GetProcessTimes(process, &created, &exited, &kernel, &user) &&
                listenerMarkNames(&mark, mark.processId,
                                  (uint64_t)created.dwHighDateTime << 32 | created.dwLowDateTime);
    CloseHandle(process);
    return runs;
}

bool handoverListened(const char *folder)
{
    char path[PATH_CAPACITY], sid[SID_CAPACITY];
    if (!currentUserSid(sid, sizeof sid) ||
        !filePath(path, sizeof path, folder, HANDOVER_LISTENER_NAME))
        return false;
    // Shared for deleting too, so the application can replace its mark meanwhile.
    HANDLE file = CreateFileA(path, GENERIC_READ | READ_CONTROL,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, 0);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char bytes[HANDOVER_LISTENER_CAPACITY + 1];
    DWORD got = 0;
    bool read = ownedBy(file, (PSID)sid) && ReadFile(file, bytes, sizeof bytes, &got, 0);
    CloseHandle(file);
    ListenerMark mark;
    return read && parseListenerMark(bytes, got, &mark) && markedProcessRuns(mark);
}
