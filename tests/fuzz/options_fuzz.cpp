// The VM options file and the two readings of a runtime's home, fed random
// files. The options are checked against a direct reading of the same rules
// in std::string; the readers must never look past the bytes they are given.
#include "jvm/home_rules.h"
#include "process/options_rules.h"

#include "fuzz_support.h"

namespace
{

// Variables A to D are set (D to nothing); every other name is unset.
const char *const values[] = {"1", "x y", "q\"", ""};

// Only the one-letter names A to D are set. D yields an empty string rather than nullptr, so "%D%"
// vanishes while "%E%" stays as written.
const char *valueOf(const std::string &name)
{
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'D')
        return values[name[0] - 'A'];
    return nullptr;
}

// Takes the name as n bytes. An empty value still returns true; false is kept for a name that is
// not set.
bool appendVariable(TextBuilder *out, const char *name, size_t n, void *)
{
    const char *value = valueOf(std::string(name, n));
    if (!value)
        return false;
    builderAppend(out, value);
    return true;
}

// The line stays empty unless result is OPTIONS_APPENDED.
struct Expected {
    OptionsFileResult result;
    std::string line;
};

// One pass from left to right, and inserted values are not scanned again: "%%" gives "%", "%A%"
// gives "1", an unset name keeps its percent signs, and a "%" without a partner copies the rest
// unchanged.
std::string expand(const std::string &line)
{
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '%') {
            out += line[i++];
        } else if (i + 1 < line.size() && line[i + 1] == '%') {
            out += '%';
            i += 2;
        } else {
            size_t close = line.find('%', i + 1);
            if (close == std::string::npos) {
                out += line.substr(i);
                break;
            }
            // In "a%B%" i is 1 and close is 3, so the name is the one byte at 2 and reading goes
            // on at 4.
            const char *value = valueOf(line.substr(i + 1, close - i - 1));
            out += value ? value : line.substr(i, close - i + 1);
            i = close + 1;
        }
    }
    return out;
}

