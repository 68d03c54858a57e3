// Where the fields of a PE file lie: the offsets and sizes of the MZ stub,
// the file header, the optional header's data directories and the section
// table, by the names the format gives them. The one place that writes
// these numbers: every reader of a PE file's start (its own file, a
// runtime's java.exe) takes them from here. Included by the rule files
// only, not by their headers, so that the kit's own names for the same
// fields never meet these. Free of Win32.
#pragma once

enum {
    // The MZ stub.
    PE_DOS_HEADER_SIZE = 64,
    PE_DOS_NEW_HEADER_FIELD = 0x3C, // the offset of the PE signature
    PE_SIGNATURE = 0x00004550,      // "PE\0\0"
    PE_SIGNATURE_SIZE = 4,

    // The file header, after the signature.
    PE_FILE_HEADER_SIZE = 20,
    PE_FILE_MACHINE = 0,        // 16 bits
    PE_FILE_SECTION_COUNT = 2,  // 16 bits
    PE_FILE_OPTIONAL_SIZE = 16, // 16 bits

    // The optional header: its magic first, and where the count of data
    // directories stands, which differs by magic; the directories follow it.
    PE_OPTIONAL_MAGIC = 0, // 16 bits
    PE_OPTIONAL_MAGIC_SIZE = 2,
    PE_OPTIONAL_MAGIC_PE32 = 0x10B,
    PE_OPTIONAL_MAGIC_PE32_PLUS = 0x20B,
    PE_DIRECTORY_COUNT_PE32 = 92,
    PE_DIRECTORY_COUNT_PE32_PLUS = 108,
    PE_DIRECTORY_COUNT_SIZE = 4,
    PE_DIRECTORY_SIZE = 8, // a start and a size, 32 bits each
    PE_DIRECTORY_START = 0,
    PE_DIRECTORY_LENGTH = 4,
    // The attribute certificates (a signature): the one directory whose
    // start is a file offset, not an address.
    PE_DIRECTORY_SECURITY = 4,

    // The section table, right after the optional header.
    PE_SECTION_HEADER_SIZE = 40,
    PE_SECTION_RAW_SIZE = 16,    // 32 bits
    PE_SECTION_RAW_POINTER = 20, // 32 bits
};
