// The Java process: its working directory, its log files, its start and
// its end.
#include "base/config.h"
#include "files/paths.h"
#include "process/process.h"
#include "process/process_parts.h"

static struct {
    HANDLE processHandle;
    DWORD processId;
} javaProcess;

// The launcher's inheritable handles of the log files; the Java process
// inherits copies that share their file positions.
static struct {
    HANDLE stderrHandle;
    HANDLE stdoutHandle;
    bool errorLogWanted;
    // Opened for the first Java process and kept for each restart, which
    // writes on after what the one before wrote.
    bool opened;
    // The standard-error file's size when the latest Java process started:
    // the error log is shown for what that process wrote.
    DWORD stderrSizeAtStart;
    // The error dialog reads the log by this path, through a handle of its
    // own, so the shared position that Java writes at never moves.
    char stderrPath[PATH_CAPACITY];
} outputRedirection;

static bool openRedirectionFile(const char *fileName, char *path, size_t cap, HANDLE *inheritable,
                                Outcome *outcome)
{
    resolvePath(path, cap, fileName);
    // Read access too: the standard-error file is read back for the dialog.
    HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return endWithInternalError(outcome, INTERNAL_LOG_FILE_NOT_CREATED);
    bool duplicated = DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), inheritable,
                                      0, TRUE, DUPLICATE_SAME_ACCESS) != FALSE;
    CloseHandle(file);
    if (!duplicated) {
        *inheritable = 0;
        return endWithInternalError(outcome, INTERNAL_LOG_HANDLE_NOT_INHERITABLE);
    }
    return true;
}

// path (cap bytes) receives the file's resolved path; *handle stays null
// when the item is off.
static bool openConfiguredFile(UINT flagItem, UINT nameItem, char *path, size_t cap, HANDLE *handle,
                               Outcome *outcome)
{
    *handle = 0;
    if (!readFlagItem(flagItem))
        return true;
    char name[PATH_CAPACITY];
    readTextItem(nameItem, name, sizeof name);
    return openRedirectionFile(name, path, cap, handle, outcome);
}

static bool openOutputRedirection(Outcome *outcome)
{
    if (outputRedirection.opened)
        return true;
    outputRedirection.opened = true;
    char stdoutPath[PATH_CAPACITY];
    outputRedirection.errorLogWanted = readFlagItem(ITEM_SHOW_ERROR_LOG);
    // Standard error first, so its file exists before the other one.
    return openConfiguredFile(ITEM_REDIRECT_STDERR, ITEM_STDERR_FILE, outputRedirection.stderrPath,
                              sizeof outputRedirection.stderrPath, &outputRedirection.stderrHandle,
                              outcome) &&
           openConfiguredFile(ITEM_REDIRECT_STDOUT, ITEM_STDOUT_FILE, stdoutPath, sizeof stdoutPath,
                              &outputRedirection.stdoutHandle, outcome);
}

HANDLE javaProcessHandle()
{
    return javaProcess.processHandle;
}

DWORD javaProcessId()
{
    return javaProcess.processId;
}

// Without this check a missing folder would fail CreateProcessA and read as
// a broken runtime. *directory stays null when none is configured.
static bool findWorkingDirectory(char *resolved, size_t cap, const char **directory,
                                 Outcome *outcome)
{
    char configured[PATH_CAPACITY];
    *directory = 0;
    if (readTextItem(ITEM_WORKING_DIRECTORY, configured, sizeof configured) == 0)
        return true;
    resolvePath(resolved, cap, configured);
    DWORD attributes = resolved[0] ? GetFileAttributesA(resolved) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return endWith(outcome, OUTCOME_WORKING_DIRECTORY_MISSING,
                       resolved[0] ? resolved : configured);
    *directory = resolved;
    return true;
}

bool startJavaProcess(char *commandLine, bool shareStandardHandles, Outcome *outcome)
{
    char resolvedDirectory[PATH_CAPACITY];
    const char *directory;
    if (!findWorkingDirectory(resolvedDirectory, sizeof resolvedDirectory, &directory, outcome) ||
        !openOutputRedirection(outcome))
        return false;

    STARTUPINFOA startup = {};
    PROCESS_INFORMATION created = {};
    startup.cb = sizeof startup;
    HANDLE errorFile = outputRedirection.stderrHandle;
    HANDLE outputFile = outputRedirection.stdoutHandle;
    if (errorFile || outputFile || shareStandardHandles)
        startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errorFile;
    startup.hStdOutput = outputFile;
    if (shareStandardHandles) {
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        if (!errorFile)
            startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        if (!outputFile)
            startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    }

    if (errorFile) {
        DWORD size = GetFileSize(errorFile, 0);
        outputRedirection.stderrSizeAtStart = size == INVALID_FILE_SIZE ? 0 : size;
    }
    // A restart: the process before has ended.
    if (javaProcess.processHandle)
        CloseHandle(javaProcess.processHandle);
    // The application inherits the single-instance name and keeps it.
    HANDLE instance = inheritableInstanceHandle();
    BOOL started = CreateProcessA(0, commandLine, 0, 0, TRUE, NORMAL_PRIORITY_CLASS, 0, directory,
                                  &startup, &created);
    if (instance)
        CloseHandle(instance);
    if (started)
        recordInstanceApplication(created.hProcess, created.dwProcessId);
    javaProcess.processHandle = created.hProcess;
    javaProcess.processId = created.dwProcessId;
    if (created.hThread)
        CloseHandle(created.hThread);
    if (!started)
        return endWith(outcome, OUTCOME_JAVA_NOT_STARTED);
    return true;
}

bool checkErrorLog(Outcome *outcome)
{
    HANDLE errorFile = outputRedirection.stderrHandle;
    if (!outputRedirection.errorLogWanted || !errorFile)
        return true;
    DWORD size = GetFileSize(errorFile, 0);
    if (size > outputRedirection.stderrSizeAtStart)
        return endWith(outcome, OUTCOME_ERROR_LOG, outputRedirection.stderrPath);
    return true;
}

bool waitForJavaEnd(DWORD *exitCode, Outcome *outcome)
{
    HANDLE process = javaProcess.processHandle;
    for (;;) {
        // Messages are still answered, so that nothing sent to the
        // launcher's thread waits on it while Java runs.
        DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
            break;
        if (woke != WAIT_OBJECT_0 + 1)
            return endWithInternalError(outcome, INTERNAL_JAVA_WAIT_FAILED);
        MSG message;
        // A quit message ends nothing here: the launcher waits for Java.
        while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (!GetExitCodeProcess(process, exitCode))
        return endWithInternalError(outcome, INTERNAL_JAVA_EXIT_CODE_UNREADABLE);
    return true;
}
