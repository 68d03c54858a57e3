#include "base/config.h"
#include "base/report.h"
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
    bool initialised;
    HANDLE stderrHandle;
    HANDLE stdoutHandle;
    bool errorLogWanted;
    // The error dialog reads the log by this path, through a handle of its
    // own, so the shared position that Java writes at never moves.
    char stderrPath[PATH_CAPACITY];
} outputRedirection;

static HANDLE openRedirectionFile(const char *fileName, char *path, size_t cap)
{
    resolvePath(path, cap, fileName);
    // Read access too: the standard-error file is read back for the dialog.
    HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        reportInternalError(ERROR_LOG_FILE_NOT_CREATED);
    HANDLE inheritable;
    if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &inheritable, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        reportInternalError(ERROR_LOG_HANDLE_NOT_INHERITABLE);
    CloseHandle(file);
    return inheritable;
}

// path (cap bytes) receives the file's resolved path.
static HANDLE openConfiguredFile(UINT flagItem, UINT nameItem, char *path, size_t cap)
{
    if (readNumberItem(flagItem) == 0)
        return 0;
    char name[PATH_CAPACITY];
    readWholeItem(nameItem, name, sizeof name);
    return openRedirectionFile(name, path, cap);
}

static void initOutputRedirection()
{
    char stdoutPath[PATH_CAPACITY];
    // Standard error first, so its file exists before the other one.
    outputRedirection.stderrHandle =
        openConfiguredFile(ITEM_REDIRECT_STDERR, ITEM_STDERR_FILE, outputRedirection.stderrPath,
                           sizeof outputRedirection.stderrPath);
    outputRedirection.stdoutHandle =
        openConfiguredFile(ITEM_REDIRECT_STDOUT, ITEM_STDOUT_FILE, stdoutPath, sizeof stdoutPath);
    outputRedirection.errorLogWanted = readNumberItem(ITEM_SHOW_ERROR_LOG) != 0;
    outputRedirection.initialised = true;
}

HANDLE stderrRedirectHandle()
{
    if (!outputRedirection.initialised)
        initOutputRedirection();
    return outputRedirection.stderrHandle;
}

HANDLE stdoutRedirectHandle()
{
    if (!outputRedirection.initialised)
        initOutputRedirection();
    return outputRedirection.stdoutHandle;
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
// a broken runtime.
static const char *workingDirectoryOrNone(char *resolved, size_t cap)
{
    char configured[PATH_CAPACITY];
    if (readWholeItem(ITEM_WORKING_DIRECTORY, configured, sizeof configured) == 0)
        return 0;
    resolvePath(resolved, cap, configured);
    DWORD attributes = resolved[0] ? GetFileAttributesA(resolved) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        reportFatal(MSG_WORKING_DIRECTORY_MISSING, "%DIRECTORY_NAME%",
                    resolved[0] ? resolved : configured);
    return resolved;
}

bool startJavaProcess(char *commandLine, bool shareStandardHandles)
{
    char resolvedDirectory[PATH_CAPACITY];
    const char *directory = workingDirectoryOrNone(resolvedDirectory, sizeof resolvedDirectory);

    STARTUPINFOA startup = {};
    PROCESS_INFORMATION created = {};
    startup.cb = sizeof startup;
    HANDLE errorFile = stderrRedirectHandle();
    HANDLE outputFile = stdoutRedirectHandle();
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
    return started != FALSE;
}

void showErrorLogIfAny()
{
    HANDLE errorFile = stderrRedirectHandle();
    if (!outputRedirection.errorLogWanted || !errorFile)
        return;
    if (GetFileSize(errorFile, 0) != 0)
        showErrorLogDialog(outputRedirection.stderrPath);
}

DWORD waitForJavaEnd()
{
    HANDLE process = javaProcess.processHandle;
    for (;;) {
        // Messages are still answered, so that nothing sent to the
        // launcher's thread waits on it while Java runs.
        DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
            break;
        if (woke != WAIT_OBJECT_0 + 1)
            reportInternalError(ERROR_JAVA_WAIT_FAILED);
        MSG message;
        // A quit message ends nothing here: the launcher waits for Java.
        while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    DWORD exitCode;
    if (!GetExitCodeProcess(process, &exitCode))
        reportInternalError(ERROR_JAVA_EXIT_CODE_UNREADABLE);
    return exitCode;
}
