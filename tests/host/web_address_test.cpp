// The addresses the launcher hands to the shell: web pages only.
#include <gtest/gtest.h>

#include "base/web_address.h"

// Checks the verdict of isWebAddress on a table of texts: http or https in either case, then ://
// and something after it, passes, while other schemes, spaces, quotes and control characters fail.
TEST(WebAddressTest, OnlyHttpAndHttpsPagesPass)
{
    // The 0x1A row guards the way case is folded: 0x1A | 0x20 is 0x3A, the colon, so setting that
    // bit across the whole prefix would let it pass.
    const struct {
        int line;
        const char *text;
        bool web;
    } cases[] = {
        {__LINE__, "https://example.org/help", true},
        {__LINE__, "http://example.org", true},
        {__LINE__, "HTTPS://Example.org/Help?a=1&b=%20", true},
        {__LINE__, "https://", false},
        {__LINE__, "http:/example.org", false},
        {__LINE__, "file:///c:/windows/system32/calc.exe", false},
        {__LINE__, "c:\\windows\\system32\\calc.exe", false},
        {__LINE__, "mailto:help@example.org", false},
        {__LINE__, " https://example.org", false},
        {__LINE__, "https://example.org/a b", false},
        {__LINE__, "https://example.org/\"x", false},
        {__LINE__, "https://example.org/\tx", false},
        {__LINE__, "https://example.org/\x7f", false},
        // A control character where the colon stands is no colon.
        {__LINE__, "http\x1a//example.org", false},
        {__LINE__, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(isWebAddress(c.text), c.web) << c.text;
    }
}
