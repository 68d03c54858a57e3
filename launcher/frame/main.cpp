// Entry point and main sequence of the launcher.
#include <windows.h>

#include "base/config.h"
#include "base/config_text.h"
#include "base/notice.h"
#include "base/report.h"
#include "base/text.h"
#include "files/tempfiles.h"
#include "jvm/jvm.h"
#include "process/process.h"
#include "splash/splash.h"
#include "splash/watch.h"

// The console build: no splash; Java shares the console and the standard
// handles, and the launcher waits for it and passes its exit code on.
static const bool consoleBuild = CONSOLE_BUILD != 0;

// Owned by the main sequence for its run; static only to keep them off the
// stack (the command line alone is 32 KiB).
static JvmLocation jvmLocation;
static char commFilePath[PATH_CAPACITY];
static char javaCommandLine[JAVA_COMMAND_LINE_CAPACITY];

static void reportNotStarted(const JvmLocation &location)
{
    switch (location.source) {
    case OnSearchPath:
        reportFatal(MSG_PATH_JVM_DAMAGED);
    case Directory:
        reportFatal(MSG_DIRECTORY_JVM_DAMAGED, "%DEFINED_PATH%", location.entryText);
    case EnvironmentVariable:
        reportFatal(MSG_ENV_JVM_BROKEN, "%ENV_VAR_NAME%", location.entryText);
    default:
        reportFatal(MSG_JVM_NOT_STARTED);
    }
}

static void runMainSequence(int showCommand, const char *argumentTail)
{
    RunningInstance other;
    if (findRunningInstance(&other)) {
        if (bringUpInstanceWindow(&other))
            finishLauncher();
        char appName[PATH_CAPACITY];
        readTextItem(ITEM_APP_NAME, appName, sizeof appName);
        reportFatal(MSG_ALREADY_RUNNING, "%APP_NAME%", appName);
    }
    if (!consoleBuild && readNumberItem(ITEM_SHOW_SPLASH) != 0)
        showSplashWindow(showCommand);

    jvmLocation.source = findJvm(&jvmLocation);
    if (jvmLocation.source == NotFound)
        reportFatal(MSG_NO_JVM);

    // Without a communication file the watch could not open one either.
    if (!makeTempFile(commFilePath, sizeof commFilePath))
        reportInternalError(ERROR_COMM_FILE_NOT_MADE);
    claimCommFile(commFilePath);

    buildJavaCommandLine(javaCommandLine, sizeof javaCommandLine, jvmLocation.executablePath,
                         commFilePath, argumentTail);
    if (!startJavaProcess(javaCommandLine, consoleBuild))
        reportNotStarted(jvmLocation);
    startStartupWatch(commFilePath, consoleBuild);
}

static void hideSplashWindow()
{
    showSplashWindow(SW_HIDE);
}

static int startupShowCommand()
{
    STARTUPINFOA startup;
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

// Ctrl+C and Ctrl+Break reach every program on the console; Java decides
// what they mean, and the launcher stays to pass its exit code on.
static BOOL WINAPI keepRunningOnBreak(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    launcherInstance = instance;
    if (consoleBuild)
        SetConsoleCtrlHandler(keepRunningOnBreak, TRUE);
    // Every end stops the watch, its file deleted or recorded, so nothing of
    // the start is left behind. A message shows without the splash; at the
    // orderly end the window simply goes with the process.
    registerExitCleanup(stopStartupWatch, AT_EVERY_END);
    registerExitCleanup(hideSplashWindow, BEFORE_A_MESSAGE);
    // Only a manifest can make the code page UTF-8, and it holds for the whole run.
    setTextIsUtf8(GetACP() == CP_UTF8);
    purgePendingFiles();
    // The C runtime's own argument does not skip blanks ahead of the program
    // name, so the tail is taken from the command line itself.
    runMainSequence(startupShowCommand(), argumentTailOf(GetCommandLineA()));
    // The watch's loop returns only when the splash window was destroyed
    // from outside (closed by the user or a task manager); that end cleans up
    // as any other.
    int code = runStartupWatch();
    runExitCleanups(false);
    return code;
}
