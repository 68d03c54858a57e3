// The reading of the DPI declaration from the launcher's own manifest, a
// resource anyone who edits the file may have rewritten. Checked against
// a direct reading of the same rule with the standard library's searches,
// and against the same text at the start of a larger block: what lies
// after the given length must never count.
#include "splash/scale_rules.h"

#include "fuzz_support.h"

namespace
{

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trimmedLower(const std::string &text)
{
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        first++;
    while (last > first && blank(text[last - 1]))
        last--;
    std::string out = text.substr(first, last - first);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return out;
}

// The first element of that name (a prefix allowed): its text up to the
// next '<'. Absent, empty-tagged (<x/>) or unclosed: false.
bool firstElement(const std::string &x, const std::string &tag, std::string *text)
{
    for (size_t i = x.find(tag, 1); i != std::string::npos; i = x.find(tag, i + 1)) {
        if (x[i - 1] != '<' && x[i - 1] != ':')
            continue;
        if (i + tag.size() >= x.size())
            return false;
        char after = x[i + tag.size()];
        if (after != '>' && !blank(after))
            continue;
        size_t close = x.find('>', i + tag.size());
        if (close == std::string::npos || x[close - 1] == '/')
            return false;
        size_t end = x.find('<', close + 1);
        if (end == std::string::npos)
            return false;
        *text = x.substr(close + 1, end - close - 1);
        return true;
    }
    return false;
}

SplashDpiDeclaration directReading(const std::string &x)
{
    std::string text;
    if (firstElement(x, "dpiAwareness", &text)) {
        size_t start = 0;
        for (;;) {
            size_t comma = text.find(',', start);
            std::string entry = trimmedLower(text.substr(start, comma - start));
            if (entry == "permonitorv2" || entry == "permonitor")
                return SPLASH_DPI_PER_MONITOR;
            if (entry == "system")
                return SPLASH_DPI_SYSTEM;
            if (entry == "unaware" || comma == std::string::npos)
                return SPLASH_DPI_UNDECLARED;
            start = comma + 1;
        }
    }
    if (!firstElement(x, "dpiAware", &text))
        return SPLASH_DPI_UNDECLARED;
    std::string word = trimmedLower(text);
    if (word == "true")
        return SPLASH_DPI_SYSTEM;
    if (word == "true/pm" || word == "per monitor")
        return SPLASH_DPI_PER_MONITOR;
    return SPLASH_DPI_UNDECLARED;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // Exactly sized, so a read past the end is caught.
    std::unique_ptr<char[]> exact(new char[size ? size : 1]);
    if (size)
        memcpy(exact.get(), data, size);
    SplashDpiDeclaration declared = splashDpiDeclarationOf(exact.get(), size);
    FUZZ_CHECK(declared == directReading(text));

    // The same bytes followed by a declaration that would decide if it
    // were read.
    const std::string more = text + "<dpiAwareness>system</dpiAwareness><dpiAware>true</dpiAware>";
    FUZZ_CHECK(splashDpiDeclarationOf(more.data(), size) == declared);
    return 0;
}
