// The hand-over store of item forwardSecondStarts: a folder private to the
// user in which each second start of an application leaves its arguments
// and current directory, for the running application's Java library to
// take. Files only, no sockets; see process/handover_rules.h for the layout.
#pragma once

#include <stddef.h>

// The store's folder of this application (the singleInstance name and the
// launcher's own path: two programs that share a name never share a
// store), made private to the user when missing. False when it cannot be
// had or is not this user's own: the start then goes on without a store.
bool openHandoverStore(char *folder, size_t cap);

// A first start: removes what an earlier application left, every file
// older than this launcher's own start. A later second start's record is
// newer and stays.
void clearStaleHandovers(const char *folder);

enum HandoverResult {
    HANDOVER_STORED,
    HANDOVER_NOT_STORED,      // no room, no file: the caller falls back
    HANDOVER_WRONG_ARGUMENTS, // a malformed -J argument, as on a first start
};

// A second start: writes the user's arguments (after -J routing, when that
// is on) and the current directory as one record, whole or not at all.
// argumentTail is launcherArgumentTail's.
HandoverResult storeSecondStart(const char *folder, const char *argumentTail);

// True when the application listens: the store holds the user's own mark of
// a listener whose process still runs and is the process marked (same id
// and creation time). A mark of a process that ended, or of another program
// that took its id, counts as none.
bool handoverListened(const char *folder);
