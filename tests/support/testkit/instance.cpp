// instance: plays the other programs a single-instance name meets: a
// squatter that makes the named block first and writes its own id into it,
// and a process id that another program has taken over.
#include <windows.h>

#include <string.h>

#include "kit_output.h"

enum { SQUAT_BYTES = 4096, MAX_NAMES = 4 };

// instance --name N [--name N ...] --fill PID|self [--ms M]: creates each
// named block (or opens it) with room for any record, writes PID (self: this
// process's own id) into every 32-bit slot, prints squatting=1 and holds
// the blocks for M ms.
// instance --name N ... --replace OLD NEW: in each block that exists, every
// slot holding OLD then holds NEW, as when the id of an ended process is
// given to another; prints replaced=<count>.
int cmdInstance(int argc, char **argv)
{
    static const char syntax[] =
        "instance --name N [--name N ...] (--fill PID|self [--ms M] | --replace OLD NEW)";
    const char *names[MAX_NAMES];
    int nameCount = 0;
    unsigned long fill = 0, old = 0, replacement = 0, ms = 600000;
    bool filling = false, replacing = false;
    for (int i = 0; i < argc; i++) {
        const char *next = i + 1 < argc ? argv[i + 1] : NULL;
        const char *after = i + 2 < argc ? argv[i + 2] : NULL;
        if (strcmp(argv[i], "--name") == 0 && next && nameCount < MAX_NAMES)
            names[nameCount++] = argv[++i];
        else if (strcmp(argv[i], "--fill") == 0 && next && strcmp(next, "self") == 0) {
            fill = GetCurrentProcessId();
            filling = true;
            i++;
        } else if (strcmp(argv[i], "--fill") == 0 && (filling = readNumber(next, &fill)))
            i++;
        else if (strcmp(argv[i], "--ms") == 0 && readNumber(next, &ms))
            i++;
        else if (strcmp(argv[i], "--replace") == 0 && readNumber(next, &old) &&
                 (replacing = readNumber(after, &replacement)))
            i += 2;
        else
            return usage(syntax);
    }
    if (nameCount == 0 || filling == replacing)
        return usage(syntax);
    HANDLE held[MAX_NAMES] = {};
    unsigned long replaced = 0;
    for (int n = 0; n < nameCount; n++) {
        HANDLE mapping = filling ? CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0,
                                                      SQUAT_BYTES, names[n])
                                 : OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, names[n]);
        if (!mapping) {
            if (filling)
                return failure("CreateFileMapping");
            continue;
        }
        // The size of a block someone else made is not known: map all of it.
        DWORD *slots = (DWORD *)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        MEMORY_BASIC_INFORMATION info;
        if (!slots || !VirtualQuery(slots, &info, sizeof info))
            return failure("MapViewOfFile");
        size_t count = info.RegionSize / sizeof(DWORD);
        for (size_t k = 0; k < count; k++) {
            if (filling) {
                slots[k] = fill;
            } else if (slots[k] == old) {
                slots[k] = replacement;
                replaced++;
            }
        }
        UnmapViewOfFile(slots);
        held[n] = mapping;
    }
    if (replacing) {
        printLine("replaced=%lu", replaced);
    } else {
        printLine("squatting=1");
        Sleep(ms);
    }
    for (int n = 0; n < nameCount; n++)
        if (held[n])
            CloseHandle(held[n]);
    return RC_OK;
}
