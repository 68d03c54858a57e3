// What `strix-kit init` writes: a commented starter INI for today's Java,
// and a plain splash bitmap and icon of the kit's own making, so that init
// and build give a launcher that runs.
#pragma once

#include <string>

#include "bytes.h"

struct StarterOptions {
    std::string name = "MyApp";
    std::string mainClass; // empty: one made from the name
    std::string minJava = "17";
    // The application's jar beside the INI, by its file name; empty: none.
    std::string jar;
};

// The names the INI gives its pictures, beside it.
extern const char *const starterBitmapName;
extern const char *const starterIconName;

// The INI text; false with why when an option cannot be written into it.
bool starterIni(const StarterOptions &options, std::string &ini, std::string &why);
// A 24-bit bottom-up BMP file.
Bytes starterSplash();
// An .ico file with 16, 32 and 48 pixel images.
Bytes starterIcon();
