// java.exe becomes the javaw.exe beside it (item useJavaw): the swap fits
// its buffer exactly or leaves the path as it was.
#include "jvm/home_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(JavawPathOf, TheNameGainsAW)
{
    const struct {
        const char *path;
        bool ok;
        const char *swapped;
    } rows[] = {
        {"c:\\jdk\\bin\\java.exe", true, "c:\\jdk\\bin\\javaw.exe"},
        {"java.exe", true, "javaw.exe"},
        {".exe", true, "w.exe"},
        {"exe", false, "exe"},
        {"", false, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        char path[64];
        strcpy(path, row.path);
        EXPECT_EQ(javawPathOf(path, sizeof path), row.ok);
        EXPECT_STREQ(path, row.swapped);
    }
}

TEST(JavawPathOf, ExactFitAndOneByteOver)
{
    const std::string java = "c:\\j\\java.exe", javaw = "c:\\j\\javaw.exe";
    GuardedBuffer exact(javaw.size() + 1), short_(javaw.size());
    memcpy(exact.data(), java.c_str(), java.size() + 1);
    memcpy(short_.data(), java.c_str(), java.size() + 1);
    EXPECT_TRUE(javawPathOf(exact.data(), exact.capacity()));
    EXPECT_EQ(exact.text(), javaw);
    EXPECT_FALSE(javawPathOf(short_.data(), short_.capacity()));
    EXPECT_EQ(short_.text(), java);
    EXPECT_TRUE(exact.guardIntact() && short_.guardIntact());
}
