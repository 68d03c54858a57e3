// Reading the standard-error file that the error dialog shows.
#pragma once

// Reads the file through a handle of its own: the launcher's handle is
// shared with Java, and moving its position would make Java's next writes
// land over the start of the log. Takes what the file holds when it is
// opened (all of it, to its end, when the size is not known). Returns a
// terminated text to free, or null.
char *readLogText(const char *path);
