// Walks a random ';'-list with two cursors at once and reads every entry as
// a classpath entry and as the directory of an archive pattern.
#include "base/item_grammar.h"
#include "base/text.h"
#include "process/command_rules.h"

#include "fuzz_support.h"

namespace
{

struct Entry {
    const char *at;
    size_t length;
};

// The entries point into text rather than copying it, so the block must outlive the returned
// vector.
std::vector<Entry> walk(const char *text, size_t textLength)
{
    std::vector<Entry> entries;
    ListCursor cursor;
    listBegin(&cursor, text);
    Entry entry;
    while (listNext(&cursor, &entry.at, &entry.length)) {
        FUZZ_CHECK(entry.length > 0);
        // The range check comes first: it keeps the read of the byte after the entry within the
        // block, at the latest on the terminator.
        FUZZ_CHECK(entry.at >= text && entry.at + entry.length <= text + textLength);
        FUZZ_CHECK(!memchr(entry.at, ';', entry.length));
        FUZZ_CHECK(entry.at[entry.length] == ';' || entry.at[entry.length] == 0);
        // Each entry takes at least one byte, so a count beyond the text length means the cursor
        // has stopped advancing.
        FUZZ_CHECK(entries.size() <= textLength);
        entries.push_back(entry);
    }
    // A finished cursor must stay finished, as the random turns below may ask it again.
    FUZZ_CHECK(!listNext(&cursor, &entry.at, &entry.length));
    return entries;
}

void checkClasspathEntry(const Entry &entry)
{
    ClasspathEntry parsed;
    bool ok = parseClasspathEntry(entry.at, entry.length, &parsed);
    // Two bytes are enough, the operand may be empty: "D1lib" is required with operand "lib", "D0"
    // is optional with none.
    FUZZ_CHECK(ok == (entry.length >= 2));
    if (!ok)
        return;
    FUZZ_CHECK((parsed.kind == CLASSPATH_UNKNOWN) == !memchr("DASEX", entry.at[0], 5));
    // An entry the kit lets through is one the launcher reads as a kind.
    if (classpathEntryFault(entry.at, entry.length) == GRAMMAR_FINE)
        FUZZ_CHECK(parsed.kind != CLASSPATH_UNKNOWN && (entry.at[1] == '0' || entry.at[1] == '1'));
    FUZZ_CHECK(parsed.required == (entry.at[1] == '1'));
    FUZZ_CHECK(parsed.operand == entry.at + 2);
    FUZZ_CHECK(parsed.operandLength == entry.length - 2);
}

// Capacity must be at least 1, or capacity - 1 wraps. For "lib" the pattern has 9 characters:
// capacity 10 holds it, capacity 5 must leave "lib\" and report failure.
void checkArchivePattern(const std::string &directory, size_t capacity)
{
    const std::string expected = directory + "\\*.jar";
    HeapText dir(directory);
    HeapBuffer out(capacity);
    bool ok = archivePattern(out.get(), capacity, dir.get(), "jar");
    FUZZ_CHECK(ok == (expected.size() < capacity));
    // Checked before the buffer is read as a string, which would otherwise run past its end.
    FUZZ_CHECK(out.terminated());
    FUZZ_CHECK(std::string(out.get()) == expected.substr(0, capacity - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    HeapText text(data, size);
    const std::vector<Entry> entries = walk(text.get(), text.size());

    // Together the entries are the text without its separators.
    std::string joined, expected;
    for (const Entry &entry : entries)
        joined.append(entry.at, entry.length);
    for (char c : text.str())
        if (c != ';')
            expected += c;
    FUZZ_CHECK(joined == expected);

    // Two cursors taking random turns each see the entries of the first walk.
    ListCursor one, two;
    listBegin(&one, text.get());
    listBegin(&two, text.get());
    InputRandom random(data, size);
    size_t seenOne = 0, seenTwo = 0;
    for (;;) {
        ListCursor *cursor = random.below(2) ? &one : &two;
        size_t *seen = cursor == &one ? &seenOne : &seenTwo;
        Entry entry;
        if (!listNext(cursor, &entry.at, &entry.length)) {
            FUZZ_CHECK(*seen == entries.size());
            if (seenOne == entries.size() && seenTwo == entries.size())
                break;
            continue;
        }
        FUZZ_CHECK(*seen < entries.size());
        // Addresses are compared, not just contents, since both cursors walk the same block.
        FUZZ_CHECK(entry.at == entries[*seen].at && entry.length == entries[*seen].length);
        ++*seen;
    }

    for (const Entry &entry : entries) {
        checkClasspathEntry(entry);
        std::string directory(entry.at, entry.length);
        // The suffix adds 6 characters, so capacities run from 1 to size + 8 and only the top two
        // fit the whole pattern.
        checkArchivePattern(directory, 1 + random.below(directory.size() + 8));
    }
    return 0;
}
