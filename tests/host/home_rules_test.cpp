// What a runtime's files tell without running it: its architecture, its release file.
#include "jvm/home_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A file start as linkers write it: the DOS stub pointing at the PE
// signature, the file header, then the optional header's magic.
std::vector<unsigned char> peHeader(unsigned magic, unsigned long signatureAt = 0x80)
{
    std::vector<unsigned char> file(signatureAt + 24 + 2, 0);
    file[0] = 'M';
    file[1] = 'Z';
    for (int i = 0; i < 4; i++)
        file[0x3C + i] = (unsigned char)(signatureAt >> (8 * i));
    file[signatureAt] = 'P';
    file[signatureAt + 1] = 'E';
    file[signatureAt + 24] = (unsigned char)magic;
    file[signatureAt + 25] = (unsigned char)(magic >> 8);
    return file;
}

TEST(PeArchitecture, ReadsTheOptionalHeaderMagic)
{
    struct Row {
        const char *name;
        std::vector<unsigned char> file;
        PeArchitecture architecture;
    };
    std::vector<Row> rows = {
        {"PE32", peHeader(0x10B), Pe32},
        {"PE32+", peHeader(0x20B), Pe64},
        {"signature right after the DOS header", peHeader(0x20B, 0x40), Pe64},
        {"ROM image magic", peHeader(0x107), PeUnknown},
        {"no magic", peHeader(0), PeUnknown},
        {"empty", {}, PeUnknown},
        {"only MZ", {'M', 'Z'}, PeUnknown},
        {"a text file", std::vector<unsigned char>(200, 'x'), PeUnknown},
    };
    std::vector<unsigned char> noMz = peHeader(0x10B);
    noMz[0] = 'Z';
    rows.push_back({"no MZ", noMz, PeUnknown});
    std::vector<unsigned char> noPe = peHeader(0x10B);
    noPe[0x81] = 'X';
    rows.push_back({"no PE signature", noPe, PeUnknown});
    std::vector<unsigned char> cut = peHeader(0x10B);
    cut.pop_back();
    rows.push_back({"cut inside the magic", cut, PeUnknown});
    std::vector<unsigned char> far = peHeader(0x10B);
    far[0x3C] = 0xF0;
    far[0x3F] = 0xFF;
    rows.push_back({"signature far beyond the data", far, PeUnknown});
    std::vector<unsigned char> inStub = peHeader(0x10B);
    inStub[0x3C] = 0x3C;
    rows.push_back({"signature pointing into the stub", inStub, PeUnknown});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // An exact-size heap copy, so a read past it is seen by the sanitizer.
        std::vector<unsigned char> copy(row.file);
        EXPECT_EQ(peArchitecture(copy.data(), copy.size()), row.architecture);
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
