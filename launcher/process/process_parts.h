// Shared between the files of the process module only.
#pragma once

#include <windows.h>

#include "base/text.h"

// Appends the expanded classpath of the configuration to the command line.
// Ends the launcher when a required entry finds nothing.
void appendClasspath(TextBuilder *line);

// A copy of the single-instance name's handle for the Java process to
// inherit, or null when the item is off; the caller closes it.
HANDLE inheritableInstanceHandle();
