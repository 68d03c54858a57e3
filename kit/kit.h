// The two things the kit does, on bytes in memory, so tests and fuzzers run
// them without files.
#pragma once

#include <string>
#include <vector>

#include "bytes.h"
#include "ini.h"

enum KitStatus { KIT_OK, KIT_BAD_CONFIG, KIT_BAD_BASE };

struct KitBuild {
    Bytes output;
    std::vector<Problem> problems;     // KIT_BAD_CONFIG: lines of the INI
    std::vector<Problem> warnings;     // the launcher is made all the same
    std::vector<std::string> pictures; // the files read beside the INI
    std::string why;                   // KIT_BAD_BASE
};

// iniText read from a file in iniDir; base is the launcher to start from;
// outputName the output's file name, which the version information gives.
KitStatus makeLauncher(const std::string &iniText, const std::string &iniDir, const Bytes &base,
                       const std::string &outputName, KitBuild &build);

// The INI that rebuilds the launcher's configuration; unwritable lists the
// keys it could not hold.
bool showLauncher(const Bytes &exe, std::string &ini, std::vector<std::string> &unwritable,
                  std::string &why);
