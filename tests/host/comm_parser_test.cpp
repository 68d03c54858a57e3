// The communication file's messages, read whole or in any pieces; the splash's centring.
#include "splash/comm_parser.h"
#include "splash/splash_rules.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> statuses;

void collectStatus(const char *text)
{
    statuses.push_back(text);
}

// A communication buffer with guard bytes behind it, fed the way the watch
// feeds it: new bytes are copied to bytes + received, then accepted.
class CommParserTest : public ::testing::Test
{
  protected:
    struct Guarded {
        CommBuffer comm;
        unsigned char after[64];
    };

    void SetUp() override
    {
        guarded = std::make_unique<Guarded>();
        memset(&guarded->comm, 0, sizeof guarded->comm);
        memset(guarded->after, 0xbd, sizeof guarded->after);
        statuses.clear();
    }

    CommBuffer *comm()
    {
        return &guarded->comm;
    }

    // Copies what fits, but offers commAccept the whole count.
    void feed(const std::string &bytes)
    {
        size_t fit = bytes.size() < commRoomLeft(comm()) ? bytes.size() : commRoomLeft(comm());
        memcpy(comm()->bytes + comm()->received, bytes.data(), fit);
        commAccept(comm(), bytes.size());
    }

    bool process()
    {
        return processCommMessages(comm(), collectStatus);
    }

    bool guardIntact() const
    {
        for (unsigned char b : guarded->after)
            if (b != 0xbd)
                return false;
        return true;
    }

    std::unique_ptr<Guarded> guarded;
};

using Statuses = std::vector<std::string>;

TEST_F(CommParserTest, SingleChunks)
{
    struct Row {
        const char *name;
        std::string bytes;
        bool quit;
        Statuses statuses;
    };
    const std::vector<Row> rows = {
        {"status", "MHello|", false, {"Hello"}},
        {"quit", "Q|", true, {}},
        {"quit with text", "Qanything|", true, {}},
        {"quit stops reading", "MOne|Q|MTwo|", true, {"One"}},
        {"unknown kind", "Xabc|", false, {}},
        {"lower-case kind", "mabc|", false, {}},
        {"empty message", "|", false, {}},
        {"empty status", "M|", false, {""}},
        {"line break becomes the kind", "MOne|\r\nMTwo|", false, {"One"}},
        {"no terminator", "MHello", false, {}},
        {"several", "MOne|MTwo||XThree|MFour|MFive", false, {"One", "Two", "Four"}},
        {"zero byte hides the rest", std::string("MA|\0MB|", 7), false, {"A"}},
        {"zero byte inside a message", std::string("MA\0B|MC|", 8), false, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        feed(row.bytes);
        EXPECT_EQ(process(), row.quit);
        EXPECT_EQ(statuses, row.statuses);
        if (!row.quit) {
            // Nothing is processed twice.
            EXPECT_FALSE(process());
            EXPECT_EQ(statuses, row.statuses);
        }
    }
}

TEST_F(CommParserTest, MessageSplitAcrossReads)
{
    feed("MHello|MWor");
    EXPECT_FALSE(process());
    EXPECT_EQ(statuses, Statuses{"Hello"});
    feed("ld|");
    EXPECT_FALSE(process());
    EXPECT_EQ(statuses, (Statuses{"Hello", "World"}));
}

TEST_F(CommParserTest, ByteByByteGivesTheSameMessages)
{
    const std::string stream = "MOne|Xskip|MTwo||MThree|Q|MFour|";
    bool quit = false;
    for (char c : stream) {
        feed(std::string(1, c));
        quit = process();
        if (quit)
            break;
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(statuses, (Statuses{"One", "Two", "Three"}));
}

TEST_F(CommParserTest, UnterminatedMessageNeverShows)
{
    feed("MHello");
    for (int i = 0; i < 20; i++)
        EXPECT_FALSE(process());
    EXPECT_TRUE(statuses.empty());
}

TEST_F(CommParserTest, ZeroByteInASeparateRead)
{
    feed("MA|");
    feed(std::string("\0MB|", 4));
    EXPECT_FALSE(process());
    feed("MC|");
    EXPECT_FALSE(process());
    EXPECT_EQ(statuses, Statuses{"A"});
}

TEST_F(CommParserTest, FullBufferKeepsItsLimit)
{
    feed(std::string(8000, 'x'));
    EXPECT_EQ(commRoomLeft(comm()), COMM_BUFFER_CAPACITY - 1 - 8000u);
    feed(std::string(500, 'y'));
    EXPECT_EQ(comm()->received, COMM_BUFFER_CAPACITY - 1u);
    EXPECT_EQ(comm()->bytes[COMM_BUFFER_CAPACITY - 1], 0);
    EXPECT_EQ(commRoomLeft(comm()), 0u);
    feed("MLate|");
    EXPECT_EQ(comm()->received, COMM_BUFFER_CAPACITY - 1u);
    EXPECT_EQ(comm()->bytes[COMM_BUFFER_CAPACITY - 1], 0);
    EXPECT_EQ(comm()->parsePosition, 0u);
    EXPECT_FALSE(process());
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(guardIntact());
}

TEST_F(CommParserTest, MessageCutByTheLimitIsDropped)
{
    // The first message ends exactly at the last byte that fits; the second
    // one loses its terminator to the limit.
    std::string first = "M" + std::string(4000, 'a') + "|";
    std::string second = "M" + std::string(COMM_BUFFER_CAPACITY - 1 - first.size() - 1, 'b');
    feed(first + second + "|MThird|");
    EXPECT_FALSE(process());
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], std::string(4000, 'a'));
    EXPECT_TRUE(guardIntact());
}

TEST_F(CommParserTest, LongStatusIsPassedWhole)
{
    std::string text(3000, 's');
    feed("M" + text + "|");
    EXPECT_FALSE(process());
    EXPECT_EQ(statuses, Statuses{text});
}

TEST(CentredOrigin, TruncatesTowardZero)
{
    struct Row {
        int extent, size, origin;
    };
    const std::vector<Row> rows = {
        {1024, 500, 262}, {768, 339, 214}, {497, 500, -1},
        {0, 3, -1},       {100, 100, 0},   {400, 1000, -300},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.extent) + "," + std::to_string(row.size));
        EXPECT_EQ(centredOrigin(row.extent, row.size), row.origin);
    }
}

} // namespace
