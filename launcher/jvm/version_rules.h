// Version texts: extraction from "-version" output, the two bound tests and
// the cache key. Free of Win32.
#pragma once

#include <stddef.h>

// A bound names a family: v is compared with each bound over the bound's own
// length, character by character. Empty bounds never reject.
bool versionWithinBounds(const char *version, const char *minimum, const char *maximum);

// The registry's filter: compared over the shorter of the two lengths, so a
// family name passes when it may hold versions within the bounds.
bool versionFamilyWithinBounds(const char *name, const char *minimum, const char *maximum);

// Byte order of names, a beginning sorting before the longer text.
int compareVersionNames(const char *a, const char *b);

enum VersionScan {
    VERSION_INCOMPLETE, // read on
    VERSION_FOUND,
    VERSION_REJECTED, // the output can never yield a version
};

// Looks at the first length bytes of a version run's output. The first line
// must be java version "<text>" ended by a carriage return; the version is the
// text between the quotes. A carriage return right after the opening quote
// is rejected.
VersionScan scanVersionOutput(const char *output, size_t length, char *version, size_t cap);

// The cache entry's key path for a resolved java.exe path. False when it
// does not fit in cap.
bool cacheKeyFor(const char *javaPath, char *out, size_t cap);
