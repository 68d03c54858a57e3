// The launcher the kit writes: its configuration reads back as it was given,
// it is a well-formed image, and a damaged launcher is refused.
#include "kit_support.h"

#include <algorithm>

#include "kit.h"
#include "pe_resources.h"
#include "resource_formats.h"

namespace
{

// Every key, in the order show writes them, with texts that need quoting
// and escapes.
const char *const fullIni = "[launcher]\n"
                            "appName = Kestrel Notes\n"
                            "redirectStderr = 1\n"
                            "stderrFile = logs\\err.log\n"
                            "redirectStdout = 0\n"
                            "stdoutFile = C:\\new\\out.log\n"
                            "showErrorLog = 1\n"
                            "useJavaw = 0\n"
                            "showSplash = 2\n"
                            "statusTextX = -4\n"
                            "statusTextY = 25\n"
                            "statusText = \"  Starting\\tup \"\n"
                            "statusFontName = Tahoma\n"
                            "statusFontSize = 9\n"
                            "statusTextColor = 1,2,3\n"
                            "versionTextX = 300\n"
                            "versionTextY = 20\n"
                            "versionText = 2.1 \xC3\xA9t\xC3\xA9\n"
                            "versionFontName = Courier New\n"
                            "versionFontSize = 10\n"
                            "versionTextColor = 255,255,255\n"
                            "classpath = D1.\\lib;S0.\\plugins;E0EXTRA_CP;\n"
                            "mainClass = org.kestrel.Main\n"
                            "vmParameters = -Xmx512m -Dpath=\\\\server\\\\share\n"
                            "appArguments = --open \"x y\"\n"
                            "allowVmPassthrough = 0\n"
                            "minJavaVersion = 1.4.1_02\n"
                            "maxJavaVersion = 17\n"
                            "jvmSearchSequence = EJAVA_HOME;Y;\n"
                            "splashWidth = 40\n"
                            "splashHeight = 30\n"
                            "statusFontWeight = 700\n"
                            "versionFontWeight = 400\n"
                            "exitOnAppWindow = 0\n"
                            "workingDirectory = ..\\work\n"
                            "splashTopmost = 0\n"
                            "modernJava = 1\n"
                            "\n[messages]\n"
                            "errorTitle = Kestrel\n"
                            "noJvm = No Java.\\nInstall one.\n"
                            "internalError = Internal error %ERROR_CODE%\n"
                            "\n[version]\n"
                            "productName = Kestrel Notes\n"
                            "productVersion = 2.1.0.7\n"
                            "companyName = Kestrel Ltd\n"
                            "legalCopyright = (c) 2024 Kestrel\n"
                            "fileDescription = Kestrel Notes\n";

// Reduces show's output to the form of fullIni: comment lines go, and so does the [splash] header,
// which has only comments under it.
std::string withoutComments(const std::string &text)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at + 1);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line[0] != '#' && line != "[splash]\n")
            out += line;
    }
    // Dropping [splash] leaves two blank lines where it was.
    size_t doubled;
    // Takes out one newline at a time until no run of three is left, so four in a row become two.
    while ((doubled = out.find("\n\n\n")) != std::string::npos)
        out.erase(doubled, 1);
    return out;
}

struct Built {
    PeFile pe;
    std::vector<Resource> resources;
    Bytes bytes;
};

class PeTest : public KitTest
{
  protected:
    void SetUp() override
    {
        KitTest::SetUp();
        writeBytes(path("art.bmp"), makeBmp(40, 30));
        writeBytes(path("app.ico"), makeIco(2));
    }

    // Builds ini (with the test images) and reads the result back.
    void buildAndRead(const std::string &ini, Built &built)
    {
        // The [splash] section is added here, so the ini passed in leaves it out. A further call
        // overwrites app.ini and out.exe.
        writeText(path("app.ini"), ini + "\n[splash]\nbitmap = art.bmp\nicon = app.ico\n");
        CliResult r = runCli(
            {"build", path("app.ini"), "-o", path("out.exe"), "--base", STRIX_BASE_LAUNCHER});
        // A failed ASSERT leaves only this method and not the test that called it.
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_TRUE(readFile(path("out.exe"), built.bytes));
        std::string why;
        ASSERT_TRUE(readPe(built.bytes, built.pe, built.resources, why)) << why;
    }
};