// A name counts when it is the whole option or is followed by "=", a blank or a tab: "-cp=x"
// matches, "-cpx" does not. The prefixes below match whatever follows them.
bool choosesRun(const std::string &option)
{
    for (const char *name :
         {"-jar", "-cp", "-classpath", "--class-path", "-m", "--module", "-version", "--version",
          "--dry-run", "-?", "-h", "-help", "--help", "-X", "--help-extra", "-d",
          "--describe-module", "--list-modules", "--validate-modules"}) {
        const std::string n = name;
        if (option == n || option.rfind(n + "=", 0) == 0 || option.rfind(n + " ", 0) == 0 ||
            option.rfind(n + "\t", 0) == 0)
            return true;
    }
    for (const char *prefix : {"-splash:", "-Dstrix.", "-XX:VMOptionsFile=", "-XX:Flags="})
        if (option.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The order of the checks decides which result a file with several faults gets: total size, then
// forbidden bytes, then the length of every line, and only then the lines' contents from the top.
Expected readDirectly(const std::string &file)
{
    if (file.size() > OPTIONS_FILE_LIMIT)
        return {OPTIONS_FILE_TOO_LONG, ""};
    const std::string mark = "\xEF\xBB\xBF";
    // The search for the mark starts at 1, so one at the very beginning is allowed.
    if (file.find('\0') != std::string::npos || file.find(mark, 1) != std::string::npos)
        return {OPTIONS_NOT_TEXT, ""};
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = file.size();
        std::string line = file.substr(start, end - start);
        // Measured on the raw line, so blanks, comments and a leading mark count, but expanded
        // values do not.
        if (line.size() > OPTIONS_LINE_LIMIT)
            return {OPTIONS_LINE_TOO_LONG, ""};
        lines.push_back(line);
        // A "\r\n" pair is one line end. After a last line without an end, start passes the size
        // and the loop stops.
        start = end + (file.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (!lines.empty() && lines[0].compare(0, 3, mark) == 0)
        lines[0].erase(0, 3);
    std::string out;
    for (std::string line : lines) {
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        std::string option = expand(line);
        // Tested after expansion, so a quote brought in by "%C%" is refused like a written one.
        if (option.find('"') != std::string::npos)
            return {OPTIONS_QUOTE, ""};
        // A line such as "%D%" expands to nothing and is skipped, which also keeps option[0] below
        // valid.
        if (option.empty())
            continue;
        if (option[0] != '-')
            return {OPTIONS_NOT_AN_OPTION, ""};
        if (choosesRun(option))
            return {OPTIONS_CHOOSES_RUN, ""};
        if (option.find_first_of(" \t") == std::string::npos) {
            out += " " + option;
            continue;
        }
        // Backslashes before the closing quote are doubled so that they do not escape it: an
        // option ending in one backslash gets two, then the quote.
        size_t trailing = option.size() - (option.find_last_not_of('\\') + 1);
        out += " \"" + option + std::string(trailing, '\\') + "\"";
    }
    return {OPTIONS_APPENDED, out};
}

void checkOptions(const uint8_t *data, size_t size)
{
    std::unique_ptr<char[]> text(new char[size ? size : 1]);
    if (size)
        memcpy(text.get(), data, size);
    const Expected expected = readDirectly(std::string(text.get(), size));

    // Each option grows by at most its quotes, the doubled backslashes and a
    // blank, and a variable by at most three bytes over its name's.
    const size_t roomy = 4 * size + 16;
    InputRandom random(data, size);
    const size_t capacities[] = {roomy, 1, 1 + random.below(64), 1 + random.below(roomy)};
    for (size_t capacity : capacities) {
        // Only the line is made small; scratch stays roomy, so a cut result comes from the line's
        // capacity alone.
        HeapBuffer line(capacity), scratch(roomy);
        TextBuilder builder;
        builderInit(&builder, line.get(), capacity);
        OptionsFileResult result = appendOptionsFile(&builder, text.get(), size, appendVariable,
                                                     nullptr, scratch.get(), scratch.capacity());
        FUZZ_CHECK(result == expected.result);
        FUZZ_CHECK(line.terminated() && builder.length < capacity);
        const std::string got(line.get(), builder.length);
        // A refused file must leave nothing behind, even when earlier lines held good options.
        if (result != OPTIONS_APPENDED)
            FUZZ_CHECK(got.empty());
        if (result != OPTIONS_APPENDED)
            continue;
        // With " -Xa" expected, a capacity of 4 holds " -X" and overflows, while 5 holds it all.
        FUZZ_CHECK(got == expected.line.substr(0, capacity - 1));
        FUZZ_CHECK(builder.overflow == (expected.line.size() > capacity - 1));
    }
}

void checkHome(const uint8_t *data, size_t size)
{
    HeapText text(data, size);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size ? size : 1]);
    if (size)
        memcpy(bytes.get(), data, size);
    if (peMachine(bytes.get(), size) != PE_MACHINE_UNREADABLE)
        FUZZ_CHECK(size >= 64 && data[0] == 'M' && data[1] == 'Z');

    std::unique_ptr<char[]> release(new char[size ? size : 1]);
    if (size)
        memcpy(release.get(), data, size);
    InputRandom random(data, size);
    HeapBuffer version(1 + random.below(32));
    if (releaseJavaVersion(release.get(), size, version.get(), version.capacity())) {
        // The closing quote is part of the search, so a version cut short by the small buffer
        // would not be found.
        const std::string found = "JAVA_VERSION=\"" + std::string(version.get()) + "\"";
        const std::string whole(release.get(), size);
        FUZZ_CHECK(strlen(version.get()) > 0);
        FUZZ_CHECK(whole.find(found) != std::string::npos);
    }
    HeapBuffer home(1 + random.below(64));
    // "release" has 7 letters; requiring more than 7 means something must stand before it.
    if (releaseFileOf(text.get(), home.get(), home.capacity()))
        FUZZ_CHECK(strlen(home.get()) > 7 &&
                   strcmp(home.get() + strlen(home.get()) - 7, "release") == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkOptions(data, size);
    checkHome(data, size);
    return 0;
}
