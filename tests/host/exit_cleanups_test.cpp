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
    runExitCleanups();
}

void second()
{
    ran += "2";
}

void third()
{
    ran += "3";
    runExitCleanups();
}

void filler()
{
    ran += "f";
}

// The clean-ups are process-wide, so the whole story is one test.
TEST(ExitCleanups, RunInOrderOnceEachAlsoWhenNested)
{
    ASSERT_TRUE(registerExitCleanup(first));
    ASSERT_TRUE(registerExitCleanup(second));
    ASSERT_TRUE(registerExitCleanup(third));
    runExitCleanups();
    EXPECT_EQ(ran, "123");
    runExitCleanups();
    EXPECT_EQ(ran, "123");

    // A later registration still runs at the next end.
    ASSERT_TRUE(registerExitCleanup(second));
    runExitCleanups();
    EXPECT_EQ(ran, "1232");

    // Beyond the capacity registrations are refused.
    int accepted = 4;
    while (registerExitCleanup(filler))
        accepted++;
    EXPECT_EQ(accepted, EXIT_CLEANUP_CAPACITY);
}

} // namespace
