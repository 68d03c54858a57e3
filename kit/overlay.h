// The data a launcher carries after its image: the application's jar, which
// Java reads as an archive from the end of the file, and a signature, which
// signing tools append behind everything else. Pure byte work.
#pragma once

#include <string>

#include "bytes.h"

struct Overlay {
    size_t imageEnd;
    // Where the certificate table starts, or the file's size when unsigned.
    size_t dataEnd;
    bool isSigned;
    bool hasJar;
    size_t jarRecord; // the jar's end record, a file offset
};

// Finds what follows the image of a PE file; false (with why) when the file
// holds an archive that does not start at the image's end, which the kit
// cannot have written and would lose.
bool readOverlay(const Bytes &file, Overlay &out, std::string &why);

// The jar as it was appended: its comment cut back to end where the data
// ends, should it have been stretched over a signature.
Bytes jarOfOverlay(const Bytes &file, const Overlay &overlay);

// Checks that data is a zip archive on its own (its end record at its very
// end); false with why otherwise.
bool checkJar(const Bytes &data, std::string &why);

// Appends jar to an executable that holds nothing after its image. The
// jar's comment grows by the zero bytes that bring the file to a multiple
// of 8, so a signing tool appends its table without padding and the
// archive's data meets the signature. Sets the PE checksum again.
void appendJar(Bytes &exe, const Bytes &jar);

// Stretches the comment of the jar in exe over extra more bytes, which a
// signature will occupy. False (with why) when there is no jar or the
// comment would grow past its limit.
bool stretchJarComment(Bytes &exe, size_t extra, std::string &why);

// The PE checksum, computed again over the whole file.
void refreshChecksum(Bytes &exe);
