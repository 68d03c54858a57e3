// What a runtime's files tell without running it: its architecture, its release file.
#include "jvm/home_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A file start as linkers write it: the DOS stub pointing at the PE
// signature, the file header (machine first), then the optional header's
// magic.
std::vector<unsigned char> peHeader(unsigned machine, unsigned magic = 0x10B,
                                    unsigned long signatureAt = 0x80)
{
    std::vector<unsigned char> file(signatureAt + 24 + 2, 0);
    file[0] = 'M';
    file[1] = 'Z';
    for (int i = 0; i < 4; i++)
        file[0x3C + i] = (unsigned char)(signatureAt >> (8 * i));
    file[signatureAt] = 'P';
    file[signatureAt + 1] = 'E';
    file[signatureAt + 4] = (unsigned char)machine;
    file[signatureAt + 5] = (unsigned char)(machine >> 8);
    file[signatureAt + 24] = (unsigned char)magic;
    file[signatureAt + 25] = (unsigned char)(magic >> 8);
    return file;
}

TEST(PeMachine, ReadsTheFileHeadersMachine)
{
    struct Row {
        const char *name;
        std::vector<unsigned char> file;
        uint32_t machine;
    };
    std::vector<Row> rows = {
        {"x86", peHeader(0x14C), 0x14C},
        {"x64", peHeader(0x8664, 0x20B), 0x8664},
        {"ARM64", peHeader(0xAA64, 0x20B), 0xAA64},
        {"ARM32 (Thumb-2)", peHeader(0x1C4), 0x1C4},
        {"signature right after the DOS header", peHeader(0x8664, 0x20B, 0x40), 0x8664},
        {"empty", {}, PE_MACHINE_UNREADABLE},
        {"only MZ", {'M', 'Z'}, PE_MACHINE_UNREADABLE},
        {"a text file", std::vector<unsigned char>(200, 'x'), PE_MACHINE_UNREADABLE},
    };
    std::vector<unsigned char> noMz = peHeader(0x14C);
    noMz[0] = 'Z';
    rows.push_back({"no MZ", noMz, PE_MACHINE_UNREADABLE});
    std::vector<unsigned char> noPe = peHeader(0x14C);
    noPe[0x81] = 'X';
    rows.push_back({"no PE signature", noPe, PE_MACHINE_UNREADABLE});
    std::vector<unsigned char> cut = peHeader(0x14C);
    cut.pop_back();
    rows.push_back({"cut inside the magic", cut, PE_MACHINE_UNREADABLE});
    std::vector<unsigned char> far = peHeader(0x8664, 0x20B);
    far[0x3C] = 0xF0;
    far[0x3F] = 0xFF;
    rows.push_back({"signature far beyond the data", far, PE_MACHINE_UNREADABLE});
    // Headers past the bytes read, as in a file with a large stub.
    std::vector<unsigned char> late = peHeader(0x8664, 0x20B, 4096);
    late.resize(4096);
    rows.push_back({"headers past the bytes read", late, PE_MACHINE_UNREADABLE});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // An exact-size heap copy, so a read past it is seen by the sanitizer.
        std::vector<unsigned char> copy(row.file);
        EXPECT_EQ(peMachine(copy.data(), copy.size()), row.machine);
    }
}

TEST(JavaArchitecture, TheItemsWordsAndWhatFitsThem)
{
    const struct {
        const char *text;
        JavaArchitecture architecture;
    } words[] = {
        {"32", JAVA_ARCHITECTURE_X86},      {"64", JAVA_ARCHITECTURE_X64},
        {" 64", JAVA_ARCHITECTURE_X64},     {"+32", JAVA_ARCHITECTURE_X86},
        {"x86", JAVA_ARCHITECTURE_X86},     {"X64", JAVA_ARCHITECTURE_X64},
        {"arm64", JAVA_ARCHITECTURE_ARM64}, {"ARM64", JAVA_ARCHITECTURE_ARM64},
        {"", JAVA_ARCHITECTURE_ANY},        {"86", JAVA_ARCHITECTURE_ANY},
        {"arm", JAVA_ARCHITECTURE_ANY},     {"arm64 ", JAVA_ARCHITECTURE_ANY},
        {"aarch64", JAVA_ARCHITECTURE_ANY}, {"x86_64", JAVA_ARCHITECTURE_ANY},
    };
    for (const auto &row : words) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(javaArchitectureOf(row.text), row.architecture);
    }
    const uint32_t machines[] = {PE_MACHINE_X86, PE_MACHINE_X64, PE_MACHINE_ARM64, 0x1C4,
                                 PE_MACHINE_UNREADABLE};
    const JavaArchitecture wanted[] = {JAVA_ARCHITECTURE_X86, JAVA_ARCHITECTURE_X64,
                                       JAVA_ARCHITECTURE_ARM64};
    for (uint32_t machine : machines) {
        SCOPED_TRACE(machine);
        EXPECT_TRUE(machineFits(machine, JAVA_ARCHITECTURE_ANY));
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(machineFits(machine, wanted[i]), machine == machines[i]) << i;
    }
}

