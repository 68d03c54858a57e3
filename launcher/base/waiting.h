// Waits that keep the launcher's windows answering. While the launcher waits
// it dispatches the messages of its own thread (paints, hit tests, probes
// sent by other programs), but nothing that would start new work: a quit is
// kept for later and timer messages are dropped.
#pragma once

#include <windows.h>

// Waits for the first of count handles (none when count is 0) to be
// signalled, or for timeoutMs to pass. Returns the index of the signalled
// handle, count after the timeout, or WAIT_FAILED when the handles cannot be
// waited on (then it has still waited, without answering).
DWORD waitAnswering(const HANDLE *handles, DWORD count, DWORD timeoutMs);

// Dispatches what is queued now, under the same rules.
void answerPendingMessages();

// True when a quit was taken off the queue by one of the waits above; its
// exit code goes to *exitCode.
bool quitRequested(int *exitCode);
