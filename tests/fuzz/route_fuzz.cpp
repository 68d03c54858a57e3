// Routes a random argument tail into lines of several sizes. A small line
// must hold a cut copy of what a roomy line gets, and never more.
#include "process/command_rules.h"

#include "fuzz_support.h"

namespace
{

struct Routed {
    bool ok;
    const char *applicationPart;
    std::string text;
    bool overflow;
};

Routed route(const char *tail, size_t capacity)
{
    HeapBuffer buffer(capacity);
    TextBuilder line;
    builderInit(&line, buffer.get(), capacity);
    Routed routed;
    routed.applicationPart = nullptr;
    routed.ok = routeVmArguments(&line, tail, &routed.applicationPart);
    FUZZ_CHECK(line.length < capacity || capacity == 0);
    if (capacity) {
        FUZZ_CHECK(strlen(buffer.get()) == line.length);
        routed.text.assign(buffer.get(), line.length);
    }
    routed.overflow = line.overflow;
    return routed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    HeapText tail(data, size);
    const size_t tailLength = tail.size();

    // Every routed argument costs its own bytes plus one blank, so twice the
    // tail and one more always holds the whole result.
    const Routed full = route(tail.get(), 2 * tailLength + 2);
    FUZZ_CHECK(!full.overflow);
    if (full.ok) {
        const char *part = full.applicationPart;
        FUZZ_CHECK(part >= tail.get() && part <= tail.get() + tailLength);
        // Routing stops at the first argument that is not a -J argument.
        FUZZ_CHECK(!(part[0] == '-' && part[1] == 'J'));
        FUZZ_CHECK(full.text.empty() || full.text[0] == ' ');
        FUZZ_CHECK(full.text.size() <= 2 * tailLength);
        if (part == tail.get())
            FUZZ_CHECK(full.text.empty());
    }

    // A well-formed -J argument put in front is routed first, and the rest
    // goes exactly as the tail alone would.
    const char *const heads[] = {"-J-Xa ", "-J-Dq=\"x y\" ", "-J-Dq='x y' "};
    const char *const routedHeads[] = {" -Xa", " -Dq=\"x y\"", " -Dq='x y'"};
    for (size_t i = 0; i < sizeof heads / sizeof *heads; i++) {
        HeapText joined(heads[i] + tail.str());
        const Routed both = route(joined.get(), 2 * (strlen(joined.get()) + 1));
        FUZZ_CHECK(both.ok == full.ok);
        if (!full.ok)
            continue;
        FUZZ_CHECK(both.text == routedHeads[i] + full.text);
        FUZZ_CHECK(both.applicationPart - joined.get() ==
                   (full.applicationPart - tail.get()) + (ptrdiff_t)strlen(heads[i]));
    }

    InputRandom random(data, size);
    const size_t capacities[] = {0, 1, 2, 1 + random.below(16),
                                 1 + random.below(full.text.size() + 2)};
    for (size_t capacity : capacities) {
        const Routed small = route(tail.get(), capacity);
        FUZZ_CHECK(small.ok == full.ok);
        if (!full.ok)
            continue;
        FUZZ_CHECK(small.applicationPart == full.applicationPart);
        const size_t most = capacity ? capacity - 1 : 0;
        FUZZ_CHECK(small.overflow == (capacity == 0 || full.text.size() > most));
        FUZZ_CHECK(small.text == full.text.substr(0, most));
    }
    return 0;
}
