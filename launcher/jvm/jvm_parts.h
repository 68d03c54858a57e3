// Shared between the files of the Java-runtime search only.
#pragma once

#include "base/text.h"
#include "files/paths.h"
#include "jvm/home_rules.h"
#include "jvm/version_rules.h"

// How versions are read and compared: the text rule, or the numeric one of
// item modernJava. Chosen once per search; each part of the search asks
// the rule instead of choosing again.
struct VersionRule {
    VersionScan (*scanOutput)(const char *output, size_t length, char *version, size_t cap);
    bool (*withinBounds)(const char *version, const char *minimum, const char *maximum);
    bool (*familyWithinBounds)(const char *name, const char *minimum, const char *maximum);
    // How much of a version run's output the scan examines.
    size_t outputLimit;
    // The two rules read different versions from one output, so each keeps
    // its own cache entries.
    const char *lastWriteValue;
    const char *versionValue;
};

// The most output a rule examines, and so what a version run keeps.
enum { VERSION_OUTPUT_CAPACITY = 8192 };

extern const VersionRule textVersionRule;
extern const VersionRule numericVersionRule;

// Both texts exactly as configured; empty means unbounded.
struct VersionBounds {
    char minimum[PATH_CAPACITY];
    char maximum[PATH_CAPACITY];
    const VersionRule *rule;
    // What item javaArchitecture asks for.
    JavaArchitecture architecture;
};

// path (cap bytes) becomes home followed by \bin\java.exe. False when that
// does not fit.
bool javaExeOfHome(char *path, size_t cap, const char *home);

// Resolves path (cap bytes) in place and tells whether it names a runtime
// within the bounds; on true, path holds the executable to start.
bool verifyJvmCandidate(char *path, size_t cap, const VersionBounds &bounds);

// path (cap bytes) becomes the javaw.exe beside its java.exe; false when
// that does not fit or names no file.
bool swapToJavaw(char *path, size_t cap);

// Runs java.exe -version and extracts the version text.
bool runJavaVersion(const char *javaPath, const VersionRule &rule, char *version, size_t cap);

// The cache keeps, beside the version, the machine of java.exe's header,
// so a cached home is not taken for another architecture. An entry without
// it, as the stored layout has always been written, is a hit all the same
// with *machine PE_MACHINE_UNREADABLE: the caller reads the header, which
// starts no process, and adds the machine with storeCachedMachine.
bool lookupCachedVersion(const char *javaPath, const FileTime &lastWrite, const VersionRule &rule,
                         char *version, size_t cap, uint32_t *machine);
void storeCachedVersion(const char *javaPath, const FileTime &lastWrite, const VersionRule &rule,
                        const char *version, uint32_t machine);
void storeCachedMachine(const char *javaPath, uint32_t machine);

// The Y entry: the JavaSoft keys of Java 1.x. path holds cap bytes.
bool discoverRegisteredJvm(char *path, size_t cap, const VersionBounds &bounds);
// The V entry: the keys of Java 9 and later and of the vendors' installers.
bool discoverInstalledJvm(char *path, size_t cap, const VersionBounds &bounds);
