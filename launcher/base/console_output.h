// Text for the user on the console, for the console build.
#pragma once

// Writes text to standard error, each line ended by CR LF; nothing when
// there is no standard error.
void writeToStandardError(const char *text);
