// The shared cases of tests/rules/cases.tsv against the launcher's own
// rules: the kit's tests read the same file, so a rule changed on one side
// only fails one of the two. Each row names itself when it fails.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/config_text.h"
#include "base/item_grammar.h"
#include "base/item_rules.h"
#include "base/text.h"
#include "jvm/bound_rules.h"
#include "jvm/home_rules.h"
#include "splash/scale_rules.h"

namespace
{

struct Case {
    int line;
    std::string rule, context, value, verdict, detail;
};

// Fields separated by runs of tabs or blanks (the kit's reader splits the
// same way, so a blank inside a value is written \x20).
std::vector<std::string> fieldsOf(const std::string &line)
{
    std::vector<std::string> fields;
    const char *blanks = " \t";
    size_t p = line.find_first_not_of(blanks);
    while (p != std::string::npos) {
        size_t end = line.find_first_of(blanks, p);
        fields.push_back(line.substr(p, end == std::string::npos ? std::string::npos : end - p));
        p = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return fields;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the UTF-8 sequence that starts with byte c.
size_t sequenceLength(unsigned char c)
{
    return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// The value column's escapes: \t \\ \xNN, {c*N}, and "" for the empty text;
// any other backslash stands for itself (paths: .\lib). False for a
// malformed {c*N}.
bool unescape(const std::string &text, std::string *out)
{
    out->clear();
    if (text == "\"\"")
        return true;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[i + 1];
            if (e == 't' || e == '\\') {
                *out += e == 't' ? '\t' : '\\';
                i += 2;
                continue;
            }
            if (e == 'x' && i + 3 < text.size() && hexDigit(text[i + 2]) >= 0 &&
                hexDigit(text[i + 3]) >= 0) {
                *out += (char)(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
                i += 4;
                continue;
            }
        }
        if (c == '{') {
            size_t close = text.find('}', i);
            size_t length = sequenceLength((unsigned char)text[i + 1]);
            if (close == std::string::npos || i + 1 + length >= close ||
                text[i + 1 + length] != '*')
                return false;
            std::string character = text.substr(i + 1, length);
            std::string count = text.substr(i + 2 + length, close - i - 2 - length);
            if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
                return false;
            for (unsigned long n = std::stoul(count); n > 0; n--)
                *out += character;
            i = close + 1;
            continue;
        }
        *out += c;
        i++;
    }
    return true;
}

bool contextHas(const Case &c, const std::string &setting)
{
    std::string list = "," + c.context + ",";
    return list.find("," + setting + ",") != std::string::npos;
}

const char *grammarToken(GrammarFault fault)
{
    switch (fault) {
    case GRAMMAR_FINE:
        return "-";
    case GRAMMAR_UNKNOWN_ENTRY:
        return "unknown-entry";
    case GRAMMAR_NO_FLAG:
        return "no-flag";
    case GRAMMAR_TAKES_NO_PATH:
        return "takes-no-path";
    }
    return "?";
}

const char *boundsToken(BoundsFault fault)
{
    switch (fault) {
    case BOUNDS_FINE:
        return "-";
    case BOUNDS_BAD_VERSION:
        return "bad-version";
    case BOUNDS_NEEDS_MODERN:
        return "needs-modern";
    case BOUNDS_MIN_ABOVE_MAX:
        return "min-above-max";
    }
    return "?";
}

// The first entry's fault, as the kit reports the first entry it refuses.
std::string listFault(const std::string &value, GrammarFault (*fault)(const char *, size_t))
{
    ListCursor cursor;
    const char *entry;
    size_t length;
    listBegin(&cursor, value.c_str());
    while (listNext(&cursor, &entry, &length))
        if (fault(entry, length) != GRAMMAR_FINE)
            return grammarToken(fault(entry, length));
    return "-";
}

// The bytes the text takes where the launcher keeps it: its UTF-8 bytes in
// a UTF-8 code page, else one byte a character (one the code page lacks
// becomes '?').
size_t launcherBytes(const std::string &text, bool utf8)
{
    if (utf8)
        return text.size();
    size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return characters;
}

// What the launcher's rules make of a case: the verdict and the detail.
std::pair<std::string, std::string> judge(const Case &c, bool *known)
{
    *known = true;
    auto refusedOr = [](const std::string &token) {
        return std::make_pair(std::string(token == "-" ? "ok" : "refused"), token);
    };
    if (c.rule == "search")
        return refusedOr(listFault(c.value, searchEntryFault));
    if (c.rule == "classpath")
        return refusedOr(listFault(c.value, classpathEntryFault));
    if (c.rule == "bounds") {
        size_t bar = c.value.find('|');
        std::string minimum = c.value.substr(0, bar);
        std::string maximum = bar == std::string::npos ? "" : c.value.substr(bar + 1);
        return refusedOr(boundsToken(
            boundsFault(minimum.c_str(), maximum.c_str(), contextHas(c, "modernJava=1"))));
    }
    if (c.rule == "list") {
        std::string joined;
        ListCursor cursor;
        const char *entry;
        size_t length;
        listBegin(&cursor, c.value.c_str());
        while (listNext(&cursor, &entry, &length))
            joined += (joined.empty() ? "" : "|") + std::string(entry, length);
        return {"ok", joined.empty() ? "\"\"" : joined};
    }
    if (c.rule == "flag")
        return {flagIsOn(parseNumber(c.value.c_str())) ? "on" : "off", "-"};
    if (c.rule == "flag148")
        return {flagIsExactlyOne(parseNumber(c.value.c_str())) ? "on" : "off", "-"};
    if (c.rule == "number") {
        int value = 0;
        if (!parsePlainNumber(c.value.c_str(), &value))
            return {"refused", "not-a-number"};
        return {"ok", std::to_string(value)};
    }
    if (c.rule == "bytes") {
        bool fits =
            textFitsCapacity(launcherBytes(c.value, contextHas(c, "utf8=1")), PATH_CAPACITY);
        return refusedOr(fits ? "-" : "too-long");
    }
    if (c.rule == "scale") {
        const std::string key = "percent=";
        size_t at = c.context.find(key);
        int percent = at == std::string::npos ? 0 : atoi(c.context.c_str() + at + key.size());
        return {"ok", std::to_string(scaleToPercent(atoi(c.value.c_str()), percent))};
    }
    if (c.rule == "machine") {
        // A block of exactly the value's size, so a read past it is caught.
        std::vector<unsigned char> head(c.value.begin(), c.value.end());
        uint32_t machine = peMachine(head.data(), head.size());
        if (machine == PE_MACHINE_UNREADABLE)
            return {"ok", "unreadable"};
        char hex[16];
        snprintf(hex, sizeof hex, "%x", (unsigned)machine);
        return {"ok", hex};
    }
    *known = false;
    return {};
}

std::vector<Case> readCases()
{
    std::ifstream file(STRIX_RULE_CASES);
    EXPECT_TRUE(file.good()) << STRIX_RULE_CASES;
    std::vector<Case> cases;
    std::string line;
    for (int number = 1; std::getline(file, line); number++) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields = fieldsOf(line);
        if (fields.size() != 5) {
            ADD_FAILURE() << "line " << number << ": " << fields.size() << " fields: " << line;
            continue;
        }
        Case c = {number, fields[0], fields[1], "", fields[3], fields[4]};
        if (!unescape(fields[2], &c.value))
            ADD_FAILURE() << "line " << number << ": a malformed escape in " << fields[2];
        cases.push_back(c);
    }
    return cases;
}

} // namespace

TEST(RuleCasesTest, EveryRowIsTheLaunchersReading)
{
    std::vector<Case> cases = readCases();
    EXPECT_FALSE(cases.empty());
    for (const Case &c : cases) {
        SCOPED_TRACE("cases.tsv line " + std::to_string(c.line) + ": " + c.rule + " " +
                     c.value.substr(0, 40));
        bool known;
        std::pair<std::string, std::string> seen = judge(c, &known);
        ASSERT_TRUE(known) << "a rule the launcher's tests do not know: " << c.rule;
        EXPECT_EQ(seen.first, c.verdict);
        EXPECT_EQ(seen.second, c.detail);
    }
}

// The reader itself, since every row above rests on it.
TEST(RuleCasesTest, EscapesOfTheValueColumn)
{
    const struct {
        const char *written;
        const char *meant;
    } rows[] = {
        {"\"\"", ""},       {"a\\tb", "a\tb"},
        {"a\\\\b", "a\\b"}, {"\\xC3\\xA9", "\xC3\xA9"},
        {"{a*3}", "aaa"},   {"x{\xC3\xA9*2}y", "x\xC3\xA9\xC3\xA9y"},
        {"{;*0}", ""},      {".\\lib\\a.jar", ".\\lib\\a.jar"},
        {"\\q", "\\q"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.written);
        std::string value;
        ASSERT_TRUE(unescape(row.written, &value));
        EXPECT_EQ(value, row.meant);
    }
    const char *malformed[] = {"{a*}", "{a3}", "{a*3", "{a*x}"};
    for (const char *text : malformed) {
        std::string value;
        EXPECT_FALSE(unescape(text, &value)) << text;
    }
    EXPECT_EQ(fieldsOf("search\t\t-\tS;\t\tok\t-").size(), 5u);
    EXPECT_EQ(fieldsOf("  list   -  a;b;  ok  a|b  ").size(), 5u);
}
