/*
 * Reads, compares, creates and replaces files by UTF-8 path, with one set of system calls for
 * Windows and one for POSIX systems behind the same functions. A replacement goes through a
 * temporary beside the target, which is created exclusively, written, flushed and closed, and only
 * then moved over the target. While it exists its name stands in pendingTemporary, where the
 * interrupt handlers look for it. That buffer and the handlers belong to the whole process, so
 * only one replacement may run at a time. Reading is common code that differs between systems just
 * in how the file is opened.
 */
#include "files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Both separators count on every system, and the last one is dropped: "out/app.exe" gives "out", a
// bare "app.exe" gives an empty string.
std::string folderOf(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string fileNameOf(const std::string &path)
{
    // The same search as in folderOf, so the two parts always meet at one separator. A path that
    // ends in a separator has an empty name.
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The one temporary file a build may have open, removed by the interrupt
// handlers. A fixed buffer, so a handler needs no allocation.
enum { PENDING_CAPACITY = 4096 };

#ifdef _WIN32

static std::wstring wide(const std::string &utf8)
{
    // Invalid UTF-8 gives an empty string instead of the part converted so far, so no system call
    // gets a shortened path that might name another file.
    std::u16string units;
    if (!utf8ToUtf16(utf8, units))
        units.clear();
    return std::wstring(units.begin(), units.end());
}

static std::string systemReason(DWORD error)
{
    wchar_t *text = nullptr;
    // The system allocates the text and stores its address in text, hence the cast of a pointer to
    // a pointer and the LocalFree further down. Inserts are ignored because no arguments are
    // passed for them.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, (wchar_t *)&text, 0, nullptr);
    std::u16string units;
    for (DWORD i = 0; i < length; i++)
        units.push_back((char16_t)text[i]);
    if (text)
        LocalFree(text);
    // System messages usually end in a full stop and a line break. These go, so that the reason
    // can stand inside a longer message; if nothing is left, the number serves, as in "error 5".
    while (!units.empty() && (units.back() == u'\r' || units.back() == u'\n' ||
                              units.back() == u' ' || units.back() == u'.'))
        units.pop_back();
    return units.empty() ? "error " + std::to_string(error) : utf16ToUtf8(units);
}

static FILE *openForReading(const std::string &path)
{
    return _wfopen(wide(path).c_str(), L"rb");
}

PathKind pathKind(const std::string &path)
{
    DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PATH_MISSING;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PATH_DIRECTORY : PATH_FILE;
}

static bool fileIdentity(const std::string &path, BY_HANDLE_FILE_INFORMATION &info)
{
    // Access 0 asks for the attributes only, and full sharing lets this work while others have the
    // file open. Without FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened at all.
    HANDLE h =
        CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok;
}

bool sameFile(const std::string &a, const std::string &b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    // A file index is unique only within its volume, so the serial number must match too. A path
    // that cannot be opened is the same as nothing, not even itself.
    return fileIdentity(a, x) && fileIdentity(b, y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

static wchar_t pendingTemporary[PENDING_CAPACITY];

static BOOL WINAPI removePendingOnClose(DWORD)
{
    if (pendingTemporary[0])
        DeleteFileW(pendingTemporary);
    return FALSE; // and the default handling ends the process
}

static bool writeAll(HANDLE h, const Bytes &data)
{
    size_t at = 0;
    while (at < data.size()) {
        // WriteFile takes a 32-bit count, so the data goes out in pieces of at most 16 MiB: 40 MiB
        // are written as 16, 16 and 8. A write of zero bytes counts as a failure, since the loop
        // would otherwise never end.
        DWORD chunk = (DWORD)std::min<size_t>(data.size() - at, 1 << 24), written = 0;
        if (!WriteFile(h, data.data() + at, chunk, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return FlushFileBuffers(h) != 0;
}

static HANDLE createExclusive(const std::string &path, DWORD &error)
{
    // CREATE_NEW refuses a name that exists, and share mode 0 keeps the file closed to others
    // until the handle is closed. The error is 0 on success, so callers can test it in either
    // case.
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    return h;
}

bool replaceFile(const std::string &path, const Bytes &data, bool, std::string &why)
{
    std::string folder = folderOf(path);
    // The temporary lies in the target's own folder, so the final move stays a rename within one
    // folder.
    std::string prefix = (folder.empty() ? "" : folder + "\\") + "." + fileNameOf(path) +
                         ".strix-kit-" + std::to_string(GetCurrentProcessId()) + "-";
    static unsigned counter;
    std::string temporary;
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    // Only a name already taken is worth another try, and the counter changes the name each time.
    // Any other error, such as a missing folder, would just repeat, so it ends the loop at once.
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; attempt++) {
        temporary = prefix + std::to_string(GetTickCount()) + "-" + std::to_string(++counter);
        h = createExclusive(temporary, error);
        if (h == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS)
            break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        why = "cannot create a file in the output's folder (" + temporary +
              "): " + systemReason(error);
        return false;
    }
    std::wstring wideTemporary = wide(temporary);
    // The strict comparison leaves room for the terminating zero. A longer name is not recorded,
    // and the handler then finds an empty buffer and does nothing.
    if (wideTemporary.size() < PENDING_CAPACITY)
        wcscpy(pendingTemporary, wideTemporary.c_str());
    SetConsoleCtrlHandler(removePendingOnClose, TRUE);
    bool written = writeAll(h, data);
    // Taken before CloseHandle, which may overwrite the thread's last error.
    error = written ? 0 : GetLastError();
    CloseHandle(h);
    bool ok = written;
    // The handle must be closed by now: it was opened without sharing, so a move with it open
    // would be refused.
    if (!written) {
        why = "cannot write " + temporary + ": " + systemReason(error);
    } else if (!MoveFileExW(wideTemporary.c_str(), wide(path).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = "cannot put " + temporary + " in the place of " + path + ": " +
              systemReason(GetLastError());
        ok = false;
    }
    if (!ok)
        DeleteFileW(wideTemporary.c_str());
    pendingTemporary[0] = 0;
    SetConsoleCtrlHandler(removePendingOnClose, FALSE);
    return ok;
}

bool createNewFile(const std::string &path, const Bytes &data, std::string &why, bool &existed)
{
    DWORD error;
    HANDLE h = createExclusive(path, error);
    // On success error is 0, so existed becomes false there as well; it is set on every path.
    existed = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    if (h == INVALID_HANDLE_VALUE) {
        why = "cannot create " + path + ": " + systemReason(error);
        return false;
    }
    bool written = writeAll(h, data);
    error = written ? 0 : GetLastError();
    CloseHandle(h);
    if (!written) {
        why = "cannot write " + path + ": " + systemReason(error);
        // CREATE_NEW succeeded, so this call made the file, and removing it cannot destroy
        // anything older.
        DeleteFileW(wide(path).c_str());
    }
    return written;
}

bool removeFile(const std::string &path)
{
    return DeleteFileW(wide(path).c_str()) != 0;
}

#else

bool removeFile(const std::string &path)
{
    return unlink(path.c_str()) == 0;
}

static FILE *openForReading(const std::string &path)
{
    return fopen(path.c_str(), "rb");
}

PathKind pathKind(const std::string &path)
{
    struct stat st;
    // stat follows links, so a link that leads nowhere is reported as missing. Devices, pipes and
    // sockets come out as PATH_OTHER.
    if (stat(path.c_str(), &st) != 0)
        return PATH_MISSING;
    return S_ISDIR(st.st_mode) ? PATH_DIRECTORY : S_ISREG(st.st_mode) ? PATH_FILE : PATH_OTHER;
}

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat x, y;
    // An inode number is unique only within its device, so both have to match.
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

static char pendingTemporary[PENDING_CAPACITY];
// What was in force before watchInterrupts(true), put back by watchInterrupts(false). The calls
// must alternate: turning it on twice would save the kit's own handler as the previous one.
static struct sigaction previousInterrupt, previousTerminate;

static void removePendingAndEnd(int signal)
{
    // Only calls allowed inside a signal handler are used here: unlink, sigaction and raise.
    if (pendingTemporary[0])
        unlink(pendingTemporary);
    // Ended as the signal would have ended the kit without the handler.
    struct sigaction fallback;
    memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its own handler runs, so the raised one stays pending and ends
    // the process as soon as the handler returns.
    raise(signal);
}

static void watchInterrupts(bool on)
{
    if (on) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = removePendingAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInterrupt);
        sigaction(SIGTERM, &action, &previousTerminate);
    } else {
        sigaction(SIGINT, &previousInterrupt, nullptr);
        sigaction(SIGTERM, &previousTerminate, nullptr);
    }
}

static bool writeAll(int fd, const Bytes &data)
{
    size_t at = 0;
    while (at < data.size()) {
        // write may take only part of the data, so the loop goes on from where it stopped. An
        // interrupted call that wrote nothing is repeated. Nothing is synced here; replaceFile
        // does that itself.
        ssize_t n = write(fd, data.data() + at, data.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += (size_t)n;
    }
    return true;
}

static mode_t creationMode(bool executable)
{
    // The mask can only be read by setting it, so it is zero for a moment and then put back. With
    // a mask of 022, an executable gets 0755 and other files 0644.
    mode_t mask = umask(0);
    umask(mask);
    return (executable ? 0777 : 0666) & ~mask;
}

bool replaceFile(const std::string &path, const Bytes &data, bool executable, std::string &why)
{
    std::string folder = folderOf(path);
    std::string temporary =
        (folder.empty() ? "" : folder + "/") + "." + fileNameOf(path) + ".strix-kit-XXXXXX";
    // The name has to fit the fixed buffer with its terminating zero, or the strcpy below would
    // run past the end.
    if (temporary.size() >= PENDING_CAPACITY) {
        why = "cannot create a file beside " + path + ": the name is too long";
        return false;
    }
    // Blocked while the name is made and recorded, so an interrupt finds
    // either no file or the file and its name.
    sigset_t interrupts, previous;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigprocmask(SIG_BLOCK, &interrupts, &previous);
    watchInterrupts(true);
    strcpy(pendingTemporary, temporary.c_str());
    int fd = mkstemp(pendingTemporary); // O_CREAT | O_EXCL: never an existing name
    // Saved at once, because the calls before the message is built may change errno.
    int error = errno;
    if (fd < 0)
        pendingTemporary[0] = 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        watchInterrupts(false);
        why = "cannot create a file in the output's folder (" + temporary + "): " + strerror(error);
        return false;
    }
    // mkstemp has replaced the six X in the buffer, so the real name is taken from there.
    temporary = pendingTemporary;
    // mkstemp creates the file for its owner alone, so the usual mode is set here. The sync comes
    // before the rename, so that the target's name does not lead to data that is not yet on the
    // disk.
    bool ok = writeAll(fd, data) && fchmod(fd, creationMode(executable)) == 0 && fsync(fd) == 0;
    error = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        why = "cannot write " + temporary + ": " + strerror(error);
    } else if (rename(temporary.c_str(), path.c_str()) != 0) {
        why = "cannot put " + temporary + " in the place of " + path + ": " + strerror(errno);
        ok = false;
    }
    // Blocked again, so no handler runs between removing the file and clearing its name. A signal
    // held back meanwhile arrives when the mask is restored, while the handler is still installed,
    // finds the buffer empty and simply ends the process.
    sigprocmask(SIG_BLOCK, &interrupts, &previous);
    if (!ok)
        unlink(temporary.c_str());
    pendingTemporary[0] = 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    watchInterrupts(false);
    return ok;
}

bool createNewFile(const std::string &path, const Bytes &data, std::string &why, bool &existed)
{
    // With O_CREAT and O_EXCL even a dangling link counts as existing. open applies the mask once
    // more, which changes nothing.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, creationMode(false));
    existed = fd < 0 && errno == EEXIST;
    if (fd < 0) {
        why = "cannot create " + path + ": " + strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, data);
    int error = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        why = "cannot write " + path + ": " + strerror(error);
        // O_EXCL succeeded, so the incomplete file is this call's own.
        unlink(path.c_str());
    }
    return ok;
}

#endif

bool readFile(const std::string &path, Bytes &out, std::string *why)
{
    // Cleared first, so a file that cannot be opened leaves out empty. After a read error out
    // holds what was read until then.
    out.clear();
    FILE *file = openForReading(path);
    if (!file) {
        if (why)
            *why = strerror(errno);
        return false;
    }
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. On Linux,
    // for example, a directory can be opened but fails at the first read.
    bool ok = !ferror(file);
    if (!ok && why)
        *why = strerror(errno);
    fclose(file);
    return ok;
}
