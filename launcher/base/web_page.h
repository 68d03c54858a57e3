// Opening a web page in the user's browser.
#pragma once

// Opens address in the browser when it is a web address (and does nothing
// otherwise). shell32 is loaded only then: linked in, it would be loaded,
// with all it needs, at every start.
void openWebPage(const char *address);