TEST_F(PeTest, ShowGivesBackWhatWasBuilt)
{
    Built built;
    buildAndRead(fullIni, built);
    CliResult shown = runCli({"show", path("out.exe")});
    ASSERT_EQ(shown.code, 0) << shown.err;
    // The comparison is exact, so fullIni has to keep show's order of sections and keys and its
    // quoting, such as the quotes around a text that begins and ends with blanks.
    EXPECT_EQ(withoutComments(shown.out), fullIni);
    EXPECT_NE(shown.out.find("# the launcher holds a 40x30 splash bitmap"), std::string::npos);

    // What show printed builds the same launcher again (under the same name,
    // which the version information holds).
    writeText(path("again.ini"), shown.out);
    // The second launcher needs a folder of its own because it must be called out.exe too, while
    // the first is still in use as its base.
    std::filesystem::create_directory(path("again"));
    CliResult again = runCli(
        {"build", path("again.ini"), "-o", path("again/out.exe"), "--base", path("out.exe")});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.err, "");
    Bytes second;
    readFile(path("again/out.exe"), second);
    // The printed INI names no bitmap or icon file, so equal bytes also show that both were taken
    // over from the base.
    EXPECT_TRUE(second == built.bytes);
}

TEST_F(PeTest, DefaultMessagesAndAbsentItemsStayOut)
{
    Built built;
    // mainClass is given but empty and there is no [messages] section, so one launcher shows both
    // the item left out and the default texts.
    buildAndRead("[launcher]\nappName = A\nmainClass =\n", built);
    StringMap texts;
    std::string why;
    ASSERT_TRUE(readStringTable(built.resources, texts, why));
    EXPECT_EQ(texts.count(122), 0u);
    EXPECT_TRUE(texts[1005] == u"No JVM could be found on your system.\nPlease define "
                               u"STRIX_JAVA_HOME\nto point to an installed JDK or JRE.");
    // The INI sets no splash size; 40 and 30 come from art.bmp.
    EXPECT_TRUE(texts[141] == u"40" && texts[142] == u"30");
    CliResult shown = runCli({"show", path("out.exe")});
    // The launcher does have messages, as text 1005 shows, but they are the defaults, and show
    // prints only those that differ.
    EXPECT_EQ(shown.out.find("[messages]"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("[version]"), std::string::npos) << shown.out;
}

TEST_F(PeTest, ImageStaysWellFormed)
{
    Bytes base = baseLauncher();
    PeFile basePe;
    std::vector<Resource> baseResources;
    std::string why;
    ASSERT_TRUE(readPe(base, basePe, baseResources, why)) << why;
    Built built;
    buildAndRead(fullIni, built);
    const Bytes &b = built.bytes;
    const PeFile &pe = built.pe;

    uint32_t checksumAt = pe.optionalOffset + 64;
    EXPECT_EQ(get32(&b[checksumAt]), peChecksum(b, checksumAt));
    // Everything before the resources is the base's, but for the header
    // fields that follow the new sizes.
    uint32_t rsrcHeader = pe.sectionTable + 40 * pe.resourceSection;
    // PointerToRawData, at 20 in the 40-byte section header: where the resources begin in the
    // file, and where the comparison with the base ends.
    uint32_t rsrcRaw = get32(&b[rsrcHeader + 20]);
    std::vector<uint32_t> changed;
    for (uint32_t i = 0; i < rsrcRaw; i++) {
        if (b[i] != base[i])
            changed.push_back(i);
    }
    for (uint32_t at : changed) {
        // The allowed places in turn: the checksum, SizeOfInitializedData at 8, SizeOfImage at 56,
        // the 16 data directories of 8 bytes each, and the section headers from the resource
        // section on. A change in an earlier section's header, or in its code or data, fails.
        bool allowed = (at >= checksumAt && at < checksumAt + 4) ||
                       (at >= pe.optionalOffset + 8 && at < pe.optionalOffset + 12) ||
                       (at >= pe.optionalOffset + 56 && at < pe.optionalOffset + 60) ||
                       (at >= pe.directoryOffset && at < pe.directoryOffset + 16 * 8) ||
                       (at >= rsrcHeader && at < pe.sectionTable + 40 * pe.sectionCount);
        EXPECT_TRUE(allowed) << "byte " << at << " changed";
    }
    // Sections follow each other without gaps or overlaps, and the image
    // size and the directories agree with them.
    uint32_t fileAlign = get32(&b[pe.optionalOffset + 36]);
    uint32_t sectionAlign = get32(&b[pe.optionalOffset + 32]);
    // end follows the sections in memory and rawEnd in the file. They are kept apart because a
    // section can take up memory without taking up file space.
    uint32_t end = 0, rawEnd = 0;
    for (int i = 0; i < pe.sectionCount; i++) {
        const uint8_t *h = &b[pe.sectionTable + 40 * i];
        uint32_t va = get32(h + 12), vsize = get32(h + 8), raw = get32(h + 16), ptr = get32(h + 20);
        EXPECT_EQ(va % sectionAlign, 0u);
        EXPECT_EQ(raw % fileAlign, 0u);
        if (i > 0) {
            // With an end of 0x3210 and an alignment of 0x1000, the next section has to begin at
            // 0x4000 exactly.
            EXPECT_EQ(va, alignUp(end, sectionAlign)) << "section " << i;
        }
        // A section of uninitialised data has no bytes in the file, so its file position says
        // nothing and is not compared.
        if (raw) {
            EXPECT_GE(ptr, rawEnd);
            rawEnd = ptr + raw;
        }
        // The larger of the two, since the size in the file is rounded up to the file alignment
        // and can exceed the size in memory.
        end = va + std::max(vsize, raw);
    }
    // The file ends with its last section, as this INI adds no jar to follow the image.
    EXPECT_EQ(rawEnd, b.size());
    EXPECT_EQ(get32(&b[pe.optionalOffset + 56]), alignUp(end, sectionAlign));
    const uint8_t *last = &b[pe.sectionTable + 40 * (pe.sectionCount - 1)];
    // Directory 5 is the base relocations. They sit in the last section, behind the resources, so
    // their address has to follow when the resource section changes size.
    EXPECT_EQ(get32(&b[pe.directoryOffset + 5 * 8]), get32(last + 12));
    // The relocations may move but not change. They are compared over the length the directory
    // gives, which leaves out the padding behind them.
    EXPECT_EQ(memcmp(&b[get32(last + 20)],
                     &base[get32(&base[basePe.sectionTable + 40 * (basePe.sectionCount - 1) + 20])],
                     get32(&b[pe.directoryOffset + 5 * 8 + 4])),
              0);
    const uint8_t *rsrc = &b[rsrcHeader];
    EXPECT_EQ(get32(&b[pe.directoryOffset + 2 * 8 + 4]), get32(rsrc + 8));
    // Signed, because the new resources may be smaller than the base's. SizeOfInitializedData has
    // to change by the same amount as the section's size in the file: going from 0x4000 to 0x3800
    // takes 0x800 off it.
    int64_t grown = (int64_t)get32(rsrc + 16) -
                    get32(&base[basePe.sectionTable + 40 * basePe.resourceSection + 16]);
    EXPECT_EQ((int64_t)get32(&b[pe.optionalOffset + 8]),
              (int64_t)get32(&base[basePe.optionalOffset + 8]) + grown);
}

TEST_F(PeTest, ResourcesReplacedAndKept)
{
    Bytes base = baseLauncher();
    PeFile basePe;
    std::vector<Resource> baseResources;
    std::string why;
    ASSERT_TRUE(readPe(base, basePe, baseResources, why));
    Built built;
    buildAndRead(fullIni, built);

    const Resource *bitmap = findResource(built.resources, resId(2), resText("ID_SPLASH_BMP"), 0);
    ASSERT_NE(bitmap, nullptr);
    Bytes bmp = makeBmp(40, 30);
    // A bitmap resource is the .bmp file without its 14-byte file header.
    EXPECT_TRUE(bitmap->data == Bytes(bmp.begin() + 14, bmp.end()));

    const Resource *group = findResource(built.resources, resId(14), resText("ID_SPLASH_ICON"), 0);
    ASSERT_NE(group, nullptr);
    Bytes ico = makeIco(2);
    // Six bytes of header and 14 for each of the two images make 34.
    ASSERT_EQ(group->data.size(), 6u + 2 * 14);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        // An .ico entry and a group entry agree in their first 12 bytes. Behind them the file has
        // a 4-byte offset to the image and the resource a 2-byte id, hence the steps of 16 and 14;
        // the ids here are 1 and 2.
        EXPECT_EQ(memcmp(&group->data[6 + 14 * i], &ico[6 + 16 * i], 12), 0);
        EXPECT_EQ(get16(&group->data[6 + 14 * i + 12]), i + 1);
        const Resource *image =
            findResource(built.resources, resId(3), resId((uint16_t)(i + 1)), 0);
        ASSERT_NE(image, nullptr);
        // In the .ico entry the dword at 8 is the image's length and the one at 12 its offset in
        // the file.
        EXPECT_TRUE(image->data == Bytes(ico.begin() + get32(&ico[6 + 16 * i + 12]),
                                         ico.begin() + get32(&ico[6 + 16 * i + 12]) +
                                             get32(&ico[6 + 16 * i + 8])));
    }

    // The dialog differs from the base's in the static text alone.
    const Resource *dialog = findResource(built.resources, resId(5), resId(101), 0);
    const Resource *baseDialog = findResource(baseResources, resId(5), resId(101), 0);
    ASSERT_TRUE(dialog && baseDialog);
    std::u16string text;
    ASSERT_TRUE(dialogStaticText(dialog->data, text, why)) << why;
    EXPECT_TRUE(text == u"An error occured while starting up Kestrel Notes:");
    Bytes restored;
    // Writing the base's own sentence back has to give the base's dialog byte for byte, which
    // shows that whatever surrounds the text survived the change of its length.
    ASSERT_TRUE(setDialogStaticText(dialog->data, u"An error occured while starting up Orvella:",
                                    restored, why));
    EXPECT_TRUE(restored == baseDialog->data);

    // Everything the kit does not make is the base's, byte for byte.
    for (const Resource &r : baseResources) {
        // A type can have a name instead of a number. It then counts as 0, which is not in the
        // list below, so named types are compared too.
        uint16_t type = r.type.name.empty() ? r.type.id : 0;
        // The standard numbers of the types the kit writes itself: bitmap, icon, dialog, string
        // table, icon group and version information.
        if (type == 2 || type == 3 || type == 5 || type == 6 || type == 14 || type == 16)
            continue;
        SCOPED_TRACE(describeName(r.type) + "/" + describeName(r.name));
        const Resource *kept = findResource(built.resources, r.type, r.name, r.language);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->data == r.data);
    }
}

