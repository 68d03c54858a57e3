// What a launcher build is made of, as the INI names it: the items of the
// string table, the messages, the splash files and the version information.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ini.h"
#include "resource_formats.h"

// The items and messages the launcher knows, one row each, made from the
// launcher's table (configItemRows, messageRows, CONFIG_KIND_*).
#include "config_table.h"
#include "resource_ids.h"

// The longest text a row holds: its buffer less the terminator.
inline size_t rowTextLimit(unsigned capacity)
{
    return capacity - 1;
}

// The row of an item id; nullptr for an id the table lacks.
const ConfigItemRow *itemRow(unsigned id);

// A message is loaded into a buffer of this size (terminator included); the
// version texts keep to the same limit.
enum { MESSAGE_CAPACITY = 2048, MAX_TEXT_UNITS = MESSAGE_CAPACITY - 1 };

struct KitConfig {
    StringMap texts; // items and messages, defaults filled in
    std::map<uint16_t, int> itemLines;
    std::map<uint16_t, int> writtenItems; // every item key written, empty or not
    int launcherLine = 0;                 // of [launcher]; 0 without one
    bool hasSplash = false;
    std::vector<Problem> warnings;    // the build goes on
    std::string bitmapPath, iconPath; // resolved; empty when not given
    int bitmapLine = 0, iconLine = 0;
    bool hasVersion = false;
    VersionInfo version{};
    // With a [manifest] section the base's manifest is replaced (or removed
    // when nothing is asked for); without one it is kept.
    bool hasManifest = false;
    ManifestOptions manifest;
    // [launcher] jar: the application's jar, appended after the image;
    // empty keeps the base's jar, if it holds one.
    std::string jarPath;
    int jarLine = 0;
    // [launcher] console: the kind of launcher asked for, -1 when not said.
    int console = -1;
    int consoleLine = 0;
};

// The console key of an INI text, without checking anything else: -1 when
// absent, else 0 or 1. The command line picks its default base by it.
int consoleWanted(const std::string &iniText);

// Checks the document and fills config; baseDir is where relative splash
// paths start. Every problem is added.
void configFromIni(const IniDocument &doc, const std::string &baseDir, KitConfig &config,
                   std::vector<Problem> &problems);

// The INI that configFromIni reads back into the same items, messages and
// version information. Keys whose value holds a line break become comments
// and are listed in unwritable.
std::string iniFromResources(const StringMap &texts, const VersionInfo *version,
                             const std::string &splashNote, std::vector<std::string> &unwritable);

// The [manifest] section that reads back into options; empty when they ask
// for nothing.
std::string iniFromManifest(const ManifestOptions &options);
