// Finding the Java executable to start.
#pragma once

#include "base/text.h"

enum JvmSource {
    NotFound = 0,
    OnSearchPath = 1, // "SearchPath" is taken by a Win32 macro
    Directory = 2,
    EnvironmentVariable = 3,
    Registry = 4,
};

struct JvmLocation {
    char executablePath[PATH_CAPACITY];
    JvmSource source;
    char entryText[PATH_CAPACITY];
};

JvmSource findJvm(JvmLocation *location);