TEST(ReleaseFileOf, TheHomeAboveBin)
{
    struct Row {
        const char *javaPath;
        bool ok;
        const char *release;
    };
    const std::vector<Row> rows = {
        {"c:\\jdk-17\\bin\\java.exe", true, "c:\\jdk-17\\release"},
        {"c:\\bin\\java.exe", true, "c:\\release"},
        {"\\\\server\\share\\jre\\bin\\java.exe", true, "\\\\server\\share\\jre\\release"},
        {"bin\\java.exe", false, nullptr},
        {"java.exe", false, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.javaPath);
        char out[64];
        ASSERT_EQ(releaseFileOf(row.javaPath, out, sizeof out), row.ok);
        if (row.ok) {
            EXPECT_STREQ(out, row.release);
        }
    }
    const std::string release = "c:\\j\\release";
    GuardedBuffer exact(release.size() + 1), short_(release.size());
    EXPECT_TRUE(releaseFileOf("c:\\j\\bin\\java.exe", exact.data(), exact.capacity()));
    EXPECT_EQ(exact.text(), release);
    EXPECT_FALSE(releaseFileOf("c:\\j\\bin\\java.exe", short_.data(), short_.capacity()));
    EXPECT_TRUE(short_.terminated());
    EXPECT_TRUE(exact.guardIntact() && short_.guardIntact());
}

TEST(ReleaseJavaVersion, TheFirstJavaVersionLine)
{
    struct Row {
        const char *name;
        std::string text;
        bool found;
        const char *version;
    };
    const std::vector<Row> rows = {
        {"a JDK's file",
         "IMPLEMENTOR=\"Eclipse Adoptium\"\nJAVA_RUNTIME_VERSION=\"17.0.9+9\"\n"
         "JAVA_VERSION=\"17.0.9\"\nJAVA_VERSION_DATE=\"2023-10-17\"\n",
         true, "17.0.9"},
        {"CR LF", "JAVA_VERSION=\"1.8.0_392\"\r\nOS_NAME=\"Windows\"\r\n", true, "1.8.0_392"},
        {"last line without an end", "OS_ARCH=\"amd64\"\nJAVA_VERSION=\"21\"", true, "21"},
        {"the first of two", "JAVA_VERSION=\"11\"\nJAVA_VERSION=\"17\"\n", true, "11"},
        {"no such line", "JAVA_RUNTIME_VERSION=\"17.0.9+9\"\n", false, nullptr},
        {"empty file", "", false, nullptr},
        {"empty text", "JAVA_VERSION=\"\"\n", false, nullptr},
        {"not closed", "JAVA_VERSION=\"17\n", false, nullptr},
        {"text after the quote", "JAVA_VERSION=\"17\" x\n", false, nullptr},
        {"no quotes", "JAVA_VERSION=17\n", false, nullptr},
        {"blank before the key", " JAVA_VERSION=\"17\"\n", false, nullptr},
        {"blank around =", "JAVA_VERSION = \"17\"\n", false, nullptr},
        {"key in lower case", "java_version=\"17\"\n", false, nullptr},
        {"a malformed first line decides", "JAVA_VERSION=\"17\nJAVA_VERSION=\"11\"\n", false,
         nullptr},
        {"a zero byte", std::string("JAVA_VERSION=\"1\0\"\n", 18), false, nullptr},
        {"a CR inside", "JAVA_VERSION=\"1\r7\"\n", false, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        char version[32] = "unchanged";
        std::vector<char> text(row.text.begin(), row.text.end());
        ASSERT_EQ(releaseJavaVersion(text.data(), text.size(), version, sizeof version), row.found);
        if (row.found) {
            EXPECT_STREQ(version, row.version);
        }
    }
}

TEST(ReleaseJavaVersion, ExactFitAndOneByteOver)
{
    const std::string text = "JAVA_VERSION=\"17.0.9\"\n";
    GuardedBuffer exact(7), short_(6);
    EXPECT_TRUE(releaseJavaVersion(text.data(), text.size(), exact.data(), exact.capacity()));
    EXPECT_EQ(exact.text(), "17.0.9");
    EXPECT_FALSE(releaseJavaVersion(text.data(), text.size(), short_.data(), short_.capacity()));
    EXPECT_TRUE(exact.guardIntact() && short_.guardIntact());
}

} // namespace