// Damage done to a copy of the base launcher.
struct Damage {
    int sourceLine;
    const char *name;
    // Lambdas without a capture convert to this pointer. pe describes the undamaged base, so its
    // offsets are right for the fresh copy in b.
    void (*apply)(Bytes &b, const PeFile &pe);
    const char *words;
};

uint32_t rsrcPointer(const Bytes &b, const PeFile &pe)
{
    return get32(&b[pe.sectionTable + 40 * pe.resourceSection + 20]);
}

// Every data entry of the resource tree (types, names, languages), as
// offsets into the file.
std::vector<uint32_t> dataEntries(const Bytes &b, const PeFile &pe)
{
    // The tree is walked one level at a time, from the root directory at 0. Its offsets count from
    // the start of the section, so root is added to get file offsets. The tree in b has to be
    // intact, since counts and offsets are followed as they are.
    uint32_t root = rsrcPointer(b, pe);
    std::vector<uint32_t> found, directories{0};
    for (int level = 0; level < 3; level++) {
        std::vector<uint32_t> next;
        for (uint32_t dir : directories) {
            const uint8_t *d = &b[root + dir];
            // A directory has a 16-byte header with the number of named entries at 12 and of
            // numbered ones at 14. The entries follow, 8 bytes each, with the target in the second
            // half.
            uint32_t count = (uint32_t)get16(d + 12) + get16(d + 14);
            for (uint32_t i = 0; i < count; i++) {
                uint32_t target = get32(d + 16 + 8 * i + 4);
                // The top bit marks a subdirectory and is no part of the offset: 0x80000018 leads
                // to 0x18. On the third level the target is a data entry, and the bit is clear.
                if (level < 2)
                    next.push_back(target & 0x7FFFFFFFu);
                else
                    found.push_back(root + target);
            }
        }
        directories = next;
    }
    return found;
}

