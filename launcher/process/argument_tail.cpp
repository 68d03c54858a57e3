// The user's arguments, read from the UTF-16 command line: the system's own
// "A" line converts with best fit (a fullwidth quote becomes '"', splitting
// the argument that held it) and is cut where the code page needs more bytes
// than it keeps for the line.
#include "base/config_text.h"
#include "files/ansi_path.h"
#include "process/argument_rules.h"
#include "process/process.h"

// The command line holds at most 32767 UTF-16 units and its terminator; in
// UTF-8 or any code page, at most three bytes a unit.
enum {
    COMMAND_LINE_UNITS = 32768,
    COMMAND_LINE_BYTES = COMMAND_LINE_UNITS * UTF8_BYTES_PER_UNIT,
};
static char utf8Line[COMMAND_LINE_BYTES];
static char codePageTail[COMMAND_LINE_BYTES];
static WCHAR wideText[COMMAND_LINE_UNITS];
// What a character the code page lacks becomes.
static const char LACKING_CHARACTER[] = "?";

static bool toCodePage(void *, const char *text, size_t length, TextBuilder *out)
{
    int units = MultiByteToWideChar(CP_UTF8, 0, text, (int)length, wideText, COMMAND_LINE_UNITS);
    size_t room;
    char *tail = builderTail(out, &room);
    BOOL lacking = FALSE;
    int bytes = units > 0 && room > 1
                    ? WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wideText, units, tail,
                                          (int)(room - 1), LACKING_CHARACTER, &lacking)
                    : 0;
    if (bytes > 0)
        tail[bytes] = 0;
    // Nothing written is a text that did not fit.
    builderTookTail(out, bytes > 0 ? (size_t)bytes : 0, bytes <= 0);
    return !lacking;
}

static bool shortFormOf(void *, const char *path, char *out, size_t cap)
{
    WCHAR wide[PATH_CAPACITY];
    bool exact = false;
    return MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, PATH_CAPACITY) > 0 &&
           ansiPathOf(wide, out, cap, &exact) && exact;
}

const char *launcherArgumentTail()
{
    static const char *tail = 0;
    if (tail)
        return tail;
    tail = argumentTailOf(GetCommandLineA());
    if (WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, utf8Line, sizeof utf8Line, 0, 0) <=
        0)
        return tail;
    // The program name's rule is read on the UTF-8 text, whose blanks and
    // quotes are the same bytes; the UTF-8 code page holds every character.
    const char *utf8Tail = argumentTailOf(utf8Line);
    if (textIsUtf8())
        return tail = utf8Tail;
    TextBuilder out;
    builderInit(&out, codePageTail, sizeof codePageTail);
    CodePageConversion conversion = {0, toCodePage, shortFormOf};
    appendCodePageArguments(&out, utf8Tail, &conversion);
    if (!out.overflow)
        tail = codePageTail;
    return tail;
}
