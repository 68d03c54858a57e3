#include "config.h"

#include "base/web_address.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

const ConfigItemRow *itemRow(unsigned id)
{
    for (const ConfigItemRow &row : configItemRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The entries of a list item: separated by ';', empty ones skipped, as the
// launcher reads them.
static std::vector<std::string> listEntries(const std::string &value)
{
    std::vector<std::string> entries;
    size_t at = 0;
    while (at <= value.size()) {
        size_t end = value.find(';', at);
        if (end == std::string::npos)
            end = value.size();
        if (end > at)
            entries.push_back(value.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

struct VersionKey {
    const char *key;
    const char *stringName;
};
// productVersion also gives FileVersion and the numbers of the fixed part.
static const VersionKey versionKeys[] = {
    {"productName", "ProductName"},         {"productVersion", "ProductVersion"},
    {"companyName", "CompanyName"},         {"legalCopyright", "LegalCopyright"},
    {"fileDescription", "FileDescription"}, {"trademarks", "LegalTrademarks"},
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

// The launcher would read any other value as no architecture at all.
static bool validArchitecture(const std::string &value)
{
    return value == "32" || value == "x86" || value == "64" || value == "x64" || value == "arm64";
}

static bool validNumber(const std::string &value)
{
    long long number;
    return parseInteger(value, -2147483647LL - 1, 2147483647LL, number);
}

// The launcher's own rule, so that it opens exactly what the kit let through.
static bool validWebAddress(const std::string &value)
{
    return isWebAddress(value.c_str());
}

// What a value of each kind must look like. A kind without a check takes
// any text; a new item of a known kind needs nothing here.
struct KindRule {
    ConfigKind kind;
    bool (*valid)(const std::string &value);
    const char *words;
};
static const KindRule kindRules[] = {
    {CONFIG_KIND_FLAG, validNumber, "a flag (an integer such as 0 or 1)"},
    {CONFIG_KIND_NUMBER, validNumber, "an integer"},
    {CONFIG_KIND_COLOUR, parseColour,
     "a colour: three numbers 0..255 separated by commas, such as 102,102,0"},
    {CONFIG_KIND_VERSION, validJavaVersion,
     "a Java version: dotted numbers such as 1.8, 11 or 1.4.1_02"},
    {CONFIG_KIND_URL, validWebAddress,
     "a web address that starts with http:// or https://, without blanks"},
    {CONFIG_KIND_ARCHITECTURE, validArchitecture, "32 (or x86), 64 (or x64) or arm64"},
};

static const KindRule *kindRule(ConfigKind kind)
{
    for (const KindRule &rule : kindRules)
        if (rule.kind == kind)
            return &rule;
    return nullptr;
}

// Whether c (a UTF-16 unit) is one of the characters Windows-1252 holds.
static bool inWindows1252(char16_t c)
{
    static const char16_t upper[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                     0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                     0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (char16_t u : upper)
        if (c == u)
            return true;
    return false;
}

// The characters of text that Windows-1252 lacks, each once, in UTF-8.
static std::string charactersOutside1252(const std::u16string &text)
{
    std::u16string seen;
    for (size_t i = 0; i < text.size(); i++) {
        if (inWindows1252(text[i]))
            continue;
        size_t length = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
        std::u16string c = text.substr(i, length);
        i += length - 1;
        if (seen.find(c) == std::u16string::npos)
            seen += (seen.empty() ? u"" : u" ") + c;
    }
    return utf16ToUtf8(seen);
}

// The value in UTF-16, checked against what the launcher holds of it: its
// bytes in UTF-8 when the manifest asks for that code page, otherwise one
// byte a character (Windows-1252, '?' for what it lacks).
static bool checkText(const KitConfig &config, const IniEntry &e, const std::string &value,
                      size_t limit, std::u16string &wide, std::vector<Problem> &problems)
{
    if (!utf8ToUtf16(value, wide)) {
        problems.push_back({e.line, e.key + ": the value is not valid UTF-8"});
        return false;
    }
    bool utf8 = config.manifest.utf8;
    size_t held = utf8 ? value.size() : wide.size();
    if (held > limit) {
        problems.push_back({e.line,
                            e.key + ": " + std::to_string(held) +
                                (utf8 ? " bytes in UTF-8" : " characters") + ", at most " +
                                std::to_string(limit) + " allowed",
                            utf8 ? "the launcher holds " + std::to_string(limit) +
                                       " bytes; a character outside ASCII takes two to four"
                                 : ""});
        return false;
    }
    return true;
}

// Keys of [launcher] that are not items: what the kit puts around the
// string table.
static bool readBuildKey(const IniEntry &e, const std::string &baseDir, KitConfig &config,
                         std::vector<Problem> &problems)
{
    if (e.key == "jar") {
        if (!e.value.empty()) {
            config.jarPath = joinPath(baseDir, e.value);
            config.jarLine = e.line;
        }
        return true;
    }
    if (e.key != "console")
        return false;
    if (e.value == "0" || e.value == "1") {
        config.console = e.value == "1";
        config.consoleLine = e.line;
    } else if (!e.value.empty()) {
        problems.push_back({e.line, "console = " + e.value + ": expected 0 or 1"});
    }
    return true;
}

// A text the launcher reads through the ANSI code page loses what
// Windows-1252 lacks, unless the manifest asks for UTF-8.
static void warnOutside1252(KitConfig &config, const IniEntry &e, const std::u16string &wide)
{
    std::string outside = charactersOutside1252(wide);
    if (config.manifest.utf8 || outside.empty())
        return;
    config.warnings.push_back({e.line,
                               e.key + " holds characters Windows-1252 lacks (" + outside +
                                   "); the launcher shows them as '?'",
                               "add [manifest] utf8 = 1 to keep them"});
}

static bool oneOf(char c, const char *letters)
{
    return c && strchr(letters, c);
}

// classpath: each entry a kind letter, 0 or 1 and the path; X0 and X1 stand
// alone.
static bool checkClasspath(const IniEntry &e, std::vector<Problem> &problems)
{
    for (const std::string &entry : listEntries(e.value)) {
        std::string text;
        if (entry.size() == 2 && entry[0] == 'X' && (entry[1] == '0' || entry[1] == '1'))
            continue;
        if (entry[0] == 'X' && entry.size() > 2 && (entry[1] == '0' || entry[1] == '1'))
            text = "classpath entry '" + entry + "': X" + entry[1] + " takes no path";
        else if (entry.size() >= 2 && oneOf(entry[0], "DASE") &&
                 (entry[1] == '0' || entry[1] == '1'))
            continue;
        else if (oneOf(entry[0], "DASEX"))
            text = "classpath entry '" + entry + "': the kind letter " + entry[0] +
                   " must be followed by 1 (required) or 0 (optional)";
        else
            text = "classpath entry '" + entry + "' has no kind letter";
        problems.push_back({e.line, text,
                            "each entry is D (a folder), A (an archive), S (a folder whose .jar "
                            "and .zip files are added) or E (a variable), then 1 or 0, then the "
                            "path, ended by ';': A1.\\lib\\app.jar;S0.\\lib;"});
        return false;
    }
    return true;
}

// JAVA_HOME, JDK_HOME: a variable's name, where a letter of the kind was
// left out.
static bool looksLikeVariable(const std::string &entry)
{
    for (char c : entry)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return entry.find('_') != std::string::npos;
}

// jvmSearchSequence: E<variable>, A<folder>, R<folder>, S, Y, V.
static bool checkSearchSequence(const IniEntry &e, std::vector<Problem> &problems)
{
    for (const std::string &entry : listEntries(e.value)) {
        bool named = entry.size() > 1 && oneOf(entry[0], "EAR");
        bool single = entry.size() == 1 && oneOf(entry[0], "SYV");
        if (named || single)
            continue;
        std::string hint = looksLikeVariable(entry)
                               ? "write E" + entry + " for the variable " + entry
                               : "entries are E<variable> (EJAVA_HOME), A<folder> or R<folder> "
                                 "(a Java home), S (the search path), Y and V (registered "
                                 "runtimes), each ended by ';'";
        problems.push_back({e.line,
                            "jvmSearchSequence entry '" + entry + "' is not one the launcher knows",
                            hint});
        return false;
    }
    return true;
}

// singleInstance: the name becomes part of a kernel object's name, which
// holds no backslash.
static bool checkInstanceName(const IniEntry &e, std::vector<Problem> &problems)
{
    if (e.value.find('\\') == std::string::npos)
        return true;
    problems.push_back({e.line, e.key + " = " + e.value + ": the name holds a backslash",
                        "use another character, such as '/' or '-'"});
    return false;
}

// restartExitCode: the launcher restarts on 1 to 255 only and reads any
// other number as no restarts at all.
static bool checkRestartExitCode(const IniEntry &e, std::vector<Problem> &problems)
{
    long long code = 0;
    if (parseInteger(e.value, 1, 255, code))
        return true;
    problems.push_back({e.line, e.key + " = " + e.value + ": expected an exit code from 1 to 255",
                        "leave the key out for no restarts"});
    return false;
}

// Checks of single items beyond their kind's.
struct KeyRule {
    unsigned id;
    bool (*check)(const IniEntry &e, std::vector<Problem> &problems);
};
static const KeyRule keyRules[] = {
    {ITEM_CLASSPATH, checkClasspath},
    {ITEM_JVM_SEARCH_SEQUENCE, checkSearchSequence},
    {ITEM_SINGLE_INSTANCE, checkInstanceName},
    {ITEM_RESTART_EXIT_CODE, checkRestartExitCode},
};

static void readLauncher(const IniSection &section, const std::string &baseDir, KitConfig &config,
                         std::vector<Problem> &problems)
{
    config.launcherLine = section.line;
    for (const IniEntry &e : section.entries) {
        if (readBuildKey(e, baseDir, config, problems))
            continue;
        const ConfigItemRow *item = nullptr;
        for (const ConfigItemRow &row : configItemRows) {
            if (e.key == row.key)
                item = &row;
        }
        if (!item) {
            problems.push_back({e.line, "unknown key '" + e.key + "' in [launcher]"});
            continue;
        }
        config.writtenItems[item->id] = e.line;
        std::u16string wide;
        if (!checkText(config, e, e.value, rowTextLimit(item->capacity), wide, problems))
            continue;
        // An empty value is an absent item.
        const KindRule *rule = kindRule(item->kind);
        if (!e.value.empty() && rule && !rule->valid(e.value)) {
            problems.push_back({e.line, e.key + " = " + e.value + ": expected " + rule->words});
            continue;
        }
        bool ok = true;
        for (const KeyRule &keyRule : keyRules)
            if (keyRule.id == item->id && !e.value.empty())
                ok = keyRule.check(e, problems);
        if (!ok)
            continue;
        if (!wide.empty()) {
            warnOutside1252(config, e, wide);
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
        std::string text, bad;
        if (!iniUnescape(e.value, text, bad)) {
            problems.push_back(
                {e.line, e.key + ": " + (bad[0] == '\\' ? "unknown escape '" + bad + "'" : bad),
                 "the escapes are \\n, \\r, \\t and \\\\ (one backslash)"});
            continue;
        }
        std::u16string wide;
        if (!checkText(config, e, text, MAX_TEXT_UNITS, wide, problems))
            continue;
        warnOutside1252(config, e, wide);
        config.texts[message->id] = wide;
    }
}

static void readSplash(const IniSection &section, const std::string &baseDir, KitConfig &config,
                       std::vector<Problem> &problems)
{
    config.hasSplash = true;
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

// A Windows language id in four hexadecimal digits, such as 0409 (English,
// United States); 0000 is neutral.
static void readVersionLanguage(const IniEntry &e, KitConfig &config,
                                std::vector<Problem> &problems)
{
    unsigned language = 0;
    bool ok = e.value.size() == 4;
    for (char c : e.value) {
        int digit = hexDigitValue((unsigned char)c);
        ok = ok && digit >= 0;
        language = language * 16 + (unsigned)(digit < 0 ? 0 : digit);
    }
    if (!ok) {
        problems.push_back({e.line, "language = " + e.value +
                                        ": expected a language id of four hexadecimal digits, "
                                        "such as 0409"});
        return;
    }
    config.version.language = (uint16_t)language;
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
        if (e.key == "language") {
            readVersionLanguage(e, config, problems);
            continue;
        }
        if (!key) {
            problems.push_back({e.line, "unknown key '" + e.key +
                                            "' in [version] (productName, "
                                            "productVersion, companyName, legalCopyright, "
                                            "fileDescription, trademarks, language)"});
            continue;
        }
        // Version texts are stored in UTF-16 and read as such.
        std::u16string wide;
        if (!utf8ToUtf16(e.value, wide)) {
            problems.push_back({e.line, e.key + ": the value is not valid UTF-8"});
            continue;
        }
        if (wide.size() > MAX_TEXT_UNITS) {
            problems.push_back({e.line, e.key + ": " + std::to_string(wide.size()) +
                                            " characters, at most " +
                                            std::to_string(MAX_TEXT_UNITS) + " allowed"});
            continue;
        }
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

// The first number of a version: 17 of 17.0.2, 1 of 1.8.
static long firstNumber(const std::u16string &version)
{
    long n = 0;
    for (char16_t c : version) {
        if (c < u'0' || c > u'9')
            break;
        n = n * 10 + (c - u'0');
        if (n > 100000)
            break;
    }
    return n;
}

// What can only be seen from the whole file: a missing main class, version
// bounds the launcher would compare as text.
static void checkWholeFile(KitConfig &config, std::vector<Problem> &problems)
{
    if (!config.writtenItems.count(ITEM_MAIN_CLASS)) {
        Problem p{
            config.launcherLine,
            std::string(config.launcherLine ? "[launcher] names no " : "no [launcher] with ") +
                itemRow(ITEM_MAIN_CLASS)->key + ": Java would start with no class",
            "name the class whose main runs (mainClass = org.example.Main), or write " +
                std::string(itemRow(ITEM_MAIN_CLASS)->key) +
                " = with nothing after it to build a launcher that names none on purpose"};
        p.wholeFile = true;
        problems.push_back(p);
    }
    // Second starts reach only an application that holds a name; without
    // one every start is a first start and the item would do nothing.
    auto forward = config.texts.find(ITEM_FORWARD_SECOND_STARTS);
    long long forwardValue = 0;
    if (forward != config.texts.end() &&
        parseInteger(utf16ToUtf8(forward->second), -2147483647LL - 1, 2147483647LL, forwardValue) &&
        forwardValue != 0 && !config.texts.count(ITEM_SINGLE_INSTANCE))
        problems.push_back({config.itemLines[ITEM_FORWARD_SECOND_STARTS],
                            std::string(itemRow(ITEM_FORWARD_SECOND_STARTS)->key) + " = " +
                                utf16ToUtf8(forward->second) + " without " +
                                itemRow(ITEM_SINGLE_INSTANCE)->key +
                                ": every start would be a first start, so none is handed over",
                            "add " + std::string(itemRow(ITEM_SINGLE_INSTANCE)->key) +
                                " = <a name for the application> to [launcher]"});
    auto modern = config.texts.find(ITEM_MODERN_JAVA);
    long long modernValue = 0;
    bool isModern =
        modern != config.texts.end() &&
        parseInteger(utf16ToUtf8(modern->second), -2147483647LL - 1, 2147483647LL, modernValue) &&
        modernValue == 1;
    for (const ConfigItemRow &row : configItemRows) {
        auto it = config.texts.find(row.id);
        if (row.kind != CONFIG_KIND_VERSION || it == config.texts.end() || isModern ||
            firstNumber(it->second) < 2)
            continue;
        std::string value = utf16ToUtf8(it->second);
        problems.push_back({config.itemLines[row.id],
                            std::string(row.key) + " = " + value + ": without " +
                                itemRow(ITEM_MODERN_JAVA)->key +
                                " = 1 the launcher compares versions as text (\"" + value +
                                "\" would refuse " + value + ".0.2 and admit 9.0.4)",
                            "add " + std::string(itemRow(ITEM_MODERN_JAVA)->key) +
                                " = 1 to [launcher], which compares them as numbers"});
    }
}

void configFromIni(const IniDocument &doc, const std::string &baseDir, KitConfig &config,
                   std::vector<Problem> &problems)
{
    config = KitConfig();
    for (const MessageRow &row : messageRows)
        config.texts[row.id] = asciiToUtf16(row.defaultText);
    // The code page the manifest asks for decides how texts are counted.
    for (const IniSection &section : doc.sections)
        if (section.name == "manifest")
            readManifestSection(section, config, problems);
    for (const IniSection &section : doc.sections) {
        if (section.name == "launcher")
            readLauncher(section, baseDir, config, problems);
        else if (section.name == "messages")
            readMessages(section, config, problems);
        else if (section.name == "splash")
            readSplash(section, baseDir, config, problems);
        else if (section.name == "version")
            readVersion(section, config, problems);
        else if (section.name != "manifest")
            problems.push_back(
                {section.line, "unknown section [" + section.name +
                                   "] (launcher, splash, messages, version, manifest)"});
    }
    checkWholeFile(config, problems);
    if (!config.hasSplash) {
        Problem p{0, "no [splash] section: the launcher keeps the base's splash bitmap and icon",
                  "name your own (bitmap = splash.bmp, icon = app.ico), or write an empty "
                  "[splash] to keep the base's on purpose"};
        p.wholeFile = true;
        config.warnings.push_back(p);
    }
}

int consoleWanted(const std::string &iniText)
{
    IniDocument doc;
    std::vector<Problem> ignored;
    parseIni(iniText, doc, ignored);
    for (const IniSection &section : doc.sections) {
        if (section.name != "launcher")
            continue;
        for (const IniEntry &e : section.entries) {
            if (e.key == "console" && (e.value == "0" || e.value == "1"))
                return e.value == "1";
        }
    }
    return -1;
}

// key = value, or a comment saying why the value cannot be written.
static std::string iniLine(const char *key, const std::u16string &value, bool escapes,
                           std::vector<std::string> &unwritable)
{
    std::string quoted, why;
    if (iniQuote(utf16ToUtf8(value), escapes, quoted, why))
        return std::string(key) + " = " + quoted + "\n";
    unwritable.push_back(std::string(key) + " " + why);
    return std::string("# ") + key + " " + why + ", which an INI value cannot\n";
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
        else if (row.id == ITEM_MAIN_CLASS)
            out += std::string(row.key) + " =\n"; // none, on purpose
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
        if (version->language) {
            char language[5];
            snprintf(language, sizeof language, "%04x", version->language);
            out += std::string("language = ") + language + "\n";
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
