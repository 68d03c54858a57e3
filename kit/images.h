// The splash picture and the icon: BMP and .ico files as resources hold them.
#pragma once

#include <string>
#include <vector>

#include "bytes.h"

// A splash larger than this on a side is larger than most screens.
enum { MAX_SPLASH_SIDE = 4096 };

// A BMP file checked and turned into the packed bitmap a resource holds:
// a 40-byte header, then the pixels bottom-up.
bool bitmapFromFile(const Bytes &file, Bytes &packed, int &width, int &height, std::string &why,
                    std::string *hint = nullptr);
// The size a packed bitmap resource declares.
bool packedBitmapSize(const Bytes &packed, int &width, int &height);

// An .ico file checked and split into a group (entries numbered 1..n) and
// its images.
bool iconFromFile(const Bytes &file, Bytes &group, std::vector<Bytes> &images, std::string &why);
