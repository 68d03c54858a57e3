#include "config.h"

#include <stdlib.h>
#include <string.h>

const ConfigItemRow *itemRow(unsigned id)
{
    for (const ConfigItemRow &row : configItemRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

struct VersionKey {
    const char *key;
    const char *stringName;
};
// productVersion also gives FileVersion and the numbers of the fixed part.
static const VersionKey versionKeys[] = {
    {"productName", "ProductName"},         {"productVersion", "ProductVersion"},
    {"companyName", "CompanyName"},         {"legalCopyright", "LegalCopyright"},
    {"fileDescription", "FileDescription"},
};

static bool parseInteger(const std::string &s, long long lo, long long hi, long long &value)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    if (i == s.size() || s.size() - i > 10)
        return false;
    long long v = 0;
    for (; i < s.size(); i++) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    value = negative ? -v : v;
    return value >= lo && value <= hi;
}

static bool parseColour(const std::string &s)
{
    size_t start = 0;
    for (int part = 0; part < 3; part++) {
        size_t comma = s.find(',', start);
        if ((part < 2) != (comma != std::string::npos))
            return false;
        std::string piece =
            s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t b = piece.find_first_not_of(' '), e = piece.find_last_not_of(' ');
        piece = b == std::string::npos ? "" : piece.substr(b, e - b + 1);
        long long v;
        if (piece.empty() || piece[0] == '-' || piece[0] == '+' || !parseInteger(piece, 0, 255, v))
            return false;
        start = comma + 1;
    }
    return true;
}

// Dotted numbers, as the bounds compare them: 1.4, 1.4.1_02, 17.
static bool validJavaVersion(const std::string &s)
{
    if (s.empty() || s[0] < '0' || s[0] > '9')
        return false;
    char previous = 0;
    for (char c : s) {
        bool digit = c >= '0' && c <= '9';
        if (!digit && c != '.' && c != '_')
            return false;
        if (!digit && (previous == '.' || previous == '_'))
            return false;
        previous = c;
    }
    return previous >= '0' && previous <= '9';
}

static bool parseDottedVersion(const std::string &s, uint16_t parts[4])
{
    for (int i = 0; i < 4; i++)
        parts[i] = 0;
    size_t start = 0;
    for (int i = 0; i < 4; i++) {
        size_t dot = s.find('.', start);
        std::string piece =
            s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        long long v;
        if (piece.empty() || piece[0] == '-' || piece[0] == '+' ||
            !parseInteger(piece, 0, 65535, v))
            return false;
        parts[i] = (uint16_t)v;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
    return false;
}

static std::string joinPath(const std::string &dir, const std::string &path)
{
    bool absolute =
        !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
    if (absolute || dir.empty())
        return path;
    return dir + "/" + path;
}

static const char *kindWords(ConfigKind kind)
{
    switch (kind) {
    case CONFIG_KIND_FLAG:
        return "a flag (an integer such as 0 or 1)";
    case CONFIG_KIND_NUMBER:
        return "an integer";
    case CONFIG_KIND_COLOUR:
        return "a colour: three numbers 0..255 separated by commas, such as 102,102,0";
    case CONFIG_KIND_VERSION:
        return "a Java version: dotted numbers such as 1.4 or 1.4.1_02";
    default:
        return "a text";
    }
}

// A value's length in UTF-16 units, or -1 when it is no valid UTF-8.
static long textUnits(const std::string &value, std::u16string &wide)
{
    return utf8ToUtf16(value, wide) ? (long)wide.size() : -1;
}

static bool checkText(const IniEntry &e, size_t limit, std::u16string &wide,
                      std::vector<Problem> &problems)
{
    long units = textUnits(e.value, wide);
    if (units < 0) {
        problems.push_back({e.line, e.key + ": the value is not valid UTF-8"});
        return false;
    }
    if ((size_t)units > limit) {
        problems.push_back({e.line, e.key + ": " + std::to_string(units) + " characters, at most " +
                                        std::to_string(limit) + " allowed"});
        return false;
    }
    return true;
}

static bool startsWithNoCase(const std::string &s, const char *prefix)
{
    size_t n = strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; i++) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Items whose values the launcher reads more narrowly than their kind: what
// it would ignore or misread is refused here. Null when the value is good.
static const char *itemValueProblem(unsigned id, const std::string &value)
{
    switch (id) {
    case ITEM_JAVA_DOWNLOAD_URL:
        // The launcher opens nothing but a web address.
        if ((!startsWithNoCase(value, "http://") || value.size() == 7) &&
            (!startsWithNoCase(value, "https://") || value.size() == 8))
            return "expected a web address starting with http:// or https://";
        return nullptr;
    case ITEM_JAVA_ARCHITECTURE:
        if (value != "32" && value != "64")
            return "expected 32 or 64";
        return nullptr;
    case ITEM_SINGLE_INSTANCE:
        // The name becomes a kernel object's name, which holds no backslash.
        if (value.find('\\') != std::string::npos)
            return "a single-instance name holds no backslash";
        return nullptr;
    default:
        return nullptr;
    }
}

static void readLauncher(const IniSection &section, KitConfig &config,
                         std::vector<Problem> &problems)
{
    for (const IniEntry &e : section.entries) {
        const ConfigItemRow *item = nullptr;
        for (const ConfigItemRow &row : configItemRows) {
            if (e.key == row.key)
                item = &row;
        }
        if (!item) {
            problems.push_back({e.line, "unknown key '" + e.key + "' in [launcher]"});
            continue;
        }
        std::u16string wide;
        if (!checkText(e, rowTextLimit(item->capacity), wide, problems))
            continue;
        long long number;
        bool ok = true;
        if (e.value.empty())
            ok = true; // an empty value is an absent item
        else if (item->kind == CONFIG_KIND_FLAG || item->kind == CONFIG_KIND_NUMBER)
            ok = parseInteger(e.value, -2147483647LL - 1, 2147483647LL, number);
        else if (item->kind == CONFIG_KIND_COLOUR)
            ok = parseColour(e.value);
        else if (item->kind == CONFIG_KIND_VERSION)
            ok = validJavaVersion(e.value);
        if (!ok) {
            problems.push_back(
                {e.line, e.key + " = " + e.value + ": expected " + kindWords(item->kind)});
            continue;
        }
        const char *problem = e.value.empty() ? nullptr : itemValueProblem(item->id, e.value);
        if (problem) {
            problems.push_back({e.line, e.key + " = " + e.value + ": " + problem});
            continue;
        }
        if (!wide.empty()) {
            config.texts[item->id] = wide;
            config.itemLines[item->id] = e.line;
        }
    }
}

// The message numbers, runs of consecutive ones joined: 1001, 1005..1013.
static std::string messageNumbers()
{
    std::string out;
    for (size_t i = 0; i < MESSAGE_COUNT;) {
        size_t j = i;
        while (j + 1 < MESSAGE_COUNT && messageRows[j + 1].id == messageRows[j].id + 1)
            j++;
        out += (out.empty() ? "" : ", ") + std::to_string(messageRows[i].id);
        if (j > i)
            out += ".." + std::to_string(messageRows[j].id);
        i = j + 1;
    }
    return out;
}

static void readMessages(const IniSection &section, KitConfig &config,
                         std::vector<Problem> &problems)
{
    for (const IniEntry &e : section.entries) {
        const MessageRow *message = nullptr;
        for (const MessageRow &row : messageRows) {
            if (e.key == row.key || e.key == std::to_string(row.id))
                message = &row;
        }
        if (!message) {
            problems.push_back({e.line, "unknown message '" + e.key + "' in [messages] (" +
                                            messageNumbers() + " or their names)"});
            continue;
        }
        std::u16string wide;
        IniEntry unescaped = e;
        unescaped.value = iniUnescape(e.value);
        if (!checkText(unescaped, MAX_TEXT_UNITS, wide, problems))
            continue;
        config.texts[message->id] = wide;
    }
}

static void readSplash(const IniSection &section, const std::string &baseDir, KitConfig &config,
                       std::vector<Problem> &problems)
{
    for (const IniEntry &e : section.entries) {
        if (e.key != "bitmap" && e.key != "icon") {
            problems.push_back({e.line, "unknown key '" + e.key + "' in [splash] (bitmap, icon)"});
            continue;
        }
        if (e.value.empty()) {
            problems.push_back({e.line, e.key + ": a file name is needed"});
            continue;
        }
        bool bitmap = e.key == "bitmap";
        (bitmap ? config.bitmapPath : config.iconPath) = joinPath(baseDir, e.value);
        (bitmap ? config.bitmapLine : config.iconLine) = e.line;
    }
}

static void readVersion(const IniSection &section, KitConfig &config,
                        std::vector<Problem> &problems)
{
    config.hasVersion = true;
    for (const IniEntry &e : section.entries) {
        const VersionKey *key = nullptr;
        for (const VersionKey &k : versionKeys) {
            if (e.key == k.key)
                key = &k;
        }
        if (!key) {
            problems.push_back({e.line, "unknown key '" + e.key +
                                            "' in [version] (productName, "
                                            "productVersion, companyName, legalCopyright, "
                                            "fileDescription)"});
            continue;
        }
        std::u16string wide;
        if (!checkText(e, MAX_TEXT_UNITS, wide, problems))
            continue;
        if (e.key == "productVersion") {
            if (!parseDottedVersion(e.value, config.version.parts)) {
                problems.push_back({e.line, "productVersion = " + e.value +
                                                ": expected one to four dotted numbers "
                                                "0..65535, such as 2.1.0"});
                continue;
            }
            config.version.strings[u"FileVersion"] = wide;
        }
        config.version.strings[asciiToUtf16(key->stringName)] = wide;
    }
}

static int wordIndex(const std::string &value, const char *const *words, int count)
{
    for (int i = 0; i < count; i++)
        if (value == words[i])
            return i;
    return -1;
}

// supportedOS: names separated by commas and/or blanks.
static bool parseSystems(const std::string &value, unsigned &systems, std::string &bad)
{
    systems = 0;
    size_t at = 0;
    while (at < value.size()) {
        size_t end = value.find_first_of(", ", at);
        std::string word =
            value.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? value.size() : end + 1;
        if (word.empty())
            continue;
        const SystemInfo *found = nullptr;
        for (const SystemInfo &system : supportedSystems)
            if (word == system.word)
                found = &system;
        if (!found || (systems & found->bit)) {
            bad = found ? word + " is named twice" : "unknown system '" + word + "'";
            return false;
        }
        systems |= found->bit;
    }
    return true;
}

static void readManifestSection(const IniSection &section, KitConfig &config,
                                std::vector<Problem> &problems)
{
    config.hasManifest = true;
    ManifestOptions &m = config.manifest;
    for (const IniEntry &e : section.entries) {
        int index;
        std::string bad;
        if (e.key == "utf8") {
            if (e.value != "0" && e.value != "1")
                problems.push_back({e.line, "utf8 = " + e.value + ": expected 0 or 1"});
            m.utf8 = e.value == "1";
        } else if (e.key == "dpiAware") {
            if ((index = wordIndex(e.value, dpiWords, 3)) < 0)
                problems.push_back(
                    {e.line, "dpiAware = " + e.value + ": expected none, system or permonitorv2"});
            else
                m.dpi = (DpiAwareness)index;
        } else if (e.key == "executionLevel") {
            if ((index = wordIndex(e.value, levelWords, 4)) < 0)
                problems.push_back({e.line, "executionLevel = " + e.value +
                                                ": expected none, asInvoker, highestAvailable "
                                                "or requireAdministrator"});
            else
                m.level = (ExecutionLevel)index;
        } else if (e.key == "supportedOS") {
            if (!parseSystems(e.value, m.systems, bad))
                problems.push_back({e.line, "supportedOS = " + e.value + ": " + bad +
                                                " (win7, win8, win81, win10)"});
        } else {
            problems.push_back({e.line, "unknown key '" + e.key +
                                            "' in [manifest] (utf8, "
                                            "dpiAware, executionLevel, supportedOS)"});
        }
    }
}

void configFromIni(const IniDocument &doc, const std::string &baseDir, KitConfig &config,
                   std::vector<Problem> &problems)
{
    config = KitConfig();
    for (const MessageRow &row : messageRows)
        config.texts[row.id] = asciiToUtf16(row.defaultText);
    for (const IniSection &section : doc.sections) {
        if (section.name == "launcher")
            readLauncher(section, config, problems);
        else if (section.name == "messages")
            readMessages(section, config, problems);
        else if (section.name == "splash")
            readSplash(section, baseDir, config, problems);
        else if (section.name == "version")
            readVersion(section, config, problems);
        else if (section.name == "manifest")
            readManifestSection(section, config, problems);
        else
            problems.push_back(
                {section.line, "unknown section [" + section.name +
                                   "] (launcher, splash, messages, version, manifest)"});
    }
}

// key = value, or a comment saying why the value cannot be written.
static std::string iniLine(const char *key, const std::u16string &value, bool escapes,
                           std::vector<std::string> &unwritable)
{
    std::string quoted;
    if (iniQuote(utf16ToUtf8(value), escapes, quoted))
        return std::string(key) + " = " + quoted + "\n";
    unwritable.push_back(key);
    return std::string("# ") + key + " holds a line break, which an INI value cannot\n";
}

std::string iniFromResources(const StringMap &texts, const VersionInfo *version,
                             const std::string &splashNote, std::vector<std::string> &unwritable)
{
    unwritable.clear();
    std::string out = "[launcher]\n";
    for (const ConfigItemRow &row : configItemRows) {
        auto it = texts.find(row.id);
        if (it != texts.end())
            out += iniLine(row.key, it->second, false, unwritable);
    }
    if (!splashNote.empty())
        out += "\n[splash]\n" + splashNote;
    std::string messages;
    for (const MessageRow &m : messageRows) {
        auto it = texts.find(m.id);
        std::u16string text = it == texts.end() ? std::u16string() : it->second;
        if (text != asciiToUtf16(m.defaultText))
            messages += iniLine(m.key, text, true, unwritable);
    }
    if (!messages.empty())
        out += "\n[messages]\n" + messages;
    if (version) {
        out += "\n[version]\n";
        for (const VersionKey &k : versionKeys) {
            auto it = version->strings.find(asciiToUtf16(k.stringName));
            if (it != version->strings.end())
                out += iniLine(k.key, it->second, false, unwritable);
        }
    }
    return out;
}

std::string iniFromManifest(const ManifestOptions &m)
{
    if (!manifestAsksForSomething(m))
        return "";
    std::string out = "[manifest]\n";
    if (m.utf8)
        out += "utf8 = 1\n";
    if (m.dpi != DPI_NONE)
        out += std::string("dpiAware = ") + dpiWords[m.dpi] + "\n";
    if (m.level != LEVEL_NONE)
        out += std::string("executionLevel = ") + levelWords[m.level] + "\n";
    std::string systems;
    for (const SystemInfo &system : supportedSystems)
        if (m.systems & system.bit)
            systems += (systems.empty() ? "" : ", ") + std::string(system.word);
    if (!systems.empty())
        out += "supportedOS = " + systems + "\n";
    return out;
}
