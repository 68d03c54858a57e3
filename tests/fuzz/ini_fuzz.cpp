// Input: an INI file. Whatever the kit reads without a problem must come
// back unchanged through show's writer.
#include "config.h"
#include "ini.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    IniDocument doc;
    std::vector<Problem> problems;
    parseIni(text, doc, problems);
    for (const Problem &p : problems)
        FUZZ_CHECK(p.line >= 1 && !p.text.empty());
    KitConfig config;
    configFromIni(doc, "", config, problems);
    if (!problems.empty())
        return 0;
    for (const auto &entry : config.texts) {
        const ConfigItemRow *row = itemRow(entry.first);
        FUZZ_CHECK(entry.second.size() <= (row ? rowTextLimit(row->capacity) : MAX_TEXT_UNITS));
    }

    std::vector<std::string> unwritable;
    std::string shown = iniFromResources(
        config.texts, config.hasVersion ? &config.version : nullptr, "", unwritable);
    FUZZ_CHECK(unwritable.empty()); // nothing read from one line holds a line break
    IniDocument again;
    KitConfig reread;
    std::vector<Problem> more;
    parseIni(shown, again, more);
    configFromIni(again, "", reread, more);
    if (!more.empty()) {
        fprintf(stderr, "%s:%d: %s\n---\n%s", "shown", more[0].line, more[0].text.c_str(),
                shown.c_str());
        FUZZ_CHECK(more.empty());
    }
    FUZZ_CHECK(reread.texts == config.texts);
    FUZZ_CHECK(reread.hasVersion == config.hasVersion);
    if (config.hasVersion)
        FUZZ_CHECK(reread.version.strings == config.version.strings);

    // The manifest written for the options reads back as them, and so does
    // the [manifest] section show would print.
    std::string xml = buildManifest(config.manifest), why;
    ManifestOptions back;
    FUZZ_CHECK(readManifest(Bytes(xml.begin(), xml.end()), back, why));
    IniDocument section;
    KitConfig fromSection;
    std::vector<Problem> none;
    parseIni(iniFromManifest(back) + "[launcher]\nmainClass =\n", section, none);
    configFromIni(section, "", fromSection, none);
    FUZZ_CHECK(none.empty());
    for (const ManifestOptions *m : {&back, &fromSection.manifest})
        FUZZ_CHECK(m->utf8 == config.manifest.utf8 && m->dpi == config.manifest.dpi &&
                   m->level == config.manifest.level && m->systems == config.manifest.systems);
    return 0;
}
