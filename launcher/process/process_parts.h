// Shared between the files of the process module only.
#pragma once

#include <windows.h>

#include "base/outcome.h"
#include "base/text.h"

// Appends the expanded classpath of the configuration to the command line.
// False, with the outcome, when a required entry finds nothing or a
// variable's value cannot be used.
bool appendClasspath(TextBuilder *line, Outcome *outcome);

// A copy of the single-instance name's handle for the Java process to
// inherit, or null when the item is off; the caller closes it.
HANDLE inheritableInstanceHandle();
