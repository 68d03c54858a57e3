// The bounded text helpers: exact fit, one byte over, guard bytes untouched.
#include "base/item_grammar.h"
#include "base/text.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Exercises the helpers that put text into buffers of fixed size, then the list cursor, the
// growing text list and the UTF-8 cut. The bounded writers share one contract: the capacity
// includes the terminating zero, text that does not fit is cut and reported, and no byte past the
// capacity changes, which GuardedBuffer makes visible. Whether a cut keeps UTF-8 characters whole
// depends on a global switch, setTextIsUtf8. The Utf8Flag fixture turns it off again after its
// test, because the other tests here expect cuts at plain bytes.
struct CopyCase {
    const char *name;
    size_t cap;
    const char *src;
    size_t n; // bytes of src offered to copyTextN
    bool fits;
    const char *result;
};

TEST(CopyText, CutsToCapacityAndKeepsTheGuard)
{
    // A cut keeps capacity - 1 bytes: "abcde" into 5 leaves "abcd" and the zero, and returns
    // false. The last row offers 3 of 6 bytes, and leaving out the others is not a cut.
    const std::vector<CopyCase> cases = {
        {"exact fit", 5, "abcd", 4, true, "abcd"},
        {"one byte over", 5, "abcde", 5, false, "abcd"},
        {"far over", 3, "abcdefgh", 8, false, "ab"},
        {"empty into one byte", 1, "", 0, true, ""},
        {"one char into one byte", 1, "a", 1, false, ""},
        {"count shorter than the text", 8, "abcdef", 3, true, "abc"},
    };
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBuffer viaN(c.cap);
        EXPECT_EQ(copyTextN(viaN.data(), c.cap, c.src, c.n), c.fits);
        EXPECT_EQ(viaN.text(), c.result);
        EXPECT_TRUE(viaN.terminated());
        EXPECT_TRUE(viaN.guardIntact());

        // copyText has no count and takes the whole source, so the expected result holds for it
        // only in rows that offer all of the text.
        if (c.n == strlen(c.src)) {
            GuardedBuffer whole(c.cap);
            EXPECT_EQ(copyText(whole.data(), c.cap, c.src), c.fits);
            EXPECT_EQ(whole.text(), c.result);
            EXPECT_TRUE(whole.guardIntact());
        }
    }
}

TEST(CopyText, ZeroCapacityWritesNothing)
{
    // Without a byte for the terminating zero even the empty text does not fit, so both calls
    // fail.
    GuardedBuffer buffer(0);
    EXPECT_FALSE(copyText(buffer.data(), 0, "a"));
    EXPECT_FALSE(copyText(buffer.data(), 0, ""));
    EXPECT_TRUE(buffer.guardIntact());
}

TEST(CopyText, SourceMayOverlapDestination)
{
    char text[16] = "abcdef";
    // The source begins two bytes inside the destination, where a plain memcpy would be undefined.
    // This covers a shift towards the front, as when a prefix is removed in place.
    EXPECT_TRUE(copyText(text, sizeof text, text + 2));
    EXPECT_STREQ(text, "cdef");
}

struct AppendCase {
    const char *name;
    size_t cap;
    const char *initial;
    const char *src;
    bool fits;
    const char *result;
};

