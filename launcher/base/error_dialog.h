// Dialog 101: what the application wrote to its standard error.
#pragma once

// Shows the whole text of the standard-error file, read by its path, and
// returns when the user closes the dialog; the console build writes the
// text to standard error instead.
void showErrorLog(const char *logPath);
