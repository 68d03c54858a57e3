// The tables of frame/end_rules.h.
#include "frame/end_rules.h"

#include "config_ids.h"

enum { EXIT_FAILED = 1, EXIT_DONE = 0 };

struct EndRule {
    OutcomeKind kind;
    EndAction action;
    unsigned messageId;
    const char *placeholder;
    unsigned exitCode;
    // A good start: the launcher that waits for Java stays until it ends.
    bool staysForJava;
};

enum { LEAVES = false, STAYS = true };

// One row per outcome kind.
static const EndRule endRules[] = {
    {OUTCOME_GO_ON, END_EXIT, 0, 0, EXIT_DONE, LEAVES},
    {OUTCOME_NO_JAVA, END_SHOW_MESSAGE, MSG_NO_JVM, 0, EXIT_FAILED, LEAVES},
    {OUTCOME_PATH_JAVA_DAMAGED, END_SHOW_MESSAGE, MSG_PATH_JVM_DAMAGED, 0, EXIT_FAILED, LEAVES},
    {OUTCOME_DIRECTORY_JAVA_DAMAGED, END_SHOW_MESSAGE, MSG_DIRECTORY_JVM_DAMAGED, "%DEFINED_PATH%",
     EXIT_FAILED, LEAVES},
    {OUTCOME_VARIABLE_JAVA_BROKEN, END_SHOW_MESSAGE, MSG_ENV_JVM_BROKEN, "%ENV_VAR_NAME%",
     EXIT_FAILED, LEAVES},
    {OUTCOME_JAVA_NOT_STARTED, END_SHOW_MESSAGE, MSG_JVM_NOT_STARTED, 0, EXIT_FAILED, LEAVES},
    {OUTCOME_CLASSPATH_MISSING, END_SHOW_MESSAGE, MSG_CLASSPATH_MISSING, "%FILE_NAME%", EXIT_FAILED,
     LEAVES},
    {OUTCOME_WRONG_PARAMETERS, END_SHOW_MESSAGE, MSG_WRONG_PARAMETERS, 0, EXIT_FAILED, LEAVES},
    {OUTCOME_VARIABLE_UNDEFINED, END_SHOW_MESSAGE, MSG_ENV_UNDEFINED, "%ENV_VAR_NAME%", EXIT_FAILED,
     LEAVES},
    {OUTCOME_WORKING_DIRECTORY_MISSING, END_SHOW_MESSAGE, MSG_WORKING_DIRECTORY_MISSING,
     "%DIRECTORY_NAME%", EXIT_FAILED, LEAVES},
    {OUTCOME_NOT_STARTED_IN_TIME, END_SHOW_MESSAGE, MSG_NOT_STARTED_IN_TIME, 0, EXIT_FAILED,
     LEAVES},
    {OUTCOME_ALREADY_RUNNING_UNSHOWN, END_SHOW_MESSAGE, MSG_ALREADY_RUNNING, "%APP_NAME%",
     EXIT_FAILED, LEAVES},
    {OUTCOME_INTERNAL_ERROR, END_SHOW_MESSAGE, MSG_INTERNAL_ERROR, "%ERROR_CODE%", EXIT_FAILED,
     LEAVES},
    {OUTCOME_ERROR_LOG, END_SHOW_ERROR_LOG, 0, 0, EXIT_FAILED, LEAVES},
    {OUTCOME_STARTED, END_EXIT, 0, 0, EXIT_DONE, STAYS},
    {OUTCOME_JAVA_ENDED, END_EXIT, 0, 0, EXIT_DONE, STAYS},
    // The exit code is the quit's own (the outcome's code).
    {OUTCOME_SPLASH_CLOSED, END_EXIT, 0, 0, EXIT_DONE, LEAVES},
    {OUTCOME_ALREADY_RUNNING, END_EXIT, 0, 0, EXIT_DONE, LEAVES},
    {OUTCOME_HANDED_OVER, END_EXIT, 0, 0, EXIT_DONE, LEAVES},
    // These too end with the outcome's code.
    {OUTCOME_JAVA_EXITED, END_EXIT, 0, 0, EXIT_DONE, LEAVES},
    {OUTCOME_STOPPED_RESTARTING, END_SHOW_MESSAGE, MSG_STOPPED_RESTARTING, 0, EXIT_FAILED, LEAVES},
};

struct PageRule {
    unsigned messageId;
    PageOffer offer;
};

// No runtime found is not a fault the application's support can mend; a
// download page may.
static const PageRule pageRules[] = {
    {MSG_NO_JVM, {ITEM_JAVA_DOWNLOAD_URL, MSG_OPEN_DOWNLOAD_PAGE, true}},
};
static const PageOffer supportOffer = {ITEM_SUPPORT_URL, MSG_OPEN_SUPPORT_PAGE, false};

PageOffer pageOfferAfter(unsigned messageId)
{
    for (const PageRule &rule : pageRules)
        if (rule.messageId == messageId)
            return rule.offer;
    return supportOffer;
}

EndPlan planEnd(const Outcome &outcome, bool waitForJava)
{
    // A kind without a row (none, as the host tests check) ends as a fault.
    EndRule rule = {outcome.kind,   END_SHOW_MESSAGE, MSG_INTERNAL_ERROR,
                    "%ERROR_CODE%", EXIT_FAILED,      false};
    for (const EndRule &row : endRules)
        if (row.kind == outcome.kind)
            rule = row;
    EndPlan plan = {rule.action, rule.messageId, rule.placeholder, {0, 0, false}, rule.exitCode};
    if (rule.action == END_SHOW_MESSAGE)
        plan.offer = pageOfferAfter(rule.messageId);
    else if (rule.action == END_SHOW_ERROR_LOG)
        plan.offer = supportOffer;
    // The code of a quit, of Java's end, or the restart code the
    // application asked for too often: the caller sees what it was.
    if (outcome.kind == OUTCOME_SPLASH_CLOSED || outcome.kind == OUTCOME_JAVA_EXITED ||
        outcome.kind == OUTCOME_STOPPED_RESTARTING)
        plan.exitCode = outcome.code;
    if (waitForJava && rule.staysForJava)
        plan.action = END_STAY_UNTIL_JAVA_ENDS;
    return plan;
}

OutcomeKind notStartedOutcome(JvmSource source)
{
    switch (source) {
    case JVM_ON_SEARCH_PATH:
        return OUTCOME_PATH_JAVA_DAMAGED;
    case JVM_IN_DIRECTORY:
        return OUTCOME_DIRECTORY_JAVA_DAMAGED;
    case JVM_FROM_VARIABLE:
        return OUTCOME_VARIABLE_JAVA_BROKEN;
    default:
        return OUTCOME_JAVA_NOT_STARTED;
    }
}
