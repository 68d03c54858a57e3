// The launcher's resource formats: string table blocks, the error dialog's
// template, the version information, packed bitmaps and icon groups.
#pragma once

#include <map>
#include <string>

#include "bytes.h"
#include "pe_resources.h"

// id -> text (UTF-16). Empty texts are absent.
typedef std::map<uint16_t, std::u16string> StringMap;

// Replaces the whole string table (language 0) with texts.
void putStringTable(std::vector<Resource> &resources, const StringMap &texts);
// Every non-empty string of every string table block of language 0.
bool readStringTable(const std::vector<Resource> &resources, StringMap &texts, std::string &why);

// A dialog template's first static control with id -1: its text read or
// replaced. Everything else of the template stays byte for byte.
bool dialogStaticText(const Bytes &dialog, std::u16string &text, std::string &why);
bool setDialogStaticText(const Bytes &dialog, const std::u16string &text, Bytes &out,
                         std::string &why);

struct VersionInfo {
    uint16_t parts[4];
    // key (CompanyName, ...) -> value
    std::map<std::u16string, std::u16string> strings;
};
Bytes buildVersionInfo(const VersionInfo &info);
bool readVersionInfo(const Bytes &data, VersionInfo &info, std::string &why);

// A BMP file checked and turned into the packed bitmap a resource holds.
bool bitmapFromFile(const Bytes &file, Bytes &packed, int &width, int &height, std::string &why);
// The size a packed bitmap resource declares.
bool packedBitmapSize(const Bytes &packed, int &width, int &height);

// An .ico file checked and split into a group (entries numbered 1..n) and
// its images.
bool iconFromFile(const Bytes &file, Bytes &group, std::vector<Bytes> &images, std::string &why);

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
