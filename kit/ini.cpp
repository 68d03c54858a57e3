/*
 * Reads INI text into sections and entries, and converts single values between their written and
 * their plain form. parseIni trims a value first and then passes it to iniStripQuotes, which is
 * how blanks inside quotes survive. iniQuote goes the other way and runs iniStripQuotes on its own
 * result, so the two must stay in step. Escapes are not touched while parsing; iniUnescape is a
 * separate step. Problems are collected with their line numbers, and reading goes on with the next
 * line.
 */
#include "ini.h"

#include <string.h>

#include "bytes.h"

static bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

static std::string trim(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        b++;
    while (e > b && isBlank(s[e - 1]))
        e--;
    return s.substr(b, e - b);
}

bool iniUnescape(const std::string &s, std::string &out, std::string &bad)
{
    // The two strings run in parallel: the position found in from picks the character in to.
    static const char from[] = "nrt\\", to[] = "\n\r\t\\";
    out.clear();
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '\\') {
            out.push_back(s[i]);
            continue;
        }
        const char *known = i + 1 < s.size() ? strchr(from, s[i + 1]) : nullptr;
        // strchr also finds the terminating zero of from, so a zero byte after the backslash has
        // to be refused separately.
        if (!known || !s[i + 1]) {
            bad = i + 1 < s.size() ? s.substr(i, 2) : "a backslash at the end";
            return false;
        }
        out.push_back(to[known - from]);
        i++;
    }
    return true;
}

static bool wrapped(const std::string &v)
{
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one.
    return v.size() >= 2 && v.front() == '"' && v.back() == '"';
}

std::string iniStripQuotes(const std::string &value)
{
    if (!wrapped(value))
        return value;
    std::string inner = value.substr(1, value.size() - 2);
    // "a b" loses its quotes, and ""x"" becomes "x" because the inside is itself wrapped. In
    // "-Da=x y" -Xmx1g "-Db=z" the inside holds quotes but is not wrapped, so the value stays
    // whole.
    if (inner.find('"') == std::string::npos || wrapped(inner))
        return inner;
    return value;
}

std::string foreignEncoding(const std::string &text, int &line)
{
    line = 0;
    // Mostly ASCII text in UTF-16 is every other byte zero.
    size_t zeros = 0;
    // ASCII text in UTF-16 is half zeros; a third is enough here, which leaves room for other
    // characters. Text with fewer zeros is not named UTF-16, and parseIni reports the lines they
    // are in.
    for (char c : text)
        zeros += c == 0;
    if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0 ||
        (zeros > 0 && zeros * 3 >= text.size()))
        return "UTF-16";
    std::u16string ignored;
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        number++;
        // Checked line by line to learn the line number. The split cannot cut a valid character in
        // two, since a line feed byte never occurs inside a longer UTF-8 sequence.
        if (!utf8ToUtf16(text.substr(start, end - start), ignored)) {
            line = number;
            return "Latin-1 or Windows-1252";
        }
        start = end + 1;
    }
    return "";
}

static bool validName(const std::string &name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

void parseIni(const std::string &text, IniDocument &doc, std::vector<Problem> &problems)
{
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    int line = 0;
    // Points into doc.sections, whose elements may move when it grows, so it is set anew after
    // each push_back.
    IniSection *current = nullptr;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        line++;
        // Drops the first half of a CR LF line end. A carriage return anywhere else is reported
        // below.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.find('\0') != std::string::npos) {
            problems.push_back({line, "a zero byte in the line"});
            continue;
        }
        if (raw.find('\r') != std::string::npos) {
            problems.push_back({line, "a carriage return inside the line"});
            continue;
        }
        std::string s = trim(raw);
        if (s.empty() || s[0] == ';' || s[0] == '#')
            continue;
        if (s[0] == '[') {
            // A lone "[" fails here too, so the length minus 2 below cannot go under zero.
            if (s.back() != ']') {
                problems.push_back({line, "a section line must end with ']'"});
                // Without this, the keys that follow would land in the section before; now each is
                // reported as outside a section.
                current = nullptr;
                continue;
            }
            std::string name = trim(s.substr(1, s.size() - 2));
            if (!validName(name)) {
                problems.push_back({line, "malformed section name '" + name + "'"});
                current = nullptr;
                continue;
            }
            for (const IniSection &other : doc.sections) {
                if (other.name == name) {
                    problems.push_back({line, "section [" + name + "] again (first at line " +
                                                  std::to_string(other.line) + ")"});
                }
            }
            // A repeated section is reported but still added, so its keys are checked as well.
            doc.sections.push_back({name, line, {}});
            current = &doc.sections.back();
            continue;
        }
        // The first '=' divides the line, so "a = b=c" gives the value "b=c".
        size_t eq = s.find('=');
        if (eq == std::string::npos) {
            problems.push_back({line, "expected 'key = value', '[section]' or a comment"});
            continue;
        }
        std::string key = trim(s.substr(0, eq));
        std::string value = trim(s.substr(eq + 1));
        if (!validName(key)) {
            problems.push_back({line, "malformed key '" + key + "'"});
            continue;
        }
        if (!current) {
            problems.push_back({line, "key '" + key + "' outside a section"});
            continue;
        }
        bool repeated = false;
        for (const IniEntry &other : current->entries) {
            if (other.key == key) {
                problems.push_back({line, "key '" + key + "' again (first at line " +
                                              std::to_string(other.line) + ")"});
                repeated = true;
            }
        }
        // The first value stays and later ones are dropped, so a key occurs once in a section.
        if (repeated)
            continue;
        // Comes after trimming, so blanks inside the quotes are kept.
        value = iniStripQuotes(value);
        current->entries.push_back({key, value, line});
    }
}

bool iniQuote(const std::string &value, bool escapes, std::string &result, std::string &why)
{
    std::string out;
    for (char c : value) {
        if (!escapes) {
            if (c == '\n' || c == '\r') {
                why = "holds a line break";
                return false;
            }
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out.push_back(c);
        }
    }
    bool blankEnds = !out.empty() && (isBlank(out.front()) || isBlank(out.back()));
    // Written bare only if trimming and quote stripping would both leave it alone.
    if (!blankEnds && iniStripQuotes(out) == out) {
        result = out;
        return true;
    }
    std::string quoted = "\"" + out + "\"";
    // A value already in quotes, such as "x", gets a second pair and reads back. One with a blank
    // in front and a quote inside does not: the reader would keep the added quotes, so it is
    // refused. result is left unchanged on failure.
    if (iniStripQuotes(quoted) != out) {
        why = "has blanks at its ends and holds a quote";
        return false;
    }
    result = quoted;
    return true;
}
