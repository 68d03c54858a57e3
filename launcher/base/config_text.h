// The text rules of configuration items and messages, free of Win32.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The C atoi rule: leading white space, an optional sign, decimal digits up
// to the first other character; no digits give 0. Saturates instead of
// overflowing, so out-of-range texts still give a defined value.
int parseNumber(const char *text);

// A plain decimal number, as the kit writes one: an optional sign and one or
// more digits, nothing before or after. False for anything else (1e3, 5s,
// 0x10, " 5"), which must not be read as the number of its first digits;
// *value saturates as parseNumber does.
bool parsePlainNumber(const char *text, int *value);

// "r,g,b" packed as 0x00BBGGRR. Runs of commas count as one separator; a
// missing number reads as 0; each component keeps its low 8 bits.
uint32_t parseColor(const char *text);

// Replaces the first occurrence of name in text (capacity cap) by value.
// The value is not searched again. A result that would not fit is cut.
void substitutePlaceholder(char *text, size_t cap, const char *name, const char *value);

// The launcher's own arguments within a process command line: leading blanks
// and tabs, the program name (quoted up to the next quote, else up to the
// first blank or tab) and the blanks and tabs after it are skipped.
const char *argumentTailOf(const char *commandLine);
