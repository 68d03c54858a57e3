// Which exit codes ask for a restart, and the guard against restarting for ever.
#include "frame/restart_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct GuardRow {
    const char *name;
    std::vector<uint64_t> restarts; // times in ms
    std::vector<bool> allowed;
};

TEST(RestartGuard, MoreThanFiveWithinAMinuteStop)
{
    const uint64_t minute = RESTART_WINDOW_MS;
    const std::vector<GuardRow> rows = {
        {"five at once pass, the sixth stops", {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0}},
        {"the sixth exactly a minute after the first stops",
         {0, 1, 2, 3, 4, minute},
         {1, 1, 1, 1, 1, 0}},
        {"the sixth just past the minute goes", {0, 1, 2, 3, 4, minute + 1}, {1, 1, 1, 1, 1, 1}},
        {"one every 13 s goes on for ever",
         {0, 13000, 26000, 39000, 52000, 65000, 78000, 91000},
         {1, 1, 1, 1, 1, 1, 1, 1}},
        {"a burst after a quiet time",
         {0, 100000, 100001, 100002, 100003, 100004, 100005},
         {1, 1, 1, 1, 1, 1, 0}},
        {"the window slides with the restarts that went",
         {0, 1, 2, 3, 4, minute + 1, minute + 2},
         {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const GuardRow &row : rows) {
        SCOPED_TRACE(row.name);
        RestartGuard guard;
        restartGuardInit(&guard);
        std::vector<bool> allowed;
        for (uint64_t t : row.restarts)
            allowed.push_back(restartAllowed(&guard, t));
        EXPECT_EQ(allowed, row.allowed);
    }
}

// The item's text by the plain-number rule of splashTimeout: anything but
// optional sign and digits asks for no restart, rather than for a code
// read from its first digits.
TEST(RestartGuard, ExitCodesFromOneTo255)
{
    const struct {
        const char *text;
        unsigned code;
    } rows[] = {
        {"", 0},      {"0", 0},   {"1", 1},           {"42", 42},         {"255", 255},
        {"256", 0},   {"-1", 0},  {"100000", 0},      {"+42", 42},        {"042", 42},
        {"4.2e1", 0}, {"4e1", 0}, {"42 ", 0},         {" 42", 0},         {"42x", 0},
        {"0x2A", 0},  {"1.0", 0}, {"99999999999", 0}, {"-4294967254", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(restartExitCodeOf(row.text), row.code);
    }
}

} // namespace
