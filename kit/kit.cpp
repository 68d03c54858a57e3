/*
 * Builds a launcher from INI text and a base executable, and turns a finished launcher back into
 * INI text. makeLauncher first gathers the problems of the configuration, the splash files and the
 * jar in one list, and changes the base's resources only when that list is empty. It then rebuilds
 * the executable, appends the jar and reads the result back. showLauncher takes the opposite path,
 * from resources, manifest and overlay to text. Both work on byte buffers; here only the splash
 * files and the jar are read from disk.
 */
#include "kit.h"

#include "config.h"
#include "files.h"
#include "overlay.h"
#include "pe_resources.h"
#include "resource_formats.h"

static const char *splashBitmapName = SPLASH_BITMAP_NAME;
static const char *splashIconName = SPLASH_ICON_NAME;

// Loads the splash files the INI names; problems carry the line naming them.
static void loadSplashFiles(const KitConfig &config, Bytes &bitmap, int &width, int &height,
                            Bytes &group, std::vector<Bytes> &icons, std::vector<Problem> &problems)
{
    Bytes file;
    std::string why, hint;
    if (!config.bitmapPath.empty()) {
        // A failure is recorded and the work goes on, so one run can report both the bitmap and
        // the icon. A file that could not be used as a bitmap leaves bitmap empty, which
        // makeLauncher relies on.
        if (!readFile(config.bitmapPath, file, &why))
            problems.push_back(
                {config.bitmapLine, "cannot read the bitmap " + config.bitmapPath + ": " + why});
        else if (!bitmapFromFile(file, bitmap, width, height, why, &hint))
            problems.push_back({config.bitmapLine, config.bitmapPath + ": " + why, hint});
    }
    if (!config.iconPath.empty()) {
        if (!readFile(config.iconPath, file, &why))
            problems.push_back(
                {config.iconLine, "cannot read the icon " + config.iconPath + ": " + why});
        else if (!iconFromFile(file, group, icons, why))
            problems.push_back({config.iconLine, config.iconPath + ": " + why});
    }
}

// The splash size items must match the bitmap; left out, they take its size.
static void settleSplashSize(KitConfig &config, int width, int height,
                             std::vector<Problem> &problems)
{
    const struct {
        uint16_t id;
        const char *side;
        int actual;
    } sides[] = {{ITEM_SPLASH_WIDTH, "width", width}, {ITEM_SPLASH_HEIGHT, "height", height}};
    // Goes through both sides, so a wrong width does not hide a wrong height.
    for (const auto &side : sides) {
        auto it = config.texts.find(side.id);
        // The comparison is between texts, so the item must be the plain decimal number: for a
        // bitmap 320 wide, "320" passes and "0320" is reported.
        std::u16string actual = asciiToUtf16(std::to_string(side.actual).c_str());
        if (it == config.texts.end()) {
            config.texts[side.id] = actual;
        } else if (it->second != actual) {
            problems.push_back({config.itemLines[side.id],
                                std::string(itemRow(side.id)->key) + " = " +
                                    utf16ToUtf8(it->second) + " differs from the bitmap's " +
                                    side.side + " " + std::to_string(side.actual)});
        }
    }
}

// The subsystem is at offset 68 of the optional header in both 32-bit and 64-bit executables; 3
// marks a console program.
enum { OPTIONAL_SUBSYSTEM_OFFSET = 68, SUBSYSTEM_WINDOWS_CUI = 3 };

static bool isConsoleLauncher(const PeFile &pe)
{
    return get16(&pe.bytes[pe.optionalOffset + OPTIONAL_SUBSYSTEM_OFFSET]) == SUBSYSTEM_WINDOWS_CUI;
}

