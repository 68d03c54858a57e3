// Filling in the outcome record; free of Win32.
#include "base/outcome.h"

bool endWith(Outcome *outcome, OutcomeKind kind, const char *subject)
{
    outcome->kind = kind;
    outcome->code = 0;
    copyText(outcome->subject, sizeof outcome->subject, subject ? subject : "");
    return false;
}

bool endWithInternalError(Outcome *outcome, InternalError code)
{
    endWith(outcome, OUTCOME_INTERNAL_ERROR);
    outcome->code = (unsigned)code;
    return false;
}

bool endWithCode(Outcome *outcome, OutcomeKind kind, unsigned code)
{
    endWith(outcome, kind);
    outcome->code = code;
    return false;
}

void goOn(Outcome *outcome)
{
    endWith(outcome, OUTCOME_GO_ON);
}

bool startGoesOn(const Outcome &outcome)
{
    return outcome.kind == OUTCOME_GO_ON;
}
