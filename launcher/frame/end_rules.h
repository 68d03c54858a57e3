// How each outcome of the start ends the launcher, and which page a message
// offers: pure tables, free of Win32, so that a pairing changed by mistake
// fails the host tests. frame/ends.cpp carries the plans out.
#pragma once

#include "base/outcome.h"
#include "jvm/jvm.h"

enum EndAction {
    END_SHOW_MESSAGE,         // message messageId, then the page offer; then exitCode
    END_SHOW_ERROR_LOG,       // the error dialog with the log, then the page offer
    END_EXIT,                 // end with exitCode, nothing shown
    END_STAY_UNTIL_JAVA_ENDS, // no window; then end with Java's exit code
};

// A web page offered with a failure: the item that holds its address, the
// question asked, and whether an empty line stands before the question.
// pageItem 0: none.
struct PageOffer {
    unsigned pageItem;
    unsigned questionId;
    bool blankLine;
};

struct EndPlan {
    EndAction action;
    unsigned messageId;
    // The placeholder of the message that takes the outcome's subject (or,
    // for message 1013, its code); null when the message has none.
    const char *placeholder;
    PageOffer offer;
    unsigned exitCode;
};

// waitForJava: the console build, or item waitForJava set; it turns the
// end of a good start into a stay until Java ends.
EndPlan planEnd(const Outcome &outcome, bool waitForJava);

// The page a message offers: where to get Java when none was found, the
// application's support for every other failure.
PageOffer pageOfferAfter(unsigned messageId);

// The outcome of a runtime that was found but did not start, by where it
// was found.
OutcomeKind notStartedOutcome(JvmSource source);
