// The path text rules of files/path_rules.h.
#include "files/path_rules.h"

#include "base/text.h"

#include <string.h>

bool isRelativePath(const char *path)
{
    size_t n = strlen(path);
    if (n < 3)
        return true;
    // A leading quote stays part of the text; it only shifts the test.
    if (path[0] == '"') {
        if (n < 4)
            return true;
        path++;
    }
    bool drive = path[1] == ':' && path[2] == '\\';
    bool unc = path[0] == '\\' && path[1] == '\\';
    return !(drive || unc);
}

bool programNameOf(const char *commandLine, char *out, size_t cap)
{
    const char *start = commandLine;
    size_t length;
    if (*start == '"') {
        start++;
        const char *close = strchr(start, '"');
        if (!close)
            return false;
        length = (size_t)(close - start);
    } else {
        length = strcspn(start, " ");
    }
    return copyTextN(out, cap, start, length);
}

size_t directoryPartLength(const char *path)
{
    const char *slash = strrchr(path, '\\');
    return slash ? (size_t)(slash - path) + 1 : 0;
}

static char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

bool replaceFolder(const char *path, const char *folder, const char *replacement, char *out,
                   size_t cap)
{
    size_t n = strlen(folder);
    if (n == 0 || strlen(path) <= n || path[n] != '\\')
        return false;
    for (size_t i = 0; i < n; i++)
        if (lowerAscii(path[i]) != lowerAscii(folder[i]))
            return false;
    return copyText(out, cap, replacement) && appendText(out, cap, path + n);
}

AnsiPathChoice chooseAnsiPath(bool longFits, bool shortExists, bool shortFits)
{
    if (longFits)
        return ANSI_PATH_LONG;
    if (shortExists && shortFits)
        return ANSI_PATH_SHORT;
    return ANSI_PATH_UNNAMED;
}

const char *listedNameOf(const char *longName, const char *shortName)
{
    return strchr(longName, '?') && shortName[0] ? shortName : longName;
}
