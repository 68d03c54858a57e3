// Converting the launcher's own paths for the A functions.
#include "files/ansi_path.h"

#include "base/text.h"
#include "files/path_rules.h"

// The text of wide in the active code page. *fits: every character was
// there. No best-fit letters: "Łódź" must not turn into a "Lodz" that may
// name another folder.
static bool toCodePage(const WCHAR *wide, char *out, size_t cap, bool *fits)
{
    BOOL lacking = FALSE;
    int bytes;
    // The UTF-8 code page holds every character; it takes neither flag.
    if (textIsUtf8())
        bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, (int)cap, 0, 0);
    else
        bytes =
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, out, (int)cap, 0, &lacking);
    *fits = !lacking;
    if (bytes <= 0) {
        if (cap)
            out[0] = 0;
        return false;
    }
    return true;
}

bool ansiPathOf(const WCHAR *path, char *out, size_t cap, bool *exact)
{
    *exact = false;
    bool longFits;
    if (!toCodePage(path, out, cap, &longFits))
        return false;
    WCHAR shortPath[PATH_CAPACITY];
    char shortText[PATH_CAPACITY];
    bool shortExists = false, shortFits = false;
    if (!longFits) {
        DWORD units = GetShortPathNameW(path, shortPath, PATH_CAPACITY);
        shortExists = units > 0 && units < PATH_CAPACITY &&
                      toCodePage(shortPath, shortText, sizeof shortText, &shortFits);
    }
    switch (chooseAnsiPath(longFits, shortExists, shortFits)) {
    case ANSI_PATH_LONG:
        *exact = true;
        return true;
    case ANSI_PATH_SHORT:
        *exact = copyText(out, cap, shortText);
        if (!*exact)
            out[0] = 0;
        return *exact;
    case ANSI_PATH_UNNAMED:
        return true;
    }
    return true;
}
