// Waits that answer the launcher's own window messages meanwhile.
#include "base/waiting.h"

static struct {
    bool quitTaken;
    int quitCode;
} keptQuit;

void answerPendingMessages()
{
    MSG message;
    while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            keptQuit.quitTaken = true;
            keptQuit.quitCode = (int)message.wParam;
            continue;
        }
        // A timer message is made again when its next period passes, so a
        // dropped one costs nothing; dispatched here it would run its work
        // in the middle of the wait.
        if (message.message == WM_TIMER)
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

DWORD waitAnswering(const HANDLE *handles, DWORD count, DWORD timeoutMs)
{
    DWORD started = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - started;
        DWORD left = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        DWORD woke =
            MsgWaitForMultipleObjectsEx(count, handles, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke < WAIT_OBJECT_0 + count)
            return woke - WAIT_OBJECT_0;
        if (woke == WAIT_TIMEOUT)
            return count;
        if (woke != WAIT_OBJECT_0 + count) {
            // Rather wait unanswering than not at all, so a caller's bound
            // still holds.
            if (left)
                Sleep(left);
            return WAIT_FAILED;
        }
        answerPendingMessages();
        if (left == 0)
            return count;
    }
}

bool quitRequested(int *exitCode)
{
    if (keptQuit.quitTaken)
        *exitCode = keptQuit.quitCode;
    return keptQuit.quitTaken;
}
