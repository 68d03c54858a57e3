// Shared between the files of the process module only.
#pragma once

#include "base/text.h"

// Appends the expanded classpath of the configuration to the command line.
// Ends the launcher when a required entry finds nothing.
void appendClasspath(TextBuilder *line);
