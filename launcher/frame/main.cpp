// Entry point and main sequence of the launcher. Each step reports how it
// went; the first that ends the start decides how the launcher ends, and
// only frame/ends.cpp ends it.
#include <windows.h>

#include "base/config.h"
#include "base/config_text.h"
#include "base/console_build.h"
#include "base/exit_cleanups.h"
#include "base/outcome.h"
#include "base/text.h"
#include "files/tempfiles.h"
#include "frame/end_rules.h"
#include "frame/ends.h"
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
static Outcome outcome;

// Every item read whole is checked before anything else, so no step later
// meets one cut, and a page offered with the refusal is never a cut address.
static bool checkWholeItems(Outcome *ended)
{
    UINT overlong;
    if (firstOverlongItem(&overlong))
        return endWithInternalError(ended, INTERNAL_ITEM_TOO_LONG);
    return true;
}

static bool startJava(Outcome *ended)
{
    if (!startJavaProcess(javaCommandLine, consoleBuild, ended)) {
        // Where the runtime was found says which message fits.
        if (ended->kind == OUTCOME_JAVA_NOT_STARTED)
            endWith(ended, notStartedOutcome(jvmLocation.source), jvmLocation.entryText);
        return false;
    }
    return true;
}

// The start up to the watch's end; *ended says how it ended.
static void runMainSequence(int showCommand, const char *argumentTail, Outcome *ended)
{
    goOn(ended);
    if (!checkWholeItems(ended))
        return;
    if (bringUpRunningInstance()) {
        endWith(ended, OUTCOME_ALREADY_RUNNING);
        return;
    }
    if (!consoleBuild && readNumberItem(ITEM_SHOW_SPLASH) != 0)
        showSplashWindow(showCommand);

    jvmLocation.source = findJvm(&jvmLocation);
    if (jvmLocation.source == NotFound) {
        endWith(ended, OUTCOME_NO_JAVA);
        return;
    }

    // Without a communication file the watch could not open one either.
    if (!makeTempFile(commFilePath, sizeof commFilePath)) {
        endWithInternalError(ended, INTERNAL_COMM_FILE_NOT_MADE);
        return;
    }
    claimCommFile(commFilePath);

    if (!buildJavaCommandLine(javaCommandLine, sizeof javaCommandLine, jvmLocation.executablePath,
                              commFilePath, argumentTail, ended) ||
        !startJava(ended) || !startStartupWatch(commFilePath, ended))
        return;
    // The watch's loop; it returns when the start is over, also when the
    // splash window was destroyed from outside (closed by the user or a task
    // manager).
    runStartupWatch(ended);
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
    runMainSequence(startupShowCommand(), argumentTailOf(GetCommandLineA()), &outcome);
    endLauncher(outcome, consoleBuild || readNumberItem(ITEM_WAIT_FOR_JAVA) != 0);
}
