// How a failure reaches the user: a message box, or, in the console build,
// text on standard error. A configured web page can be offered with it.
#pragma once

#include <windows.h>

// Shows text under message 1001's title. With a web address in pageItem
// (0 for none; an item that is no http:// or https:// address, or one too
// long to read whole, counts as none), the question questionId follows on a
// line of its own with Yes and No, and Yes opens the page with the shell;
// with blankLine an empty line stands between them. The console build
// writes the text and the address instead.
void showNotice(const char *text, UINT pageItem, UINT questionId, bool blankLine = false);

// The question alone, after a dialog that could not ask it; nothing when
// no page is configured.
void offerPage(UINT pageItem, UINT questionId);
