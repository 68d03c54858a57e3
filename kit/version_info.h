// The version information Explorer shows in a file's properties.
#pragma once

#include <map>
#include <string>

#include "bytes.h"

struct VersionInfo {
    uint16_t parts[4];
    // The strings' language (a Windows language id; 0 neutral), in the
    // string table's name and the translation list.
    uint16_t language;
    // key (CompanyName, ...) -> value
    std::map<std::u16string, std::u16string> strings;
};
Bytes buildVersionInfo(const VersionInfo &info);
bool readVersionInfo(const Bytes &data, VersionInfo &info, std::string &why);