// Each row names words from the message of the check it is meant for, so a row stopped by a
// different check fails the test. A SizeOfHeaders of sectionTable + 40, for instance, covers the
// first section header and leaves those behind it outside.
const Damage damages[] = {
    {__LINE__, "empty", [](Bytes &b, const PeFile &) { b.clear(); }, "no MZ header"},
    {__LINE__, "cut in the DOS header", [](Bytes &b, const PeFile &) { b.resize(40); },
     "no MZ header"},
    {__LINE__, "header pointer past the end",
     [](Bytes &b, const PeFile &) { set32(&b[0x3C], 0x7FFFFFF0); }, "no PE signature"},
    {__LINE__, "no signature", [](Bytes &b, const PeFile &pe) { b[pe.peOffset] = 'X'; },
     "no PE signature"},
    {__LINE__, "cut in the section table",
     [](Bytes &b, const PeFile &pe) { b.resize(pe.sectionTable + 20); }, "ends inside its headers"},
    {__LINE__, "too many sections",
     [](Bytes &b, const PeFile &pe) { set16(&b[pe.peOffset + 6], 0xFFFF); },
     "ends inside its headers"},
    {__LINE__, "unknown optional header",
     [](Bytes &b, const PeFile &pe) { set16(&b[pe.optionalOffset], 0x107); }, "unknown optional"},
    {__LINE__, "directory count beyond the header",
     [](Bytes &b, const PeFile &pe) { set32(&b[pe.optionalOffset + 92], 1000); },
     "more data directories"},
    {__LINE__, "cut in the resources",
     [](Bytes &b, const PeFile &pe) { b.resize(rsrcPointer(b, pe) + 100); }, "runs past the end"},
    {__LINE__, "resources off a section",
     [](Bytes &b, const PeFile &pe) {
         // The entry at 16 is directory 2, the resources. Four bytes further on, the address is
         // still inside the section but no longer its beginning.
         set32(&b[pe.directoryOffset + 16], get32(&b[pe.directoryOffset + 16]) + 4);
     },
     "does not begin a section"},
    {__LINE__, "root entries beyond the section",
     [](Bytes &b, const PeFile &pe) { set16(&b[rsrcPointer(b, pe) + 14], 0xFFFF); },
     "entries lie outside"},
    {__LINE__, "type pointing back at the root",
     [](Bytes &b, const PeFile &pe) { set32(&b[rsrcPointer(b, pe) + 16 + 4], 0x80000000u); },
     "reached twice"},
    {__LINE__, "subdirectory beyond the section",
     [](Bytes &b, const PeFile &pe) { set32(&b[rsrcPointer(b, pe) + 16 + 4], 0x8FFFFFF0u); },
     "outside the resource section"},
    {__LINE__, "two types sharing one directory",
     [](Bytes &b, const PeFile &pe) {
         // The second type's target is overwritten with the first's. This makes no loop, unlike
         // the row where a type points back at the root, but one directory is still reached by two
         // ways.
         uint32_t root = rsrcPointer(b, pe);
         set32(&b[root + 16 + 8 + 4], get32(&b[root + 16 + 4]));
     },
     "reached twice"},
    {__LINE__, "every resource's data the whole section",
     [](Bytes &b, const PeFile &pe) {
         const uint8_t *h = &b[pe.sectionTable + 40 * pe.resourceSection];
         uint32_t rva = get32(h + 12), size = get32(h + 16);
         for (uint32_t entry : dataEntries(b, pe)) {
             // A data entry starts with the address and the size of its data. Taken alone, an
             // entry still fits the section, and only the sum gives the damage away: three entries
             // in a section of 0x4000 bytes claim 0xC000.
             set32(&b[entry], rva);
             set32(&b[entry + 4], size);
         }
     },
     "add up to more than the resource section holds"},
    {__LINE__, "section table behind SizeOfHeaders",
     [](Bytes &b, const PeFile &pe) { set32(&b[pe.optionalOffset + 60], pe.sectionTable + 40); },
     "section table ends behind"},
    {__LINE__, "headers reaching into the resources",
     [](Bytes &b, const PeFile &pe) {
         // The field at 60 is SizeOfHeaders, set here to 0x200 bytes past the point where the
         // resources begin in the file.
         set32(&b[pe.optionalOffset + 60], rsrcPointer(b, pe) + 0x200);
     },
     "reach into the resource section"},
    {__LINE__, "named type whose name is beyond the section",
     [](Bytes &b, const PeFile &pe) { set32(&b[rsrcPointer(b, pe) + 16], 0xFFFFFFF0u); },
     "name lies outside"},
};