// Whether a classpath has an entry that begins with head (that is head
// when whole): u"X" for any entry of this executable.
static bool namesEntry(const std::u16string &classpath, const std::u16string &head, bool whole)
{
    for (size_t start = 0; start < classpath.size();) {
        size_t end = classpath.find(u';', start);
        if (end == std::u16string::npos)
            end = classpath.size();
        size_t length = end - start;
        // The length is tested first because compare does not stop at the ';' and could match
        // across the end of a short entry. In "lib;X12" the head X matches as a beginning, while
        // X1 as a whole does not.
        if ((whole ? length == head.size() : length >= head.size()) &&
            classpath.compare(start, head.size(), head) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The jar the output holds: the INI's, else the base's. X1 goes first in
// the classpath unless it names an X entry itself.
static void settleJar(KitConfig &config, const Bytes &base, const Overlay &overlay, Bytes &jar,
                      std::vector<Problem> &problems)
{
    jar.clear();
    if (!config.jarPath.empty()) {
        std::string why;
        if (!readFile(config.jarPath, jar))
            problems.push_back({config.jarLine, "cannot read the jar " + config.jarPath});
        else if (!checkJar(jar, why))
            problems.push_back({config.jarLine, config.jarPath + ": " + why});
        // Earlier problems end this too, not only those of the jar. The build fails in any case,
        // and without a usable jar the classpath cannot be judged.
        if (!problems.empty())
            return;
    } else {
        // With no jar in the INI the base's own is carried over; it is empty when the base holds
        // none.
        jar = jarOfOverlay(base, overlay);
    }
    // The brackets create an empty item when the INI has none; the erase at the end takes it out
    // again if it is still empty.
    std::u16string &classpath = config.texts[ITEM_CLASSPATH];
    if (jar.empty() && namesEntry(classpath, u"X1", true)) {
        // The launcher would find no archive in itself at any start.
        problems.push_back({config.itemLines[ITEM_CLASSPATH],
                            "classpath entry 'X1': the launcher would hold no jar (no jar = here, "
                            "none in the base), so every start would end with message " +
                                std::to_string(MSG_CLASSPATH_MISSING),
                            "name the jar with jar = FILE in [launcher], or write X0 if the entry "
                            "may be missing"});
        return;
    }
    if (!jar.empty() && !namesEntry(classpath, u"X", false)) {
        // "lib/a.jar" becomes "X1;lib/a.jar". An entry of this executable that the INI names
        // itself keeps its place, and nothing is put in front.
        classpath = u"X1;" + classpath;
        if (!config.itemLines.count(ITEM_CLASSPATH))
            config.itemLines[ITEM_CLASSPATH] = config.jarLine;
    }
    if (classpath.empty())
        config.texts.erase(ITEM_CLASSPATH);
}

static bool replaceIcon(std::vector<Resource> &resources, const Bytes &group,
                        const std::vector<Bytes> &images, std::string &why)
{
    // The old group's images go with it.
    const Resource *old = findResource(resources, resId(RT_GROUP_ICON_ID), resText(splashIconName));
    // A group begins with 6 bytes, with the count at offset 4, followed by entries of 14 bytes
    // with the image number at offset 12. The range check ends the loop when the count promises
    // more entries than the data holds.
    if (old && old->data.size() >= 6) {
        std::vector<uint16_t> ids;
        size_t count = get16(&old->data[4]);
        for (size_t i = 0; i < count && inRange(old->data.size(), 6 + 14 * i, 14); i++)
            ids.push_back(get16(&old->data[6 + 14 * i + 12]));
        // The numbers were copied first because removing resources changes the vector, after which
        // old may no longer be used.
        for (uint16_t id : ids)
            removeResources(resources, resId(RT_ICON_ID), resId(id));
    }
    removeResources(resources, resId(RT_GROUP_ICON_ID), resText(splashIconName));
    for (size_t i = 0; i < images.size(); i++) {
        // Whatever still has this number after the removal belongs to something else, such as
        // another icon group, and must not be overwritten. On failure resources is already partly
        // changed, so the caller has to give it up.
        if (findResource(resources, resId(RT_ICON_ID), resId((uint16_t)(i + 1)))) {
            why = "the base has another icon image numbered " + std::to_string(i + 1);
            return false;
        }
        resources.push_back(Resource{resId(RT_ICON_ID), resId((uint16_t)(i + 1)), 0, 0, images[i]});
    }
    resources.push_back(Resource{resId(RT_GROUP_ICON_ID), resText(splashIconName), 0, 0, group});
    return true;
}

KitStatus makeLauncher(const std::string &iniText, const std::string &iniDir, const Bytes &base,
                       const std::string &outputName, KitBuild &build)
{
    // Clears what an earlier build left. The three references below are parts of build, so
    // problems, reason and output reach the caller on every return.
    build = KitBuild();
    std::vector<Problem> &problems = build.problems;
    std::string &why = build.why;
    Bytes &output = build.output;
    int line;
    std::string encoding = foreignEncoding(iniText, line);
    // A wrong encoding ends the build at once, since reading the text further would only add
    // misleading problems.
    if (encoding == "UTF-16") {
        problems.push_back({0, "the file is in UTF-16, not UTF-8", "save it as UTF-8"});
        return KIT_BAD_CONFIG;
    }
    if (!encoding.empty()) {
        problems.push_back(
            {line, "not valid UTF-8: the file looks like " + encoding, "save it as UTF-8"});
        return KIT_BAD_CONFIG;
    }
    IniDocument doc;
    KitConfig config;
    // From here to the test of the list, problems of the configuration are only collected. A fault
    // in the base returns immediately, even if the list already has entries.
    parseIni(iniText, doc, problems);
    configFromIni(doc, iniDir, config, problems);
    build.warnings = config.warnings;
    // Listed whether or not the files can be read.
    for (const std::string *picture : {&config.bitmapPath, &config.iconPath})
        if (!picture->empty())
            build.pictures.push_back(*picture);
    Bytes bitmap, group;
    std::vector<Bytes> icons;
    int width = 0, height = 0;
    loadSplashFiles(config, bitmap, width, height, group, icons, problems);

    PeFile pe;
    std::vector<Resource> resources;
    if (!readPe(base, pe, resources, why))
        return KIT_BAD_BASE;
    if (pe.resourceSection < 0) {
        why = "the base launcher has no resources";
        return KIT_BAD_BASE;
    }
    // Looked up only to be sure it exists; the text is changed much later, by a new search, after
    // other resources have been removed and added.
    const Resource *dialog = findResource(resources, resId(RT_DIALOG_ID), resId(IDD_ERROR_LOG));
    if (!dialog) {
        why = "the base launcher has no error dialog " + std::to_string(IDD_ERROR_LOG);
        return KIT_BAD_BASE;
    }
    // Without a new bitmap the base's one stays, so its size is what the splash items are measured
    // against.
    if (config.bitmapPath.empty()) {
        const Resource *old =
            findResource(resources, resId(RT_BITMAP_ID), resText(splashBitmapName));
        if (!old || !packedBitmapSize(old->data, width, height)) {
            why = "the base launcher has no usable splash bitmap";
            return KIT_BAD_BASE;
        }
    }
    // Only with a readable bitmap can its size be compared.
    if (config.bitmapPath.empty() || !bitmap.empty())
        settleSplashSize(config, width, height, problems);
    Overlay overlay;
    if (!readOverlay(base, overlay, why)) {
        why = "the base launcher " + why;
        return KIT_BAD_BASE;
    }
    Bytes jar;
    settleJar(config, base, overlay, jar, problems);
    // A negative value means that the INI does not say. The kit does not convert one kind into the
    // other, it only reports the mismatch.
    if (config.console >= 0 && config.console != (int)isConsoleLauncher(pe))
        problems.push_back(
            {config.consoleLine, std::string("console = ") + (config.console ? "1" : "0") +
                                     ", but the base is a " + (config.console ? "GUI" : "console") +
                                     " launcher"});
    // The last exit for a bad configuration. Everything below changes resources, so the list has
    // to be complete here.
    if (!problems.empty())
        return KIT_BAD_CONFIG;

    putStringTable(resources, config.texts);
    // An empty bitmap or group means that none was named, and the base keeps its own.
    if (!bitmap.empty()) {
        removeResources(resources, resId(RT_BITMAP_ID), resText(splashBitmapName));
        resources.push_back(Resource{resId(RT_BITMAP_ID), resText(splashBitmapName), 0, 0, bitmap});
    }
    if (!group.empty() && !replaceIcon(resources, group, icons, why))
        return KIT_BAD_BASE;
    if (config.hasVersion) {
        // The names Explorer shows for the file itself.
        std::u16string name;
        // For "app.exe" the internal name is "app"; a name whose only dot is the first character
        // stays whole. Both replace what the INI gave, unless the output name is empty or not
        // valid UTF-8.
        if (!outputName.empty() && utf8ToUtf16(outputName, name)) {
            size_t dot = name.rfind(u'.');
            config.version.strings[u"OriginalFilename"] = name;
            config.version.strings[u"InternalName"] =
                dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
        }
        // All version resources of the base go, so the new one does not stand beside an old one.
        removeType(resources, RT_VERSION_ID);
        resources.push_back(
            Resource{resId(RT_VERSION_ID), resId(1), 0, 0, buildVersionInfo(config.version)});
    }
    if (config.hasManifest) {
        removeType(resources, RT_MANIFEST_ID);
        // The base's manifest is already gone, so one that asks for nothing leaves the launcher
        // without any.
        if (manifestAsksForSomething(config.manifest)) {
            std::string xml = buildManifest(config.manifest);
            resources.push_back(
                Resource{resId(RT_MANIFEST_ID), resId(1), 0, 0, Bytes(xml.begin(), xml.end())});
        }
    }
    auto appName = config.texts.find(ITEM_APP_NAME);
    if (appName != config.texts.end()) {
        // Goes on after a match, so each resource with this type and name gets the line, not just
        // the first. It is made of the fixed introduction, the application's name and a colon.
        for (Resource &r : resources) {
            if (!sameName(r.type, resId(RT_DIALOG_ID)) || !sameName(r.name, resId(IDD_ERROR_LOG)))
                continue;
            Bytes changed;
            std::u16string line = asciiToUtf16(ERROR_LOG_INTRO) + appName->second + u":";
            if (!setDialogStaticText(r.data, line, changed, why))
                return KIT_BAD_BASE;
            r.data = changed;
        }
    }
    if (!rebuildPe(pe, resources, output, why))
        return KIT_BAD_BASE;
    // The rebuilt image ends with its last section; the jar follows it.
    if (!jar.empty())
        appendJar(output, jar);
    // What was written must read back.
    PeFile check;
    std::vector<Resource> again;
    Overlay written;
    // Compares the number of resources and whether there is a jar, not their contents. output is
    // already filled when this fails, so the caller must go by the status.
    if (!readPe(output, check, again, why) || again.size() != resources.size() ||
        !readOverlay(output, written, why) || written.hasJar != !jar.empty()) {
        why = "internal: the output does not read back (" + why + ")";
        return KIT_BAD_BASE;
    }
    return KIT_OK;
}

// Works back from the resources to INI text, appending to ini in stages. When a later stage fails,
// ini may already hold the earlier ones, so it counts only if the result is true.
bool showLauncher(const Bytes &exe, std::string &ini, std::vector<std::string> &unwritable,
                  std::string &why)
{
    PeFile pe;
    std::vector<Resource> resources;
    if (!readPe(exe, pe, resources, why))
        return false;
    StringMap texts;
    if (!readStringTable(resources, texts, why))
        return false;
    // One known item is enough. An ordinary program may have a string table too, so the error
    // dialog is required as well.
    bool isLauncher = false;
    for (const ConfigItemRow &row : configItemRows)
        isLauncher = isLauncher || texts.count(row.id);
    if (!isLauncher || !findResource(resources, resId(RT_DIALOG_ID), resId(IDD_ERROR_LOG))) {
        why = "not a launcher: no configuration items or no error dialog";
        return false;
    }
    VersionInfo version;
    const Resource *versionResource = nullptr;
    // Searched by type alone, whatever the resource's name, and the first one found is used.
    for (const Resource &r : resources) {
        if (sameName(r.type, resId(RT_VERSION_ID)) && !versionResource)
            versionResource = &r;
    }
    if (versionResource && !readVersionInfo(versionResource->data, version, why))
        return false;
    std::string note;
    int width, height;
    const Resource *bitmap =
        findResource(resources, resId(RT_BITMAP_ID), resText(splashBitmapName));
    // A missing or unreadable bitmap only leaves out the remark; it does not make the launcher
    // unreadable.
    if (bitmap && packedBitmapSize(bitmap->data, width, height))
        note += "# the launcher holds a " + std::to_string(width) + "x" + std::to_string(height) +
                " splash bitmap\n";
    const Resource *group =
        findResource(resources, resId(RT_GROUP_ICON_ID), resText(splashIconName));
    if (group && group->data.size() >= 6)
        note += "# and an icon of " + std::to_string(get16(&group->data[4])) + " image(s);\n";
    if (!note.empty())
        note += "# name files here (bitmap = ..., icon = ...) to replace them, or build with\n"
                "# --base pointing at this launcher to keep them\n";
    // A null version tells the writer that there is no version resource, as opposed to an empty
    // one.
    ini = iniFromResources(texts, versionResource ? &version : nullptr, note, unwritable);
    // What the kit put around the string table, said in [launcher].
    std::string build = isConsoleLauncher(pe)
                            ? "# a console launcher\nconsole = 1\n"
                            : "# a GUI launcher (console = 1 builds a console one)\n";
    Overlay overlay;
    if (!readOverlay(exe, overlay, why))
        return false;
    if (overlay.hasJar)
        build += "# it holds a jar of " + std::to_string(jarOfOverlay(exe, overlay).size()) +
                 " bytes: build --base keeps it, jar = FILE replaces it\n";
    if (overlay.isSigned)
        build += "# it is signed; a build drops the signature (strix-kit sign signs again)\n";
    // Put in after the first line, so that line has to be the section's heading. Without a line
    // break npos + 1 wraps to 0, and the text goes to the front.
    ini.insert(ini.find('\n') + 1, build);
    // Looks for number 1, the one makeLauncher writes. Without a manifest the options keep their
    // defaults, and an empty section adds nothing.
    const Resource *manifest = findResource(resources, resId(RT_MANIFEST_ID), resId(1));
    ManifestOptions options;
    if (manifest && !readManifest(manifest->data, options, why))
        return false;
    std::string section = iniFromManifest(options);
    if (!section.empty())
        ini += "\n" + section;
    return true;
}