TEST(AppendText, CutsToCapacityAndKeepsTheGuard)
{
    // Appending nothing to a full buffer succeeds, since the zero is already there. Any further
    // byte fails and leaves the old text as it was.
    const std::vector<AppendCase> cases = {
        {"exact fit", 5, "ab", "cd", true, "abcd"},
        {"one byte over", 5, "ab", "cde", false, "abcd"},
        {"empty onto full", 5, "abcd", "", true, "abcd"},
        {"one char onto full", 5, "abcd", "x", false, "abcd"},
        {"onto empty", 4, "", "abc", true, "abc"},
    };
    for (const AppendCase &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBuffer buffer(c.cap);
        strcpy(buffer.data(), c.initial);
        EXPECT_EQ(appendText(buffer.data(), c.cap, c.src), c.fits);
        EXPECT_EQ(buffer.text(), c.result);
        EXPECT_TRUE(buffer.terminated());
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(AppendText, CountLimitsTheAppendedBytes)
{
    GuardedBuffer buffer(8);
    strcpy(buffer.data(), "ab");
    EXPECT_TRUE(appendTextN(buffer.data(), 8, "cdefgh", 2));
    EXPECT_EQ(buffer.text(), "abcd");
    // "abcd" and the zero leave room for 3 bytes out of the 4 offered, so "efg" is added and the
    // cut is reported.
    EXPECT_FALSE(appendTextN(buffer.data(), 8, "efghij", 4));
    EXPECT_EQ(buffer.text(), "abcdefg");
    EXPECT_TRUE(buffer.guardIntact());
}

TEST(AppendText, UnterminatedDestinationIsLeftAlone)
{
    GuardedBuffer buffer(6);
    // With no zero in the 6 bytes the append cannot find where the text ends. It has to stop
    // looking at the capacity, fail, and not even add a zero.
    buffer.fill('x');
    EXPECT_FALSE(appendText(buffer.data(), 6, "a"));
    EXPECT_EQ(std::string(buffer.data(), 6), "xxxxxx");
    EXPECT_TRUE(buffer.guardIntact());
}

// Couples a builder with the guarded buffer it writes to. A test calls start before using either,
// and may call it again to begin afresh with another capacity.
class TextBuilderTest : public ::testing::Test
{
  protected:
    void start(size_t capacity)
    {
        // This destroys any earlier buffer, so the builder has to be set up again on the new
        // memory straight away.
        buffer = std::make_unique<GuardedBuffer>(capacity);
        builderInit(&builder, buffer->data(), capacity);
    }
    void expectText(const std::string &text)
    {
        EXPECT_EQ(buffer->text(), text);
        // The builder keeps its own length, which must agree with the text after every cut too,
        // since later pieces are placed by it.
        EXPECT_EQ(builder.length, text.size());
        EXPECT_TRUE(buffer->terminated());
        EXPECT_TRUE(buffer->guardIntact());
    }

    std::unique_ptr<GuardedBuffer> buffer;
    TextBuilder builder;
};

TEST_F(TextBuilderTest, PiecesUpToExactFit)
{
    start(8);
    expectText("");
    builderAppend(&builder, "abc");
    builderAppendChar(&builder, 'd');
    // Three of the six bytes are taken, which makes 7 characters and the zero: exactly 8 bytes.
    builderAppendN(&builder, "efghij", 3);
    expectText("abcdefg");
    EXPECT_FALSE(builder.overflow);

    builderAppendChar(&builder, 'h');
    expectText("abcdefg");
    EXPECT_TRUE(builder.overflow);
}

TEST_F(TextBuilderTest, OverflowCutsAndStaysSet)
{
    start(5);
    builderAppend(&builder, "abcde");
    expectText("abcd");
    EXPECT_TRUE(builder.overflow);
    // An empty piece fits, yet the flag stays set. A caller can therefore append many pieces and
    // check for overflow once at the end.
    builderAppend(&builder, "");
    EXPECT_TRUE(builder.overflow);
    expectText("abcd");
}

TEST_F(TextBuilderTest, ZeroCapacityIsAnOverflowThatWritesNothing)
{
    start(0);
    // The flag is set by builderInit already, before anything is appended.
    EXPECT_TRUE(builder.overflow);
    builderAppend(&builder, "abc");
    builderAppendChar(&builder, 'x');
    builderAppendDecimal(&builder, 12);
    EXPECT_EQ(builder.length, 0u);
    EXPECT_TRUE(buffer->guardIntact());
}

TEST_F(TextBuilderTest, Decimals)
{
    struct Row {
        unsigned value;
        const char *text;
    };
    const std::vector<Row> rows = {
        {0, "0"}, {7, "7"}, {10, "10"}, {1000000, "1000000"}, {4294967295u, "4294967295"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // The largest value has ten digits, so 11 bytes hold it with its zero.
        start(11);
        builderAppendDecimal(&builder, row.value);
        expectText(row.text);
        EXPECT_FALSE(builder.overflow);
    }
}

TEST_F(TextBuilderTest, DecimalCutKeepsLeadingDigits)
{
    start(5);
    builderAppendDecimal(&builder, 4294967295u);
    expectText("4294");
    EXPECT_TRUE(builder.overflow);
}

// A reader that writes in place, as the string table's reads do.
TEST_F(TextBuilderTest, TailTakesWhatWasWrittenInPlace)
{
    start(8);
    builderAppend(&builder, "ab");
    size_t room = 0;
    char *tail = builderTail(&builder, &room);
    // The room is 8 - 2 and includes the byte for the terminating zero, so at most 5 more
    // characters can be kept.
    EXPECT_EQ(room, 6u);
    memcpy(tail, "cde", 3);
    builderTookTail(&builder, 3, false);
    expectText("abcde");
    EXPECT_FALSE(builder.overflow);

    tail = builderTail(&builder, &room);
    memcpy(tail, "fg", 2);
    // The seven characters fit, but the last argument passes on that the reader itself had to cut,
    // and that counts as an overflow of the builder.
    builderTookTail(&builder, 2, true);
    expectText("abcdefg");
    EXPECT_TRUE(builder.overflow);
}

TEST_F(TextBuilderTest, TailClaimBeyondTheRoomIsCutAndAnOverflow)
{
    start(4);
    size_t room = 0;
    char *tail = builderTail(&builder, &room);
    memcpy(tail, "abc", 3);
    // The claim of 10 exceeds the room of 4. The length is held to 3, which keeps the last byte
    // for the zero.
    builderTookTail(&builder, 10, false);
    expectText("abc");
    EXPECT_TRUE(builder.overflow);

    start(0);
    builderTail(&builder, &room);
    EXPECT_EQ(room, 0u);
    builderTookTail(&builder, 1, false);
    EXPECT_EQ(builder.length, 0u);
    EXPECT_TRUE(buffer->guardIntact());
}

// Collects a text's entries through the cursor. Entries point into the text and have no zero of
// their own, so they are copied by length.
std::vector<std::string> entriesOf(const char *text)
{
    std::vector<std::string> entries;
    ListCursor cursor;
    listBegin(&cursor, text);
    const char *entry;
    size_t length;
    while (listNext(&cursor, &entry, &length)) {
        // Each entry lies in the text and ends at a separator or the end.
        EXPECT_GE(entry, text);
        EXPECT_LE(entry + length, text + strlen(text));
        EXPECT_TRUE(entry[length] == ';' || entry[length] == 0);
        entries.emplace_back(entry, length);
        // Ends the loop if a faulty cursor stops moving forward; the tables here have far fewer
        // entries.
        if (entries.size() > 100)
            break;
    }
    // The end is sticky.
    EXPECT_FALSE(listNext(&cursor, &entry, &length));
    return entries;
}

TEST(ListCursor, SkipsEmptyEntries)
{
    struct Row {
        const char *text;
        std::vector<std::string> entries;
    };
    // Empty entries vanish wherever they stand, but blanks are not trimmed: " ; " gives two
    // entries of one blank each.
    const std::vector<Row> rows = {
        {";;EJAVA_HOME;;", {"EJAVA_HOME"}},
        {"", {}},
        {";", {}},
        {";;;", {}},
        {"a;b;", {"a", "b"}},
        {"a;;b", {"a", "b"}},
        {"D0lib;E1JAVA_HOME", {"D0lib", "E1JAVA_HOME"}},
        {" ; ", {" ", " "}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(entriesOf(row.text), row.entries);
    }
}

TEST(ListCursor, CursorsWalkIndependently)
{
    const char *first = "a;b;c";
    const char *second = ";x;;y";
    ListCursor one, two;
    listBegin(&one, first);
    listBegin(&two, second);
    const char *entry;
    size_t length;
    std::vector<std::string> seen;
    // Records the next entry of the given cursor, or a marker at its end, so the order of all the
    // steps can be compared at once. It would show a position shared between cursors, as strtok
    // has.
    auto take = [&](ListCursor *c) {
        if (listNext(c, &entry, &length))
            seen.emplace_back(entry, length);
        else
            seen.emplace_back("<end>");
    };
    take(&one);
    take(&two);
    take(&two);
    take(&one);
    take(&two);
    take(&one);
    take(&one);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "x", "y", "b", "<end>", "c", "<end>"}));
}

TEST(LowerAscii, ChangesOnlyCapitals)
{
    // The characters next to both letter ranges (@ [ ` {) and two bytes above 127 must stay. A
    // lowering that follows the locale could turn C9 into E9.
    char text[] = "AZaz@[`{09 \xC9\xE9 Program Files";
    lowerAsciiInPlace(text);
    EXPECT_STREQ(text, "azaz@[`{09 \xC9\xE9 program files");
}

TEST(FindCharN, LooksAtExactlyNBytes)
{
    const char bytes[] = {'a', 0, 'b', '\r', 'c'};
    // The carriage return is at index 3, just outside the first three bytes. The array has no
    // terminating zero, so the count is the only limit.
    EXPECT_EQ(findCharN(bytes, 3, '\r'), nullptr);
    EXPECT_EQ(findCharN(bytes, 4, '\r'), bytes + 3);
    EXPECT_EQ(findCharN(bytes, 5, 'b'), bytes + 2); // a zero byte does not stop it
    EXPECT_EQ(findCharN(bytes, 0, 'a'), nullptr);
}

TEST(TextList, KeepsIndependentCopiesAcrossGrowth)
{
    TextList list = {};
    std::vector<std::string> expected;
    char source[16];
    // The same source array is overwritten on each turn, so a list that kept the pointer instead
    // of a copy would show one text everywhere. Forty entries make the list grow on the way.
    for (int i = 0; i < 40; i++) {
        snprintf(source, sizeof source, "item%d", i);
        ASSERT_TRUE(textListAdd(&list, source));
        expected.push_back(source);
    }
    strcpy(source, "changed");
    ASSERT_TRUE(textListAdd(&list, ""));
    expected.push_back("");

    ASSERT_EQ(list.count, expected.size());
    EXPECT_GE(list.capacity, list.count);
    for (size_t i = 0; i < list.count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.items[i], expected[i]);
    }

    // Freeing also clears the pointer and both counts, which is what lets the same list be filled
    // again below.
    textListFree(&list);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.capacity, 0u);
    // A freed list can be used again.
    ASSERT_TRUE(textListAdd(&list, "again"));
    EXPECT_STREQ(list.items[0], "again");
    textListFree(&list);
}

