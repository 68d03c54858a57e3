// The application manifest a launcher may carry.
#pragma once

#include <string>

#include "bytes.h"

// What an application manifest of a launcher declares. All off asks for no
// manifest at all.
enum DpiAwareness { DPI_NONE, DPI_SYSTEM, DPI_PER_MONITOR_V2 };
enum ExecutionLevel {
    LEVEL_NONE,
    LEVEL_AS_INVOKER,
    LEVEL_HIGHEST_AVAILABLE,
    LEVEL_REQUIRE_ADMINISTRATOR
};
enum { OS_WIN7 = 1, OS_WIN8 = 2, OS_WIN81 = 4, OS_WIN10 = 8 };

struct ManifestOptions {
    bool utf8 = false;
    DpiAwareness dpi = DPI_NONE;
    ExecutionLevel level = LEVEL_NONE;
    unsigned systems = 0; // OS_ bits
};

bool manifestAsksForSomething(const ManifestOptions &options);
std::string buildManifest(const ManifestOptions &options);
// Reads the declarations buildManifest writes; anything else is ignored.
bool readManifest(const Bytes &data, ManifestOptions &options, std::string &why);

// The INI words of the options, shared by the reader and show.
extern const char *const dpiWords[3];
extern const char *const levelWords[4];
struct SystemInfo {
    unsigned bit;
    const char *word;
    const char *guid;
};
extern const SystemInfo supportedSystems[4];
