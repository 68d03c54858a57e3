// Input: a text on the first line, a placeholder name on the second, the rest
// is the value. Runs the configuration and path text rules on them.
#include "base/config_text.h"
#include "base/text.h"
#include "files/path_rules.h"

#include "fuzz_support.h"

#include <errno.h>
#include <limits.h>

namespace
{

// The C library's reading of a decimal number, clamped to int.
int referenceNumber(const char *text)
{
    errno = 0;
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

void checkNumbers(const char *text)
{
    FUZZ_CHECK(parseNumber(text) == referenceNumber(text));
    FUZZ_CHECK((parseColor(text) & 0xFF000000u) == 0);
}

void checkSubstitution(const std::string &raw, const std::string &name, const std::string &value)
{
    const std::string text = raw.substr(0, raw.find('\0'));
    if (text.size() >= PATH_CAPACITY)
        return;
    HeapBuffer buffer(PATH_CAPACITY);
    memcpy(buffer.get(), text.c_str(), text.size() + 1);
    HeapText placeholder(name), replacement(value);
    substitutePlaceholder(buffer.get(), PATH_CAPACITY, placeholder.get(), replacement.get());

    std::string expected = text;
    size_t at = placeholder.size() ? text.find(placeholder.str()) : std::string::npos;
    if (at != std::string::npos)
        expected = (text.substr(0, at) + replacement.str() + text.substr(at + placeholder.size()))
                       .substr(0, PATH_CAPACITY - 1);
    FUZZ_CHECK(buffer.terminated());
    FUZZ_CHECK(std::string(buffer.get()) == expected);
}

void checkArgumentTail(const HeapText &commandLine)
{
    const char *line = commandLine.get();
    const char *tail = argumentTailOf(line);
    FUZZ_CHECK(tail >= line && tail <= line + commandLine.size());
    FUZZ_CHECK(*tail != ' ' && *tail != '\t');
    // The tail never begins inside a quoted program name.
    size_t start = strspn(line, " \t");
    if (line[start] == '"') {
        const char *close = strchr(line + start + 1, '"');
        FUZZ_CHECK(tail > (close ? close : line + start));
    }
}

void checkPathRules(const HeapText &path, InputRandom &random)
{
    const char *p = path.get();
    // A leading quote only shifts the test.
    if (p[0] != '"') {
        HeapText quoted("\"" + path.str());
        FUZZ_CHECK(isRelativePath(p) == isRelativePath(quoted.get()));
    }

    size_t length = directoryPartLength(p);
    FUZZ_CHECK(length <= path.size());
    if (length)
        FUZZ_CHECK(p[length - 1] == '\\');
    FUZZ_CHECK(!strchr(p + length, '\\'));

    HeapBuffer roomy(path.size() + 1);
    bool whole = programNameOf(p, roomy.get(), roomy.capacity());
    if (whole) {
        FUZZ_CHECK(roomy.terminated());
        size_t nameLength = strlen(roomy.get());
        FUZZ_CHECK(memcmp(p + (p[0] == '"'), roomy.get(), nameLength) == 0);
        // Quoted: up to the next quote. Otherwise up to the first blank; a
        // tab is part of the name.
        if (p[0] == '"')
            FUZZ_CHECK(p[1 + nameLength] == '"');
        else
            FUZZ_CHECK(nameLength == strcspn(p, " "));
        size_t cap = 1 + random.below(nameLength + 2);
        HeapBuffer small(cap);
        FUZZ_CHECK(programNameOf(p, small.get(), cap) == (nameLength < cap));
        FUZZ_CHECK(small.terminated());
    } else {
        FUZZ_CHECK(p[0] == '"' && !strchr(p + 1, '"'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<std::string> fields = splitFields(data, size, 3);
    HeapText text(fields[0]), whole(data, size);
    InputRandom random(data, size);

    checkNumbers(text.get());
    checkNumbers(whole.get());
    checkSubstitution(text.str(), fields[1], fields[2]);
    checkSubstitution(whole.str(), fields[1], fields[2]);
    checkArgumentTail(text);
    checkArgumentTail(whole);
    checkPathRules(text, random);
    checkPathRules(whole, random);
    return 0;
}
