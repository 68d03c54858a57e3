// The registered clean-ups: each runs once, in order, at the ends it asked for.
#include "base/exit_cleanups.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string ran;

void first()
{
    ran += "1";
    // An end reached from within a clean-up: the rest run once, in order.
    runExitCleanups(true);
}

void second()
{
    ran += "2";
}

void third()
{
    ran += "3";
    runExitCleanups(true);
}

void beforeMessage()
{
    ran += "m";
}

void filler()
{
    ran += "f";
}

// The clean-ups are process-wide, so the whole story is one test.
TEST(ExitCleanups, RunInOrderOnceEachAlsoWhenNested)
{
    ASSERT_TRUE(registerExitCleanup(beforeMessage, EXIT_CLEANUP_BEFORE_A_MESSAGE));
    ASSERT_TRUE(registerExitCleanup(second, EXIT_CLEANUP_AT_EVERY_END));
    // The orderly end leaves out what only a message needs ...
    runExitCleanups(false);
    EXPECT_EQ(ran, "2");
    // ... which a later end with a message still runs; nothing runs twice.
    runExitCleanups(true);
    EXPECT_EQ(ran, "2m");

    ran.clear();
    ASSERT_TRUE(registerExitCleanup(first));
    ASSERT_TRUE(registerExitCleanup(third));
    ASSERT_TRUE(registerExitCleanup(second));
    runExitCleanups(false);
    EXPECT_EQ(ran, "132");
    runExitCleanups(true);
    EXPECT_EQ(ran, "132");

    int accepted = 5;
    while (registerExitCleanup(filler))
        accepted++;
    EXPECT_EQ(accepted, EXIT_CLEANUP_CAPACITY);
}

} // namespace
