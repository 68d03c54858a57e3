// How each outcome ends the launcher and which page each message offers:
// the pairings are checked here, by name, so a swap fails the host tests.
#include <gtest/gtest.h>

#include <string>

#include "config_table.h"
#include "frame/end_rules.h"

static const MessageRow *messageRow(unsigned id)
{
    for (const MessageRow &row : messageRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

static const ConfigItemRow *itemRow(unsigned id)
{
    for (const ConfigItemRow &row : configItemRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

static Outcome outcomeOf(OutcomeKind kind, unsigned code = 0)
{
    Outcome outcome;
    endWith(&outcome, kind, "subject");
    outcome.code = code;
    return outcome;
}

TEST(EndRulesTest, NoJavaOffersTheDownloadPageAndEveryOtherMessageTheSupportPage)
{
    for (const MessageRow &message : messageRows) {
        SCOPED_TRACE(message.key);
        PageOffer offer = pageOfferAfter(message.id);
        if (message.id == MSG_NO_JVM) {
            EXPECT_EQ(offer.pageItem, (unsigned)ITEM_JAVA_DOWNLOAD_URL);
            EXPECT_EQ(offer.questionId, (unsigned)MSG_OPEN_DOWNLOAD_PAGE);
            EXPECT_TRUE(offer.blankLine);
        } else {
            EXPECT_EQ(offer.pageItem, (unsigned)ITEM_SUPPORT_URL);
            EXPECT_EQ(offer.questionId, (unsigned)MSG_OPEN_SUPPORT_PAGE);
            EXPECT_FALSE(offer.blankLine);
        }
    }
}

// The question names the page it opens ("Open the download page now?")
// by a word that the page item's key holds (javaDownloadUrl), so a question
// paired with the other page fails even where both ids change together.
TEST(EndRulesTest, EachQuestionNamesThePageItOffers)
{
    const unsigned offeredAfter[] = {MSG_NO_JVM, MSG_CLASSPATH_MISSING};
    for (unsigned messageId : offeredAfter) {
        PageOffer offer = pageOfferAfter(messageId);
        const MessageRow *question = messageRow(offer.questionId);
        const ConfigItemRow *page = itemRow(offer.pageItem);
        ASSERT_NE(question, nullptr);
        ASSERT_NE(page, nullptr);
        std::string text = question->defaultText, key = page->key;
        size_t pageWord = text.find(" page");
        ASSERT_NE(pageWord, std::string::npos) << text;
        size_t start = text.rfind(' ', pageWord - 1) + 1;
        std::string word = text.substr(start, pageWord - start);
        for (char &c : key)
            c = (char)tolower((unsigned char)c);
        EXPECT_NE(key.find(word), std::string::npos) << key << " for \"" << text << "\"";
    }
}

TEST(EndRulesTest, EveryOutcomeEndsAsPlanned)
{
    const struct {
        OutcomeKind kind;
        EndAction action;
        unsigned messageId;
        const char *placeholder;
        unsigned exitCode;
    } cases[] = {
        {OUTCOME_GO_ON, END_EXIT, 0, nullptr, 0},
        {OUTCOME_NO_JAVA, END_SHOW_MESSAGE, MSG_NO_JVM, nullptr, 1},
        {OUTCOME_PATH_JAVA_DAMAGED, END_SHOW_MESSAGE, MSG_PATH_JVM_DAMAGED, nullptr, 1},
        {OUTCOME_DIRECTORY_JAVA_DAMAGED, END_SHOW_MESSAGE, MSG_DIRECTORY_JVM_DAMAGED,
         "%DEFINED_PATH%", 1},
        {OUTCOME_VARIABLE_JAVA_BROKEN, END_SHOW_MESSAGE, MSG_ENV_JVM_BROKEN, "%ENV_VAR_NAME%", 1},
        {OUTCOME_JAVA_NOT_STARTED, END_SHOW_MESSAGE, MSG_JVM_NOT_STARTED, nullptr, 1},
        {OUTCOME_CLASSPATH_MISSING, END_SHOW_MESSAGE, MSG_CLASSPATH_MISSING, "%FILE_NAME%", 1},
        {OUTCOME_WRONG_PARAMETERS, END_SHOW_MESSAGE, MSG_WRONG_PARAMETERS, nullptr, 1},
        {OUTCOME_VARIABLE_UNDEFINED, END_SHOW_MESSAGE, MSG_ENV_UNDEFINED, "%ENV_VAR_NAME%", 1},
        {OUTCOME_WORKING_DIRECTORY_MISSING, END_SHOW_MESSAGE, MSG_WORKING_DIRECTORY_MISSING,
         "%DIRECTORY_NAME%", 1},
        {OUTCOME_NOT_STARTED_IN_TIME, END_SHOW_MESSAGE, MSG_NOT_STARTED_IN_TIME, nullptr, 1},
        {OUTCOME_ALREADY_RUNNING_UNSHOWN, END_SHOW_MESSAGE, MSG_ALREADY_RUNNING, "%APP_NAME%", 1},
        {OUTCOME_INTERNAL_ERROR, END_SHOW_MESSAGE, MSG_INTERNAL_ERROR, "%ERROR_CODE%", 1},
        {OUTCOME_ERROR_LOG, END_SHOW_ERROR_LOG, 0, nullptr, 1},
        {OUTCOME_STARTED, END_EXIT, 0, nullptr, 0},
        {OUTCOME_JAVA_ENDED, END_EXIT, 0, nullptr, 0},
        {OUTCOME_SPLASH_CLOSED, END_EXIT, 0, nullptr, 0},
        {OUTCOME_ALREADY_RUNNING, END_EXIT, 0, nullptr, 0},
        {OUTCOME_HANDED_OVER, END_EXIT, 0, nullptr, 0},
        // These two pass the outcome's code on, 0 here.
        {OUTCOME_JAVA_EXITED, END_EXIT, 0, nullptr, 0},
        {OUTCOME_STOPPED_RESTARTING, END_SHOW_MESSAGE, MSG_STOPPED_RESTARTING, nullptr, 0},
    };
    static_assert(sizeof cases / sizeof cases[0] == OUTCOME_KIND_COUNT, "a kind without a case");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EndPlan plan = planEnd(outcomeOf(c.kind), false);
        EXPECT_EQ(plan.action, c.action);
        EXPECT_EQ(plan.messageId, c.messageId);
        EXPECT_STREQ(plan.placeholder, c.placeholder);
        EXPECT_EQ(plan.exitCode, c.exitCode);
        if (c.action == END_SHOW_MESSAGE) {
            EXPECT_EQ(plan.offer.pageItem, pageOfferAfter(c.messageId).pageItem);
            // The placeholder is one the message's text holds.
            const MessageRow *message = messageRow(c.messageId);
            ASSERT_NE(message, nullptr);
            if (c.placeholder)
                EXPECT_NE(strstr(message->defaultText, c.placeholder), nullptr);
            else
                EXPECT_EQ(strchr(message->defaultText, '%'), nullptr) << message->defaultText;
        }
        if (c.action == END_SHOW_ERROR_LOG) {
            EXPECT_EQ(plan.offer.pageItem, (unsigned)ITEM_SUPPORT_URL);
            EXPECT_EQ(plan.offer.questionId, (unsigned)MSG_OPEN_SUPPORT_PAGE);
        }
    }
}

TEST(EndRulesTest, WaitingForJavaTurnsOnlyAGoodStartIntoAStay)
{
    for (int kind = 0; kind < OUTCOME_KIND_COUNT; kind++) {
        SCOPED_TRACE(kind);
        Outcome outcome = outcomeOf((OutcomeKind)kind);
        EndPlan waiting = planEnd(outcome, true), leaving = planEnd(outcome, false);
        bool stays = kind == OUTCOME_STARTED || kind == OUTCOME_JAVA_ENDED;
        EXPECT_EQ(waiting.action, stays ? END_STAY_UNTIL_JAVA_ENDS : leaving.action);
        EXPECT_NE(leaving.action, END_STAY_UNTIL_JAVA_ENDS);
    }
}

// A quit's code, Java's own after the start, and the restart code after
// one restart too many (not 1, though a message is shown).
TEST(EndRulesTest, ClosedSplashJavasEndAndTheLoopGuardEndWithTheirCode)
{
    const unsigned codes[] = {0, 1, 7, 0xFFFFFFFFu};
    const OutcomeKind kinds[] = {OUTCOME_SPLASH_CLOSED, OUTCOME_JAVA_EXITED,
                                 OUTCOME_STOPPED_RESTARTING};
    for (OutcomeKind kind : kinds)
        for (unsigned code : codes) {
            SCOPED_TRACE(kind);
            EXPECT_EQ(planEnd(outcomeOf(kind, code), false).exitCode, code);
            EXPECT_EQ(planEnd(outcomeOf(kind, code), true).exitCode, code);
        }
    // Other outcomes keep their own code whatever the record holds.
    EXPECT_EQ(planEnd(outcomeOf(OUTCOME_STARTED, 7), false).exitCode, 0u);
    EXPECT_EQ(planEnd(outcomeOf(OUTCOME_INTERNAL_ERROR, 7), false).exitCode, 1u);
}

TEST(EndRulesTest, RuntimeThatDidNotStartIsNamedByWhereItWasFound)
{
    const struct {
        JvmSource source;
        unsigned messageId;
    } cases[] = {
        {JVM_ON_SEARCH_PATH, MSG_PATH_JVM_DAMAGED},
        {JVM_IN_DIRECTORY, MSG_DIRECTORY_JVM_DAMAGED},
        {JVM_FROM_VARIABLE, MSG_ENV_JVM_BROKEN},
        {JVM_REGISTERED, MSG_JVM_NOT_STARTED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(planEnd(outcomeOf(notStartedOutcome(c.source)), false).messageId, c.messageId);
    }
}

TEST(OutcomeTest, SubjectIsCopiedAndCodeKept)
{
    char name[PATH_CAPACITY] = "C:\\app\\lib";
    Outcome outcome;
    EXPECT_FALSE(endWith(&outcome, OUTCOME_CLASSPATH_MISSING, name));
    name[0] = 0; // the step's own buffer goes; the record keeps its copy
    EXPECT_STREQ(outcome.subject, "C:\\app\\lib");
    EXPECT_FALSE(endWithInternalError(&outcome, INTERNAL_ITEM_TOO_LONG));
    EXPECT_EQ(outcome.kind, OUTCOME_INTERNAL_ERROR);
    EXPECT_EQ(outcome.code, (unsigned)INTERNAL_ITEM_TOO_LONG);
    EXPECT_STREQ(outcome.subject, "");
    goOn(&outcome);
    EXPECT_TRUE(startGoesOn(outcome));
}
