// What a runtime's own files tell without running it: the architecture in
// the header of java.exe and the version in the home's release file. Free
// of Win32.
#pragma once

#include "files/pe_rules.h"

#include <stddef.h>
#include <stdint.h>

// What a caller reads of java.exe's start to learn its architecture.
enum { PE_HEADER_READ = PE_HEAD_READ_SIZE };

// What item javaArchitecture asks for.
enum JavaArchitecture {
    JAVA_ARCHITECTURE_ANY, // no item, or a text that names none below
    JAVA_ARCHITECTURE_X86,
    JAVA_ARCHITECTURE_X64,
    JAVA_ARCHITECTURE_ARM64,
};

// The machine fields of the file header that the item tells apart.
enum {
    PE_MACHINE_UNREADABLE = 0, // no PE header within the bytes read
    PE_MACHINE_X86 = 0x14C,
    PE_MACHINE_X64 = 0x8664,
    PE_MACHINE_ARM64 = 0xAA64,
};

// The item's text: the number 32 or 64 as the launcher always read it
// (leading blanks, a sign, text after the digits), or, in any case,
// x86, x64 or arm64 alone. Anything else asks for no architecture.
JavaArchitecture javaArchitectureOf(const char *text);

// The file header's machine field, from the first length bytes of a file:
// the MZ stub, its pointer to the PE signature, then the file header and
// the optional header's magic. PE_MACHINE_UNREADABLE when they are short,
// out of range or missing.
uint32_t peMachine(const unsigned char *data, size_t length);

// Whether a runtime of machine is what wanted asks for; any machine fits
// no item, and an unreadable or other machine fits no item's value.
bool machineFits(uint32_t machine, JavaArchitecture wanted);

// path (cap bytes), a java.exe, becomes the javaw.exe beside it: the
// name's last four bytes (".exe") become "w.exe". False, with path as it
// was, when path is shorter than that or the result does not fit.
bool javawPathOf(char *path, size_t cap);

// The release file of the home above the bin folder of javaPath:
// C:\jdk\bin\java.exe gives C:\jdk\release. False when javaPath has no two
// folders or the result does not fit in cap.
bool releaseFileOf(const char *javaPath, char *out, size_t cap);

// The text of the first line JAVA_VERSION="<text>" of a release file: the
// line starts with the key, the closing quote ends it (before CR LF, LF or
// the end). False when the first line with the key holds no such text, an
// empty one, one with a CR or a zero byte, or one that does not fit in cap.
bool releaseJavaVersion(const char *text, size_t length, char *version, size_t cap);