TEST_F(PeTest, DamagedLauncherIsRefusedWithAMessage)
{
    Bytes base = baseLauncher();
    PeFile pe;
    std::vector<Resource> resources;
    std::string why;
    ASSERT_TRUE(readPe(base, pe, resources, why));
    writeText(path("app.ini"), "[launcher]\nappName = A\nmainClass = M\n");
    for (const Damage &d : damages) {
        SCOPED_TRACE(testing::Message() << d.name << " (line " << d.sourceLine << ")");
        Bytes damaged = base;
        d.apply(damaged, pe);
        writeBytes(path("damaged.exe"), damaged);
        CliResult shown = runCli({"show", path("damaged.exe")});
        EXPECT_EQ(shown.code, 1);
        // Nothing may be printed before the damage is noticed, or a part of an INI could be taken
        // for the whole.
        EXPECT_EQ(shown.out, "");
        EXPECT_NE(shown.err.find(path("damaged.exe") + ": "), std::string::npos) << shown.err;
        EXPECT_NE(shown.err.find(d.words), std::string::npos) << shown.err;
        CliResult built = runCli(
            {"build", path("app.ini"), "-o", path("out.exe"), "--base", path("damaged.exe")});
        // As a base the same file is refused with the same words, and no output file is left.
        EXPECT_EQ(built.code, 1);
        EXPECT_NE(built.err.find(d.words), std::string::npos) << built.err;
        EXPECT_FALSE(exists(path("out.exe")));
    }
}

