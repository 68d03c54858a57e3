// Shared between the files of the Java-runtime search only.
#pragma once

#include "files/paths.h"
#include "frame/text.h"

// The values of item javaArchitecture that restrict the search; any other
// accepts both.
enum { JAVA_ARCHITECTURE_32 = 32, JAVA_ARCHITECTURE_64 = 64 };

// Both texts exactly as configured; empty means unbounded. modern: item
// modernJava is on, so version runs and bounds follow the modern rules.
// architecture: item javaArchitecture as read.
struct VersionBounds {
    char minimum[PATH_CAPACITY];
    char maximum[PATH_CAPACITY];
    bool modern;
    int architecture;
};

// path (PATH_CAPACITY bytes) becomes home followed by \bin\java.exe. False
// when that does not fit.
bool javaExeOfHome(char *path, const char *home);

// Resolves path in place and tells whether it names a runtime within the
// bounds; on true, path holds the executable to start.
bool verifyJvmCandidate(char *path, const VersionBounds &bounds);

// Runs java.exe -version and extracts the version text.
bool runJavaVersion(const char *javaPath, bool modern, char *version, size_t cap);

// The two rules read different versions from one output, so each keeps its
// own entries.
bool lookupCachedVersion(const char *javaPath, const FileTime &lastWrite, bool modern,
                         char *version, size_t cap);
void storeCachedVersion(const char *javaPath, const FileTime &lastWrite, bool modern,
                        const char *version);

// The Y entry: the JavaSoft keys of Java 1.x.
bool discoverRegisteredJvm(char *path, const VersionBounds &bounds);
// The V entry: the keys of Java 9 and later and of the vendors' installers.
bool discoverInstalledJvm(char *path, const VersionBounds &bounds);
