// Carrying out the planned ends.
#include "frame/ends.h"

#include <windows.h>

#include "base/config.h"
#include "base/config_text.h"
#include "base/error_dialog.h"
#include "base/exit_cleanups.h"
#include "base/notice.h"
#include "base/text.h"
#include "frame/end_rules.h"
#include "process/process.h"

static void showPlannedMessage(const EndPlan &plan, const Outcome &outcome)
{
    char text[PATH_CAPACITY];
    readTextItem(plan.messageId, text, sizeof text);
    if (plan.placeholder) {
        char digits[DECIMAL_CAPACITY];
        const char *value = outcome.subject;
        if (outcome.kind == OUTCOME_INTERNAL_ERROR) {
            TextBuilder code;
            builderInit(&code, digits, sizeof digits);
            builderAppendDecimal(&code, outcome.code);
            value = digits;
        }
        substitutePlaceholder(text, sizeof text, plan.placeholder, value);
    }
    showNotice(text, plan.offer.pageItem, plan.offer.questionId, plan.offer.blankLine);
}

void endLauncher(const Outcome &outcome, bool waitForJava)
{
    EndPlan plan = planEnd(outcome, waitForJava);
    switch (plan.action) {
    case END_SHOW_MESSAGE:
        runExitCleanups(true);
        showPlannedMessage(plan, outcome);
        break;
    case END_SHOW_ERROR_LOG:
        runExitCleanups(true);
        showErrorLog(outcome.subject);
        offerPage(plan.offer.pageItem, plan.offer.questionId);
        break;
    case END_STAY_UNTIL_JAVA_ENDS: {
        // What every end does first (the watch stopped, its file deleted,
        // the splash hidden), before the wait rather than after it.
        runExitCleanups(true);
        Outcome failed;
        DWORD exitCode;
        if (!waitForJavaEnd(&exitCode, &failed))
            endLauncher(failed, false);
        plan.exitCode = exitCode;
        break;
    }
    case END_EXIT:
        break;
    }
    runExitCleanups(false);
    ExitProcess(plan.exitCode);
}
