// pending: records and purges pending-file records with the launcher's own
// code, round after round, so that two of them at once show whether a
// record can be lost.
//   pending --dir D --tag T --rounds N
// Each round makes D\T-keep-<i>.tmp read-only (no purge can delete it, so
// its record must stay), records it, records D\T-gone-<i>.tmp (which does
// not exist, so a purge frees its name for reuse) and purges.
#include <windows.h>

#include <string.h>

#include "files/pending_files.h"
#include "kit_output.h"

static bool roundPath(char *out, size_t cap, const char *dir, const char *tag, const char *kind,
                      unsigned long round)
{
    int n = _snprintf(out, cap, "%s\\%s-%s-%lu.tmp", dir, tag, kind, round);
    return n > 0 && (size_t)n < cap;
}

int cmdPending(int argc, char **argv)
{
    const char *dir = 0, *tag = 0;
    unsigned long rounds = 0;
    bool haveRounds = false;
    for (int i = 0; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--dir") == 0)
            dir = argv[i + 1];
        else if (strcmp(argv[i], "--tag") == 0)
            tag = argv[i + 1];
        else if (strcmp(argv[i], "--rounds") == 0)
            haveRounds = readNumber(argv[i + 1], &rounds);
    }
    if (!dir || !tag || !haveRounds)
        return usage("pending --dir D --tag T --rounds N");
    for (unsigned long round = 0; round < rounds; round++) {
        char keep[PATH_CAP], gone[PATH_CAP];
        if (!roundPath(keep, sizeof keep, dir, tag, "keep", round) ||
            !roundPath(gone, sizeof gone, dir, tag, "gone", round))
            return failure("path");
        HANDLE file =
            CreateFileA(keep, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return failure("create");
        CloseHandle(file);
        recordPendingFile(keep);
        recordPendingFile(gone);
        purgePendingFiles();
    }
    printLine("rounds=%lu", rounds);
    return RC_OK;
}
