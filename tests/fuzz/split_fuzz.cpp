// Splits a random argument tail as a second start hands it over. Checked
// against the inverse rule: each argument quoted the standard way and the
// results joined by blanks must split into the same arguments. Small
// buffers must hold a cut copy of the whole result, and never more.
#include "process/handover_rules.h"

#include "fuzz_support.h"

namespace
{

struct Split {
    std::string bytes;
    size_t count;
    bool overflow;
};

Split split(const char *tail, size_t capacity)
{
    HeapBuffer buffer(capacity);
    TextBuilder out;
    builderInit(&out, buffer.get(), capacity);
    Split result;
    result.count = appendSplitArguments(&out, tail);
    FUZZ_CHECK(out.length < capacity || capacity == 0);
    if (capacity)
        result.bytes.assign(buffer.get(), out.length);
    result.overflow = out.overflow;
    return result;
}

std::vector<std::string> fields(const std::string &bytes)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\0', at);
        FUZZ_CHECK(end != std::string::npos);
        parts.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The quoting a starter uses to pass an argument through a command line.
std::string quote(const std::string &argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    HeapText tail(data, size);
    const size_t tailLength = tail.size();

    // Arguments never grow, and each costs one byte for its terminator where
    // the tail had at least one separator or its end: the record of a
    // command line that fits also fits its buffer.
    const Split full = split(tail.get(), tailLength + 2);
    FUZZ_CHECK(!full.overflow);
    FUZZ_CHECK(full.bytes.size() <= tailLength + 1);
    const std::vector<std::string> arguments = fields(full.bytes);
    FUZZ_CHECK(arguments.size() == full.count);

    std::string joined;
    for (const std::string &argument : arguments)
        joined += (joined.empty() ? "" : " ") + quote(argument);
    HeapText requoted(joined);
    const Split again = split(requoted.get(), joined.size() + 2);
    FUZZ_CHECK(!again.overflow);
    FUZZ_CHECK(fields(again.bytes) == arguments);

    InputRandom random(data, size);
    const size_t capacities[] = {0, 1, 2, 1 + random.below(16),
                                 1 + random.below(full.bytes.size() + 2)};
    for (size_t capacity : capacities) {
        const Split small = split(tail.get(), capacity);
        const size_t most = capacity ? capacity - 1 : 0;
        FUZZ_CHECK(small.overflow == (capacity == 0 || full.bytes.size() > most));
        FUZZ_CHECK(small.bytes == full.bytes.substr(0, small.bytes.size()));
        if (!small.overflow)
            FUZZ_CHECK(small.bytes == full.bytes);
    }
    return 0;
}
