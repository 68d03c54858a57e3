#include "ini.h"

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

std::string iniUnescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            char e = s[i + 1];
            const char *from = "nrt\\";
            const char *to = "\n\r\t\\";
            bool known = false;
            for (int k = 0; k < 4; k++) {
                if (e == from[k]) {
                    out.push_back(to[k]);
                    known = true;
                }
            }
            if (known) {
                i++;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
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
    IniSection *current = nullptr;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        line++;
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
            if (s.back() != ']') {
                problems.push_back({line, "a section line must end with ']'"});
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
            doc.sections.push_back({name, line, {}});
            current = &doc.sections.back();
            continue;
        }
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
        if (repeated)
            continue;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        current->entries.push_back({key, value, line});
    }
}

bool iniQuote(const std::string &value, bool escapes, std::string &result)
{
    std::string out;
    for (size_t i = 0; i < value.size(); i++) {
        char c = value[i];
        if (!escapes) {
            if (c == '\n' || c == '\r')
                return false;
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            // Doubled only where the reader would take it for an escape.
            char next = i + 1 < value.size() ? value[i + 1] : 0;
            bool escapeLike = next == 'n' || next == 'r' || next == 't' || next == '\\' ||
                              next == '\n' || next == '\r' || next == '\t';
            out += escapeLike ? "\\\\" : "\\";
        } else {
            out.push_back(c);
        }
    }
    bool quote =
        !value.empty() && (isBlank(value.front()) || isBlank(value.back()) ||
                           (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    result = quote ? "\"" + out + "\"" : out;
    return true;
}
