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
#include "files/pending_files.h"
#include "files/tempfiles.h"
#include "frame/end_rules.h"
#include "frame/ends.h"
#include "frame/restart_rules.h"
#include "jvm/jvm.h"
#include "process/handover.h"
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
static char secondStartsFolder[PATH_CAPACITY];
static Outcome outcome;
// Item restartExitCode, or 0 when the application never asks for a restart.
static unsigned restartExitCode;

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

// Another start holds the single-instance name. With forwardSecondStarts
// this start's arguments wait for the application in the hand-over store,
// and its window comes up. Unless the application listens (its mark names
// a process that runs), or when the arguments cannot be stored, the start
// goes on as without the item: the window comes up, and without one to show
// the user is told rather than left with a start that does nothing. The
// record still waits for an application that listens later. Either way this
// start ends here.
static void handOverOrBringUp(const RunningInstance &other, const char *argumentTail,
                              Outcome *ended)
{
    if (readFlagItem(ITEM_FORWARD_SECOND_STARTS)) {
        char folder[PATH_CAPACITY];
        HandoverResult result = openHandoverStore(folder, sizeof folder)
                                    ? storeSecondStart(folder, argumentTail)
                                    : HANDOVER_NOT_STORED;
        if (result == HANDOVER_WRONG_ARGUMENTS) {
            endWith(ended, OUTCOME_WRONG_PARAMETERS);
            return;
        }
        if (result == HANDOVER_STORED && handoverListened(folder)) {
            // The application opens what it was given; it may come forward
            // itself as well, this launcher being the user's latest input.
            AllowSetForegroundWindow(other.applicationId ? other.applicationId : other.launcherId);
            bringUpInstanceWindow(&other);
            endWith(ended, OUTCOME_HANDED_OVER);
            return;
        }
    }
    if (bringUpInstanceWindow(&other)) {
        endWith(ended, OUTCOME_ALREADY_RUNNING);
        return;
    }
    char appName[PATH_CAPACITY];
    readTextItem(ITEM_APP_NAME, appName, sizeof appName);
    endWith(ended, OUTCOME_ALREADY_RUNNING_UNSHOWN, appName);
}

// A first start that forwards second starts: the store, cleared of what an
// earlier application left, goes to Java as -Dstrix.secondStarts.
static void openSecondStartStore()
{
    secondStartsFolder[0] = 0;
    if (!readFlagItem(ITEM_FORWARD_SECOND_STARTS))
        return;
    if (openHandoverStore(secondStartsFolder, sizeof secondStartsFolder))
        clearStaleHandovers(secondStartsFolder);
    else
        secondStartsFolder[0] = 0;
}

// One start of Java on the runtime found, with a communication file of its
// own, up to the watch's end.
static void startAndWatch(const char *argumentTail, unsigned restartCount, Outcome *ended)
{
    // Without a communication file the watch could not open one either.
    if (!makeTempFile(commFilePath, sizeof commFilePath)) {
        endWithInternalError(ended, INTERNAL_COMM_FILE_NOT_MADE);
        return;
    }
    claimCommFile(commFilePath);

    JavaStart start = {commFilePath, secondStartsFolder[0] ? secondStartsFolder : 0,
                       restartExitCode, restartCount};
    if (!buildJavaCommandLine(javaCommandLine, sizeof javaCommandLine, jvmLocation.executablePath,
                              start, argumentTail, ended) ||
        !startJava(ended) || !startStartupWatch(commFilePath, ended))
        return;
    // The watch's loop; it returns when the start is over, also when the
    // splash window was destroyed from outside (closed by the user or a task
    // manager).
    runStartupWatch(ended);
}

// The start up to the watch's end; *ended says how it ended.
static void runMainSequence(int showCommand, const char *argumentTail, Outcome *ended)
{
    goOn(ended);
    if (!checkWholeItems(ended))
        return;
    RunningInstance other;
    if (findRunningInstance(&other)) {
        handOverOrBringUp(other, argumentTail, ended);
        return;
    }
    openSecondStartStore();
    if (!consoleBuild && readFlagItem(ITEM_SHOW_SPLASH))
        showSplashWindow(showCommand);

    jvmLocation.source = findJvm(&jvmLocation);
    if (jvmLocation.source == JVM_NOT_FOUND) {
        endWith(ended, OUTCOME_NO_JAVA);
        return;
    }
    startAndWatch(argumentTail, 0, ended);
}

// Item restartExitCode: the launcher stays with Java, and each Java that
// ends with the code is started again on the same runtime, with the same
// arguments and the splash again, until one ends with another code or
// asks once too often. *ended is how the latest start ended.
static void stayForRestarts(int showCommand, const char *argumentTail, Outcome *ended)
{
    RestartGuard guard;
    restartGuardInit(&guard);
    for (unsigned count = 1;; count++) {
        if (planEnd(*ended, true).action != END_STAY_UNTIL_JAVA_ENDS)
            return;
        // What the end does before its wait: the watch stopped, its file
        // deleted, the splash hidden.
        stopStartupWatch();
        showSplashWindow(SW_HIDE);
        DWORD exitCode;
        if (!waitForJavaEnd(&exitCode, ended))
            return;
        if (exitCode != restartExitCode) {
            endWithCode(ended, OUTCOME_JAVA_EXITED, exitCode);
            return;
        }
        if (!restartAllowed(&guard, GetTickCount64())) {
            endWithCode(ended, OUTCOME_STOPPED_RESTARTING, exitCode);
            return;
        }
        goOn(ended);
        if (!consoleBuild && readFlagItem(ITEM_SHOW_SPLASH)) {
            char status[PATH_CAPACITY];
            readTextItem(ITEM_STATUS_TEXT, status, sizeof status);
            setSplashStatus(status);
            showSplashWindow(showCommand);
        }
        startAndWatch(argumentTail, count, ended);
    }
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
    registerExitCleanup(stopStartupWatch, EXIT_CLEANUP_AT_EVERY_END);
    registerExitCleanup(hideSplashWindow, EXIT_CLEANUP_BEFORE_A_MESSAGE);
    // Only a manifest can make the code page UTF-8, and it holds for the whole run.
    setTextIsUtf8(GetACP() == CP_UTF8);
    purgePendingFiles();
    int showCommand = startupShowCommand();
    const char *argumentTail = launcherArgumentTail();
    char restartText[PATH_CAPACITY];
    readTextItem(ITEM_RESTART_EXIT_CODE, restartText, sizeof restartText);
    restartExitCode = restartExitCodeOf(restartText);
    // The launcher stays for the restarts until Java ends: closing the
    // splash must not end it, and so every later restart, at once.
    if (restartExitCode != 0)
        hideSplashWhenClosed();
    runMainSequence(showCommand, argumentTail, &outcome);
    if (restartExitCode != 0)
        stayForRestarts(showCommand, argumentTail, &outcome);
    endLauncher(outcome, consoleBuild || restartExitCode != 0 || readFlagItem(ITEM_WAIT_FOR_JAVA));
}
