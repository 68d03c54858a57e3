// Which texts the launcher hands to the shell to open as a web page. Free of
// Win32; the kit refuses any other text when it builds the launcher.
#pragma once

// True for "http://" or "https://" (in any case) followed by at least one
// character and no blank, control character or double quote: a text the
// shell opens in the browser and nothing else.
bool isWebAddress(const char *text);
