#include "base/named_lock.h"

#include <sddl.h>

const DWORD NAMED_LOCK_WAIT_MS = 5000;

// Taking and giving back the lock; what is opened of a lock made elsewhere.
static const DWORD LOCK_USE_RIGHTS = SYNCHRONIZE | MUTEX_MODIFY_STATE;

HANDLE openNamedLock(const char *name, const char *access)
{
    SECURITY_ATTRIBUTES security = {sizeof security, 0, FALSE};
    PSECURITY_DESCRIPTOR descriptor = 0;
    if (access && ConvertStringSecurityDescriptorToSecurityDescriptorA(access, SDDL_REVISION_1,
                                                                       &descriptor, 0))
        security.lpSecurityDescriptor = descriptor;
    HANDLE lock = CreateMutexA(descriptor ? &security : 0, FALSE, name);
    // Made first by another user's launcher, which may grant no more than this.
    if (!lock && GetLastError() == ERROR_ACCESS_DENIED)
        lock = OpenMutexA(LOCK_USE_RIGHTS, FALSE, name);
    if (descriptor)
        LocalFree(descriptor);
    return lock;
}

HANDLE holdNamedLock(HANDLE lock, bool *busy)
{
    if (busy)
        *busy = false;
    if (!lock)
        return 0;
    // An owner that ended without releasing it left what it guards as it was.
    DWORD waited = WaitForSingleObject(lock, NAMED_LOCK_WAIT_MS);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return lock;
    if (busy)
        *busy = waited == WAIT_TIMEOUT;
    CloseHandle(lock);
    return 0;
}

HANDLE takeNamedLock(const char *name, bool *busy)
{
    return holdNamedLock(openNamedLock(name, 0), busy);
}

void releaseNamedLock(HANDLE lock)
{
    if (!lock)
        return;
    ReleaseMutex(lock);
    CloseHandle(lock);
}
