// The list of temporary files that a run could not delete, one for every
// launcher on the machine, guarded by a machine-wide mutex.
#pragma once

// Records path for the next start's purge.
void recordPendingFile(const char *path);

// Deletes the recorded files and forgets those that are gone; put off to the
// next start while another launcher holds the list.
void purgePendingFiles();
