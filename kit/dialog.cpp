#include "dialog.h"

// Skips a name-or-number field; false when it runs past the end.
static bool skipNameOrOrdinal(const Bytes &d, size_t &at, uint16_t *ordinal, std::u16string *text)
{
    if (!inRange(d.size(), at, 2))
        return false;
    uint16_t first = get16(&d[at]);
    if (ordinal)
        *ordinal = 0;
    if (first == 0xFFFF) {
        if (!inRange(d.size(), at, 4))
            return false;
        if (ordinal)
            *ordinal = get16(&d[at + 2]);
        at += 4;
        return true;
    }
    std::u16string s;
    if (!readUtf16z(d, at, s))
        return false;
    if (text)
        *text = s;
    return true;
}

// A template cut into pieces that are copied as they are: the header, and
// per control its fixed part, class, title and extra data. Controls start on
// four-byte boundaries, so re-serialising pads afresh before each one.
struct DialogItem {
    size_t begin, titleBegin, titleEnd, end;
    bool isTarget;
    std::u16string title;
};

struct DialogPieces {
    size_t headerEnd;
    std::vector<DialogItem> items;
    int target; // index of the static with id -1, or -1
};

static bool splitDialog(const Bytes &d, DialogPieces &pieces, std::string &why)
{
    why = "the error dialog's template is damaged";
    if (d.size() < 26 || get16(&d[0]) != 1 || get16(&d[2]) != 0xFFFF) {
        why = "the error dialog is not an extended dialog template";
        return false;
    }
    uint32_t style = get32(&d[12]);
    uint16_t count = get16(&d[16]);
    size_t at = 26;
    if (!skipNameOrOrdinal(d, at, nullptr, nullptr) || !skipNameOrOrdinal(d, at, nullptr, nullptr))
        return false;
    std::u16string ignored;
    if (!readUtf16z(d, at, ignored))
        return false;
    if (style & 0x40) { // DS_SETFONT: size, weight, italic, charset, face
        if (!inRange(d.size(), at, 6))
            return false;
        at += 6;
        if (!readUtf16z(d, at, ignored))
            return false;
    }
    pieces.headerEnd = at;
    pieces.items.clear();
    pieces.target = -1;
    for (uint16_t i = 0; i < count; i++) {
        at = (at + 3) & ~(size_t)3;
        DialogItem item{};
        item.begin = at;
        if (!inRange(d.size(), at, 24))
            return false;
        uint32_t id = get32(&d[at + 20]);
        at += 24;
        uint16_t classOrdinal = 0;
        std::u16string className;
        if (!skipNameOrOrdinal(d, at, &classOrdinal, &className))
            return false;
        item.titleBegin = at;
        uint16_t titleOrdinal = 0;
        if (!skipNameOrOrdinal(d, at, &titleOrdinal, &item.title))
            return false;
        item.titleEnd = at;
        if (!inRange(d.size(), at, 2))
            return false;
        uint16_t extra = get16(&d[at]);
        at += 2;
        if (!inRange(d.size(), at, extra))
            return false;
        at += extra;
        item.end = at;
        bool isStatic = classOrdinal == 0x0082;
        if (!className.empty()) {
            std::string lower;
            for (char16_t c : className)
                lower.push_back((char)(c < 128 ? (c | 0x20) : 0));
            isStatic = lower == "static";
        }
        if (pieces.target < 0 && isStatic && (id & 0xFFFF) == 0xFFFF && titleOrdinal == 0)
            pieces.target = (int)i;
        pieces.items.push_back(item);
    }
    if (pieces.target < 0) {
        why = "the error dialog has no static text with id -1";
        return false;
    }
    return true;
}

bool dialogStaticText(const Bytes &dialog, std::u16string &text, std::string &why)
{
    DialogPieces pieces;
    if (!splitDialog(dialog, pieces, why))
        return false;
    text = pieces.items[pieces.target].title;
    return true;
}

bool setDialogStaticText(const Bytes &d, const std::u16string &text, Bytes &out, std::string &why)
{
    DialogPieces pieces;
    if (!splitDialog(d, pieces, why))
        return false;
    out.assign(d.begin(), d.begin() + pieces.headerEnd);
    for (size_t i = 0; i < pieces.items.size(); i++) {
        const DialogItem &item = pieces.items[i];
        padTo(out, 4);
        if ((int)i != pieces.target) {
            out.insert(out.end(), d.begin() + item.begin, d.begin() + item.end);
            continue;
        }
        out.insert(out.end(), d.begin() + item.begin, d.begin() + item.titleBegin);
        putUtf16z(out, text);
        out.insert(out.end(), d.begin() + item.titleEnd, d.begin() + item.end);
    }
    size_t last = pieces.items.empty() ? pieces.headerEnd : pieces.items.back().end;
    out.insert(out.end(), d.begin() + last, d.end());
    return true;
}
