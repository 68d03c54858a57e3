// Version bounds (items 126 and 127) the launcher would misread, which the
// kit refuses when it builds: a bound that is no dotted version, a bound of
// Java 2 or later compared as text (so "17" would refuse 17.0.2 and admit
// 9.0.4), and bounds that no version passes. Each is judged by the
// launcher's own comparisons. Free of Win32.
#pragma once

enum BoundsFault {
    BOUNDS_FINE = 0,
    BOUNDS_BAD_VERSION,   // not dotted numbers: 1.4, 1.4.1_02, 17
    BOUNDS_NEEDS_MODERN,  // the text rule would misread it
    BOUNDS_MIN_ABOVE_MAX, // no version passes both
};

// Digits separated by single dots or underscores, starting and ending with
// a digit.
bool isJavaVersionText(const char *text);

// The first number of a version: 17 of 17.0.2, 1 of 1.8.
unsigned long firstVersionNumber(const char *text);

// Either bound may be empty (no bound). modern: item modernJava is on, so
// the numeric rule compares them.
BoundsFault boundsFault(const char *minimum, const char *maximum, bool modern);