struct Utf8CutCase {
    const char *name;
    const char *src;
    size_t n;
    size_t kept;
};

TEST(Utf8CutLength, EndsOnACharacterBoundary)
{
    // In "a\xC3\xA9" a cut at 2 falls inside the second character, so only 1 byte is kept; at 3
    // the character is whole. Continuation bytes without a lead byte belong to no character and
    // are not dropped.
    const std::vector<Utf8CutCase> cases = {
        {"ascii", "abcd", 3, 3},
        {"empty", "", 0, 0},
        {"2-byte whole", "a\xC3\xA9", 3, 3},
        {"2-byte straddling", "a\xC3\xA9", 2, 1},
        {"3-byte whole", "\xE4\xB8\xAD", 3, 3},
        {"3-byte straddling after 1", "a\xE4\xB8\xAD", 2, 1},
        {"3-byte straddling after 2", "a\xE4\xB8\xAD", 3, 1},
        {"4-byte whole", "\xF0\x9F\x98\x80", 4, 4},
        {"4-byte straddling after 3", "ab\xF0\x9F\x98\x80", 5, 2},
        {"4-byte straddling after 1", "ab\xF0\x9F\x98\x80", 3, 2},
        {"stray continuation bytes kept", "\x80\x80\x80\x80\x80", 5, 5},
    };
    for (const Utf8CutCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8CutLength(c.src, c.n), c.kept);
    }
}

