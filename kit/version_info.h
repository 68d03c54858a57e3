// The version information Explorer shows in a file's properties.
#pragma once

#include <map>
#include <string>

#include "bytes.h"

struct VersionInfo {
    uint16_t parts[4];
    // key (CompanyName, ...) -> value
    std::map<std::u16string, std::u16string> strings;
};
Bytes buildVersionInfo(const VersionInfo &info);
bool readVersionInfo(const Bytes &data, VersionInfo &info, std::string &why);
