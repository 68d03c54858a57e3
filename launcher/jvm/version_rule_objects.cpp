// The two ways of reading and comparing versions, as objects the search
// chooses between once (item modernJava).
#include "jvm/jvm_parts.h"
#include "jvm/modern_versions.h"
#include "jvm/version_rules.h"

// How much output each rule examines: the modern one skips lines such as
// "Picked up JAVA_TOOL_OPTIONS: ..." whose options may be long.
static const size_t VERSION_OUTPUT_LIMIT = 2048;
static const size_t MODERN_VERSION_OUTPUT_LIMIT = VERSION_OUTPUT_CAPACITY;

const VersionRule textVersionRule = {
    scanVersionOutput,    versionWithinBounds, versionFamilyWithinBounds,
    VERSION_OUTPUT_LIMIT, "LastWriteTime",     "Version",
};
const VersionRule numericVersionRule = {
    scanModernVersionOutput,     modernVersionWithinBounds, modernFamilyWithinBounds,
    MODERN_VERSION_OUTPUT_LIMIT, "ModernLastWriteTime",     "ModernVersion",
};
