// The one place that tells the two builds apart: the console build (for
// command-line applications) is compiled with STRIX_CONSOLE.
#pragma once

#ifdef STRIX_CONSOLE
enum { CONSOLE_BUILD = 1 };
#else
enum { CONSOLE_BUILD = 0 };
#endif
