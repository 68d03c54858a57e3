// The rules of jvm/home_rules.h.
#include "jvm/home_rules.h"

#include "base/text.h"
#include "files/path_rules.h"
#include "files/pe_layout.h"
#include "files/pe_rules.h"

#include <string.h>

PeArchitecture peArchitecture(const unsigned char *data, size_t length)
{
    PeHeaders headers;
    if (!findPeHeaders(data, length, &headers))
        return PeUnknown;
    switch (headers.magic) {
    case PE_OPTIONAL_MAGIC_PE32:
        return Pe32;
    case PE_OPTIONAL_MAGIC_PE32_PLUS:
        return Pe64;
    default:
        return PeUnknown;
    }
}

bool javawPathOf(char *path, size_t cap)
{
    static const char extension[] = ".exe", swapped[] = "w.exe";
    const size_t extensionLength = sizeof extension - 1;
    size_t length = strnlen(path, cap);
    if (length < extensionLength || length + (sizeof swapped - sizeof extension) >= cap)
        return false;
    copyText(path + length - extensionLength, cap - (length - extensionLength), swapped);
    return true;
}

bool releaseFileOf(const char *javaPath, char *out, size_t cap)
{
    size_t bin = directoryPartLength(javaPath);
    if (bin < 2)
        return false;
    // The home is what stands before the last folder of the program's path.
    size_t home = 0;
    for (size_t i = 0; i + 1 < bin; i++)
        if (javaPath[i] == '\\')
            home = i + 1;
    if (home == 0)
        return false;
    return copyTextN(out, cap, javaPath, home) && appendText(out, cap, "release");
}

bool releaseJavaVersion(const char *text, size_t length, char *version, size_t cap)
{
    static const char key[] = "JAVA_VERSION=\"";
    const size_t keyLength = sizeof key - 1;
    size_t start = 0;
    while (start < length) {
        const char *newline = findCharN(text + start, length - start, '\n');
        size_t end = newline ? (size_t)(newline - text) : length;
        if (end > start && text[end - 1] == '\r')
            end--;
        if (end - start > keyLength && memcmp(text + start, key, keyLength) == 0) {
            const char *value = text + start + keyLength;
            size_t n = end - start - keyLength;
            const char *close = findCharN(value, n, '"');
            // The key is read once: a malformed first line is not passed over
            // for a later one that the runtime itself would not read.
            return close && close == value + n - 1 && n > 1 && !findCharN(value, n, 0) &&
                   !findCharN(value, n, '\r') && copyTextN(version, cap, value, n - 1);
        }
        start = (newline ? (size_t)(newline - text) : length) + 1;
    }
    return false;
}
