// How a failure reaches the user: a message box, or, in the console build,
// text on standard error. A configured web page can be offered with it.
#pragma once

#include <windows.h>

// The one place that tells the two builds apart: the console build (for
// command-line applications) is compiled with STRIX_CONSOLE.
#ifdef STRIX_CONSOLE
enum { CONSOLE_BUILD = 1 };
#else
enum { CONSOLE_BUILD = 0 };
#endif

// Shows text under message 1001's title. With a web address in pageItem
// (0 for none; an item that is no http:// or https:// address counts as
// none), the question questionId follows on a line of its own with Yes and
// No, and Yes opens the page with the shell; with blankLine an empty line
// stands between them. The console build writes the text and the address
// instead.
void showNotice(const char *text, UINT pageItem, UINT questionId, bool blankLine = false);

// The question alone, after a dialog that could not ask it; nothing when
// no page is configured.
void offerPage(UINT pageItem, UINT questionId);

// Opens address in the browser when it is a web address (and does nothing
// otherwise). shell32 is loaded only then: linked in, it would be loaded,
// with all it needs, at every start.
void openWebPage(const char *address);

// Writes text to standard error, each line ended by CR LF.
void writeToStandardError(const char *text);
