// What a runtime's own files tell without running it: the architecture in
// the header of java.exe and the version in the home's release file. Free
// of Win32.
#pragma once

#include "files/pe_rules.h"

#include <stddef.h>

enum PeArchitecture {
    PeUnknown, // not a readable PE header
    Pe32,
    Pe64,
};

// What a caller reads of java.exe's start to learn its architecture.
enum { PE_HEADER_READ = PE_HEAD_READ_SIZE };

// Reads the optional header's magic (PE32 or PE32+) from the first length
// bytes of a file: the MZ stub, its pointer to the PE signature, then the
// file header. Anything short, out of range or of another magic is unknown.
PeArchitecture peArchitecture(const unsigned char *data, size_t length);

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
