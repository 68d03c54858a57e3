// The launcher's resource formats, one file each: string table blocks, the
// error dialog's template, the version information, packed bitmaps and icon
// groups, the application manifest.
#pragma once

#include "dialog.h"
#include "images.h"
#include "manifest.h"
#include "string_table.h"
#include "version_info.h"
