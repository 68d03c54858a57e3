// The rules of jvm/home_rules.h.
#include "jvm/home_rules.h"

#include "base/config_text.h"
#include "base/text.h"
#include "files/path_rules.h"
#include "files/pe_layout.h"
#include "files/pe_rules.h"

#include <string.h>

// ASCII letters compared without their case.
static bool equalsIgnoringCase(const char *text, const char *word)
{
    for (;; text++, word++) {
        char a = *text >= 'A' && *text <= 'Z' ? (char)(*text - 'A' + 'a') : *text;
        if (a != *word)
            return false;
        if (!a)
            return true;
    }
}

JavaArchitecture javaArchitectureOf(const char *text)
{
    switch (parseNumber(text)) {
    case 32:
        return JAVA_ARCHITECTURE_X86;
    case 64:
        return JAVA_ARCHITECTURE_X64;
    }
    static const struct {
        const char *word;
        JavaArchitecture architecture;
    } words[] = {
        {"x86", JAVA_ARCHITECTURE_X86},
        {"x64", JAVA_ARCHITECTURE_X64},
        {"arm64", JAVA_ARCHITECTURE_ARM64},
    };
    for (const auto &w : words)
        if (equalsIgnoringCase(text, w.word))
            return w.architecture;
    return JAVA_ARCHITECTURE_ANY;
}

uint32_t peMachine(const unsigned char *data, size_t length)
{
    enum { FILE_HEADER_SIZE = 20 };
    PeHeaders headers;
    if (!findPeHeaders(data, length, &headers))
        return PE_MACHINE_UNREADABLE;
    // The file header, which findPeHeaders has seen whole, ends where the
    // optional header begins; the machine is its first field.
    return peRead16(data + headers.optional - FILE_HEADER_SIZE);
}

bool machineFits(uint32_t machine, JavaArchitecture wanted)
{
    switch (wanted) {
    case JAVA_ARCHITECTURE_X86:
        return machine == PE_MACHINE_X86;
    case JAVA_ARCHITECTURE_X64:
        return machine == PE_MACHINE_X64;
    case JAVA_ARCHITECTURE_ARM64:
        return machine == PE_MACHINE_ARM64;
    default:
        return true;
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