struct CutCase {
    const char *name;
    bool utf8;
    size_t cap;
    const char *src;
    const char *result;
};

class Utf8Flag : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        // Runs even when an assertion has ended the test early, so the switch cannot stay on for
        // later tests.
        setTextIsUtf8(false);
    }
};

// Every bounded helper cuts the same way, so one table serves all three.
TEST_F(Utf8Flag, CutsKeepCharactersWholeOnlyWhenOn)
{
    // With capacity 6 there is room for 5 bytes: two whole characters take 4, and the lone first
    // byte of the third is dropped. With the switch off that byte would stay.
    const std::vector<CutCase> cases = {
        {"exact fit", true, 4, "a\xC3\xA9", "a\xC3\xA9"},
        {"2-byte straddling", true, 3, "a\xC3\xA9", "a"},
        {"3-byte straddling", true, 4, "ab\xE4\xB8\xAD", "ab"},
        {"4-byte straddling", true, 5, "ab\xF0\x9F\x98\x80", "ab"},
        {"whole before a straddling one", true, 6, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
        {"off: 2-byte cut like any bytes", false, 3, "a\xC3\xA9", "a\xC3"},
        {"off: 4-byte cut like any bytes", false, 5, "ab\xF0\x9F\x98\x80", "ab\xF0\x9F"},
        {"off: high bytes of a code page", false, 3, "\xE9\xFF\x80", "\xE9\xFF"},
    };
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.name);
        setTextIsUtf8(c.utf8);
        size_t n = strlen(c.src);
        // Whether the text fits depends on its bytes alone. The switch only changes how much is
        // kept when it does not.
        bool fits = n < c.cap;

        GuardedBuffer copied(c.cap);
        EXPECT_EQ(copyTextN(copied.data(), c.cap, c.src, n), fits);
        EXPECT_EQ(copied.text(), c.result);
        EXPECT_TRUE(copied.guardIntact());

        // Appending after a prefix cuts at the same place in the room left.
        GuardedBuffer appended(c.cap + 2);
        copyText(appended.data(), c.cap + 2, "xy");
        EXPECT_EQ(appendTextN(appended.data(), c.cap + 2, c.src, n), fits);
        EXPECT_EQ(appended.text(), std::string("xy") + c.result);
        EXPECT_TRUE(appended.guardIntact());

        // One byte more than the capacity makes up for the 'z', so the source gets the same room
        // as in the copy.
        GuardedBuffer built(c.cap + 1);
        TextBuilder b;
        builderInit(&b, built.data(), c.cap + 1);
        builderAppendChar(&b, 'z');
        builderAppendN(&b, c.src, n);
        EXPECT_EQ(b.overflow, !fits);
        EXPECT_EQ(built.text(), std::string("z") + c.result);
        // The length has to reflect the shortened cut. If it counted the dropped bytes, the next
        // piece would land behind the terminating zero.
        EXPECT_EQ(b.length, strlen(c.result) + 1);
        EXPECT_TRUE(built.guardIntact());
    }
}

} // namespace
