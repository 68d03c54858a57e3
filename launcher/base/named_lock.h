// Named locks that launchers take around what they share: the machine's
// list of pending files, the single-instance record, the hand-over store.
// Each is held for a few calls only; one held longer belongs to a program
// that took the name, and is passed by.
#pragma once

#include <windows.h>

// The longest a launcher waits for a lock another launcher holds.
extern const DWORD NAMED_LOCK_WAIT_MS;

// Creates the lock, or opens it when it exists; null when neither can be
// done. access is a security descriptor in SDDL for a lock made here, or
// null for the default. When the lock exists already and grants less, it is
// opened for taking and releasing only.
HANDLE openNamedLock(const char *name, const char *access);

// Waits for an opened lock. Returns it held (also when its last owner ended
// without releasing it), or closes it and returns null; then *busy (when
// not null) tells whether another holder kept it all the while. A null lock
// gives null.
HANDLE holdNamedLock(HANDLE lock, bool *busy);

// Both above with the default access.
HANDLE takeNamedLock(const char *name, bool *busy);

// Releases and closes a held lock; nothing for null.
void releaseNamedLock(HANDLE lock);