TEST_F(PeTest, ItemWithALineBreakIsLeftOutAndSaidSo)
{
    Bytes base = baseLauncher();
    PeFile pe;
    std::vector<Resource> resources;
    std::string why;
    ASSERT_TRUE(readPe(base, pe, resources, why));
    // The breaks are put into the resources directly, since a line of an INI could not carry the
    // one in statusText.
    putStringTable(resources, {{101, u"A"}, {111, u"First\nSecond"}, {1001, u"Two\nlines"}});
    Bytes changed;
    ASSERT_TRUE(rebuildPe(pe, resources, changed, why)) << why;
    writeBytes(path("lf.exe"), changed);
    CliResult shown = runCli({"show", path("lf.exe")});
    EXPECT_EQ(shown.code, 0);
    // The whole of stderr is compared. Text 1001 has a break as well, but it is a message, where
    // \n can be written, so it causes no complaint and is shown escaped.
    EXPECT_EQ(shown.err, path("lf.exe") + ": statusText holds a line break and is left out\n");
    EXPECT_NE(shown.out.find("\n# statusText holds a line break"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\nerrorTitle = Two\\nlines\n"), std::string::npos) << shown.out;
}

TEST_F(PeTest, ProgramsThatAreNoLauncherAreRefused)
{
    Bytes base = baseLauncher();
    PeFile pe;
    std::vector<Resource> resources;
    std::string why;
    ASSERT_TRUE(readPe(base, pe, resources, why));
    // Each copy loses one resource type: 5 is the dialog, 6 the string table. The rebuilt files
    // are still readable images, so the refusal is for what they lack and not for damage.
    std::vector<Resource> noDialog = resources;
    removeType(noDialog, 5);
    std::vector<Resource> noStrings = resources;
    removeType(noStrings, 6);
    for (const auto *set : {&noDialog, &noStrings}) {
        Bytes stripped;
        ASSERT_TRUE(rebuildPe(pe, *set, stripped, why)) << why;
        writeBytes(path("other.exe"), stripped);
        CliResult shown = runCli({"show", path("other.exe")});
        EXPECT_EQ(shown.code, 1);
        EXPECT_NE(shown.err.find("not a launcher"), std::string::npos) << shown.err;
    }
}

// The base with count discardable sections added after its last, as an
// unstripped build has them (.rsrc .reloc .debug_...): each filled with its
// own byte so a move that loses or mixes them shows.
Bytes withTrailingSections(const Bytes &base, int count)
{
    Bytes b = base;
    PeFile pe;
    std::vector<Resource> resources;
    std::string why;
    EXPECT_TRUE(readPe(b, pe, resources, why)) << why;
    uint32_t fileAlign = get32(&b[pe.optionalOffset + 36]);
    uint32_t sectionAlign = get32(&b[pe.optionalOffset + 32]);
    uint32_t tableEnd = pe.sectionTable + 40 * pe.sectionCount;
    // The new headers need 40 bytes each between the end of the table and SizeOfHeaders, so 120
    // bytes for 3 sections.
    EXPECT_LE(tableEnd + 40 * count, get32(&b[pe.optionalOffset + 60])) << "no room for headers";
    const uint8_t *last = &b[tableEnd - 40];
    // The first free address behind the last section, from the larger of its two sizes. last must
    // be read before the loop, whose resize can move the bytes it points at.
    uint32_t va =
        alignUp(get32(last + 12) + std::max(get32(last + 8), get32(last + 16)), sectionAlign);
    for (int i = 0; i < count; i++) {
        // Large, so the rewritten file has to grow for each of them.
        uint32_t size = alignUp(0x10000u * (uint32_t)(i + 1), fileAlign);
        // Taken anew in each round, because the resize below can move b's bytes and leave an older
        // pointer dangling.
        uint8_t *h = &b[tableEnd + 40 * i];
        memset(h, 0, 40);
        memcpy(h, ".debug_", 7);
        // The name field has 8 bytes and needs no terminator, so the letter fills it: .debug_a,
        // .debug_b and .debug_c for a count of 3.
        h[7] = (uint8_t)('a' + i);
        set32(h + 8, size);
        set32(h + 12, va);
        set32(h + 16, size);
        // The section's bytes will start at what is now the end of the file, so this has to come
        // before the resize.
        set32(h + 20, (uint32_t)b.size());
        set32(h + 36, 0x42000040); // discardable, readable, initialised data
        b.resize(b.size() + size, (uint8_t)(0xA0 + i));
        va = alignUp(va + size, sectionAlign);
    }
    set16(&b[pe.peOffset + 6], (uint32_t)(pe.sectionCount + count));
    // va now lies behind the last new section and is aligned, as SizeOfImage has to be.
    set32(&b[pe.optionalOffset + 56], va);
    return b;
}

TEST_F(PeTest, SectionsBehindTheRelocationsMoveWhole)
{
    PeFile base;
    std::vector<Resource> baseResources;
    std::string baseWhy;
    ASSERT_TRUE(readPe(baseLauncher(), base, baseResources, baseWhy)) << baseWhy;
    writeBytes(path("unstripped.exe"), withTrailingSections(baseLauncher(), 3));
    writeText(path("app.ini"), "[launcher]\nappName = A\nmainClass = M\n[splash]\nbitmap = "
                               "art.bmp\n");
    CliResult r =
        runCli({"build", path("app.ini"), "-o", path("out.exe"), "--base", path("unstripped.exe")});
    ASSERT_EQ(r.code, 0) << r.err;
    Bytes out;
    ASSERT_TRUE(readFile(path("out.exe"), out));
    PeFile pe;
    std::vector<Resource> resources;
    std::string why;
    ASSERT_TRUE(readPe(out, pe, resources, why)) << why;
    ASSERT_EQ(pe.sectionCount, base.sectionCount + 3);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        // The added sections come after the base's own, so their headers are counted from
        // base.sectionCount.
        const uint8_t *h = &out[pe.sectionTable + 40 * (base.sectionCount + i)];
        EXPECT_EQ(memcmp(h, ".debug_", 7), 0);
        uint32_t size = get32(h + 16), at = get32(h + 20);
        // ASSERT, because the iterators below are valid only if the range lies inside the file.
        ASSERT_TRUE(inRange(out.size(), at, size));
        EXPECT_EQ(size, 0x10000u * (i + 1));
        EXPECT_TRUE(std::all_of(out.begin() + at, out.begin() + at + size,
                                [&](uint8_t v) { return v == 0xA0 + i; }));
    }
}

// section serves twice, as the text under [manifest] in the INI and as what show has to print
// there, so it is written in show's form and order.
struct ManifestCase {
    int sourceLine;
    const char *section;
    std::vector<std::string> fragments; // each appears in the manifest, in this order
};

// The manifest's text: type 24, id 1, language 0, or empty when there is none.
std::string manifestOf(const Built &built)
{
    for (const Resource &r : built.resources)
        if (sameName(r.type, resId(24)) && sameName(r.name, resId(1)) && r.language == 0)
            return std::string(r.data.begin(), r.data.end());
    return "";
}

TEST_F(PeTest, EachManifestOptionWritesItsDeclarationAndShowReadsItBack)
{
    const std::string ws2005 = "xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\"";
    const ManifestCase cases[] = {
        {__LINE__,
         "utf8 = 1\n",
         {"<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">", "<windowsSettings>",
          "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">"
          "UTF-8</activeCodePage>",
          "</windowsSettings>"}},
        {__LINE__, "dpiAware = system\n", {"<dpiAware " + ws2005 + ">true</dpiAware>"}},
        {__LINE__,
         "dpiAware = permonitorv2\n",
         {"<dpiAware " + ws2005 + ">true/pm</dpiAware>",
          "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
          "PerMonitorV2</dpiAwareness>"}},
        {__LINE__,
         "executionLevel = asInvoker\n",
         {"<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">", "<security>",
          "<requestedPrivileges>",
          "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"}},
        {__LINE__, "executionLevel = highestAvailable\n", {"level=\"highestAvailable\""}},
        {__LINE__, "executionLevel = requireAdministrator\n", {"level=\"requireAdministrator\""}},
        {__LINE__,
         "supportedOS = win7, win8, win81, win10\n",
         {"<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">", "<application>",
          "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",
          "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",
          "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",
          "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}},
        {__LINE__,
         "supportedOS = win10\n",
         {"<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}},
        {__LINE__,
         "utf8 = 1\ndpiAware = permonitorv2\nexecutionLevel = asInvoker\nsupportedOS = win8, "
         "win10\n",
         {"level=\"asInvoker\"", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
          "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "PerMonitorV2", "UTF-8"}},
    };
    for (const ManifestCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "case at line " << c.sourceLine);
        Built built;
        buildAndRead(std::string("[launcher]\nappName = A\nmainClass = M\n\n[manifest]\n") +
                         c.section,
                     built);
        std::string xml = manifestOf(built);
        // rfind from position 0 can only match at 0, so this asks whether the text begins with the
        // declaration.
        EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0),
                  0u);
        EXPECT_NE(xml.find("<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" "
                           "manifestVersion=\"1.0\">"),
                  std::string::npos);
        size_t at = 0;
        for (const std::string &fragment : c.fragments) {
            size_t found = xml.find(fragment, at);
            EXPECT_NE(found, std::string::npos) << fragment << "\n" << xml;
            // The next search starts behind this fragment, which is what checks the order. The
            // last row sets utf8 first and expects it last, so the manifest has an order of its
            // own. After a miss at stays put, and the later fragments are still looked for.
            at = found == std::string::npos ? at : found + fragment.size();
        }
        CliResult shown = runCli({"show", path("out.exe")});
        ASSERT_EQ(shown.code, 0) << shown.err;
        EXPECT_NE(shown.out.find(std::string("\n[manifest]\n") + c.section), std::string::npos)
            << shown.out;
    }
}

TEST_F(PeTest, ManifestOnlyWhenAskedForAndKeptWithoutTheSection)
{
    // Three ways to ask for nothing: no section, an empty one, and one whose four keys are off or
    // empty.
    const char *const nothing[] = {"", "\n[manifest]\n",
                                   "\n[manifest]\nutf8 = 0\ndpiAware = none\nexecutionLevel = "
                                   "none\nsupportedOS =\n"};
    for (const char *section : nothing) {
        SCOPED_TRACE(section);
        Built built;
        buildAndRead(std::string("[launcher]\nappName = A\nmainClass = M\n") + section, built);
        EXPECT_EQ(manifestOf(built), "");
        EXPECT_EQ(runCli({"show", path("out.exe")}).out.find("[manifest]"), std::string::npos);
    }
    // Rebuilt from a launcher with a manifest: no section keeps it, an empty one drops it.
    Built first;
    // This launcher stays in out.exe as the base of both rebuilds, which go to again.exe.
    buildAndRead("[launcher]\nappName = A\nmainClass = M\n[manifest]\nutf8 = 1\n", first);
    const struct {
        const char *ini;
        bool kept;
    } rebuilds[] = {{"[launcher]\nappName = B\nmainClass = M\n", true},
                    {"[launcher]\nmainClass = M\n[manifest]\n", false}};
    for (const auto &r : rebuilds) {
        writeText(path("again.ini"), r.ini);
        ASSERT_EQ(
            runCli({"build", path("again.ini"), "-o", path("again.exe"), "--base", path("out.exe")})
                .code,
            0);
        Built again;
        std::string why;
        ASSERT_TRUE(readFile(path("again.exe"), again.bytes));
        ASSERT_TRUE(readPe(again.bytes, again.pe, again.resources, why)) << why;
        // The manifest of first is not empty, so a rebuild that dropped its manifest compares
        // unequal.
        EXPECT_EQ(manifestOf(again) == manifestOf(first), r.kept) << r.ini;
    }
}

} // namespace
