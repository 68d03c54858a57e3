// Finding the Java executable to start.
#pragma once

#include "base/text.h"

enum JvmSource {
    JVM_NOT_FOUND = 0,
    JVM_ON_SEARCH_PATH = 1,
    JVM_IN_DIRECTORY = 2,
    JVM_FROM_VARIABLE = 3,
    JVM_REGISTERED = 4,
};

struct JvmLocation {
    char executablePath[PATH_CAPACITY];
    JvmSource source;
    char entryText[PATH_CAPACITY];
};

JvmSource findJvm(JvmLocation *location);
