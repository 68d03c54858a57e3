// How an executable holds an archive after its image, free of Win32: the
// launcher checks its own file with these rules and the kit writes files
// that pass them. A zip reader finds an archive by its end record, so a jar
// appended to the image is a classpath archive as it stands.
#pragma once

#include "files/pe_rules.h"

#include <stddef.h>
#include <stdint.h>

enum {
    ZIP_END_RECORD_SIZE = 22,
    ZIP_COMMENT_LENGTH_OFFSET = 20,
    ZIP_MAX_COMMENT = 65535,
    // A reader looks no further back from the end than this.
    ZIP_END_SEARCH_SPAN = ZIP_END_RECORD_SIZE + ZIP_MAX_COMMENT,
};

// Where a PE file's parts lie, from its first bytes: the end of the
// image's raw data (the furthest section end) and the attribute
// certificate table that a signature adds (0, 0 when there is none).
struct PeLayout {
    uint32_t imageEnd;
    uint32_t certificateStart;
    uint32_t certificateSize;
};

// False when head (length bytes from the file's start) does not hold a
// PE file's headers and section table.
bool readPeLayout(const unsigned char *head, size_t length, PeLayout *out);

// Searches tail, the last length bytes of a file, for the zip end record a
// reader would take, at or after floor (an index into tail): the last one
// whose record ends by dataEnd and whose comment ends between dataEnd and
// the file's end. dataEnd is where the archive's data must reach: the
// certificate table's start when the file is signed (the comment may be
// stretched over the signature, or stop before it), else the file's end.
// Sets *recordAt (an index into tail); false when there is none.
bool findZipEndRecord(const unsigned char *tail, size_t length, size_t floor, size_t dataEnd,
                      size_t *recordAt);

uint16_t zipCommentLength(const unsigned char *record);
