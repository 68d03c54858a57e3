// The string table: blocks of sixteen counted UTF-16 texts, numbered by
// id / 16 + 1.
#pragma once

#include <map>
#include <string>

#include "pe_resources.h"

// id -> text (UTF-16). Empty texts are absent.
typedef std::map<uint16_t, std::u16string> StringMap;

// Replaces the whole string table (language 0) with texts.
void putStringTable(std::vector<Resource> &resources, const StringMap &texts);
// Every non-empty string of every string table block of language 0.
bool readStringTable(const std::vector<Resource> &resources, StringMap &texts, std::string &why);
