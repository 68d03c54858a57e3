// Reading a PE file's resources and writing a copy of the file with a new
// resource section. Pure byte work; nothing here asks the operating system.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "bytes.h"

enum {
    RT_ICON_ID = 3,
    RT_BITMAP_ID = 2,
    RT_DIALOG_ID = 5,
    RT_STRING_ID = 6,
    RT_GROUP_ICON_ID = 14,
    RT_VERSION_ID = 16,
    RT_MANIFEST_ID = 24,
};

// Where the header fields are, in bytes from the start of their header.
enum {
    DOS_PE_OFFSET = 0x3C, // of the "PE\0\0" signature
    PE_SIGNATURE_SIZE = 4,
    COFF_SECTION_COUNT = 2,
    COFF_SYMBOL_TABLE = 8,
    COFF_SYMBOL_COUNT = 12,
    COFF_OPTIONAL_SIZE = 16,
    COFF_HEADER_SIZE = 20,
    OPT_MAGIC = 0,
    OPT_INITIALIZED_DATA_SIZE = 8,
    OPT_SECTION_ALIGNMENT = 32,
    OPT_FILE_ALIGNMENT = 36,
    OPT_IMAGE_SIZE = 56,
    OPT_HEADERS_SIZE = 60,
    OPT_CHECKSUM = 64,
    OPT_FIXED_SIZE_PE32 = 96, // up to and including the directory count
    OPT_FIXED_SIZE_PE32_PLUS = 112,
    OPT_MAGIC_PE32 = 0x10B,
    OPT_MAGIC_PE32_PLUS = 0x20B,
    DATA_DIRECTORY_SIZE = 8,
    SECTION_HEADER_SIZE = 40,
    SEC_VIRTUAL_SIZE = 8,
    SEC_VIRTUAL_ADDRESS = 12,
    SEC_RAW_SIZE = 16,
    SEC_RAW_POINTER = 20,
    SEC_CHARACTERISTICS = 36,
};

// A resource type or name: a number, or a text when name is not empty.
struct ResName {
    uint16_t id;
    std::u16string name;
};

struct Resource {
    ResName type;
    ResName name;
    uint16_t language;
    uint32_t codePage;
    Bytes data;
};

bool sameName(const ResName &a, const ResName &b);
ResName resId(uint16_t id);
ResName resText(const char *ascii);
std::string describeName(const ResName &name);

struct PeFile {
    Bytes bytes;
    uint32_t peOffset;
    uint32_t optionalOffset;
    bool plus; // PE32+
    uint32_t sectionTable;
    uint16_t sectionCount;
    uint32_t directoryOffset; // of the data directories
    uint32_t directoryCount;
    int resourceSection; // index, -1 when there is none
};

// Checks the headers and the resource tree; on failure why is set.
bool readPe(const Bytes &bytes, PeFile &pe, std::vector<Resource> &resources, std::string &why);

// The resource section's content for a section at rva: directories sorted
// as the loader's search expects (names, then numbers, ascending).
Bytes buildResourceSection(const std::vector<Resource> &resources, uint32_t rva);

// A copy of pe with its resource section rebuilt from resources; the
// sections behind it move up or down, the headers and the checksum follow.
// pe must come from readPe, whose checks the rewriting relies on.
bool rebuildPe(const PeFile &pe, const std::vector<Resource> &resources, Bytes &out,
               std::string &why);

uint32_t peChecksum(const Bytes &file, uint32_t checksumOffset);

// Finds a resource; nullptr when absent. language < 0 takes any.
const Resource *findResource(const std::vector<Resource> &resources, const ResName &type,
                             const ResName &name, int language = -1);
// Removes every resource of that type and name (any language).
void removeResources(std::vector<Resource> &resources, const ResName &type, const ResName &name);
void removeType(std::vector<Resource> &resources, uint16_t type);
