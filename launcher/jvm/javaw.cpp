// The swap of java.exe for javaw.exe beside it (item useJavaw), which
// starts without a console window.
#include "files/paths.h"
#include "jvm/home_rules.h"
#include "jvm/jvm_parts.h"

bool swapToJavaw(char *path, size_t cap)
{
    return javawPathOf(path, cap) && probeFile(path);
}
