// The bounded text helpers of base/text.h.
#include "base/text.h"

#include <stdlib.h>
#include <string.h>

static bool utf8Texts;

void setTextIsUtf8(bool on)
{
    utf8Texts = on;
}

bool textIsUtf8()
{
    return utf8Texts;
}

size_t utf8CutLength(const char *s, size_t n)
{
    const unsigned char *u = (const unsigned char *)s;
    // A sequence is at most four bytes, so its lead is at most three back.
    for (size_t back = 1; back <= 4 && back <= n; back++) {
        unsigned char c = u[n - back];
        if ((c & 0xC0) == 0x80)
            continue;
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n; // only continuation bytes: no lead to keep whole
}

size_t fittingLength(const char *s, size_t n, size_t room)
{
    if (n <= room)
        return n;
    return utf8Texts ? utf8CutLength(s, room) : room;
}

bool copyTextN(char *dst, size_t cap, const char *src, size_t n)
{
    if (cap == 0)
        return false;
    bool fits = n < cap;
    size_t count = fittingLength(src, n, cap - 1);
    memmove(dst, src, count);
    dst[count] = 0;
    return fits;
}

bool copyText(char *dst, size_t cap, const char *src)
{
    return copyTextN(dst, cap, src, strlen(src));
}

bool appendTextN(char *dst, size_t cap, const char *src, size_t n)
{
    size_t used = strnlen(dst, cap);
    if (used >= cap)
        return false;
    return copyTextN(dst + used, cap - used, src, n);
}

bool appendText(char *dst, size_t cap, const char *src)
{
    return appendTextN(dst, cap, src, strlen(src));
}

void builderInit(TextBuilder *b, char *buffer, size_t capacity)
{
    b->text = buffer;
    b->capacity = capacity;
    b->length = 0;
    b->overflow = capacity == 0;
    if (capacity)
        buffer[0] = 0;
}

void builderAppendN(TextBuilder *b, const char *s, size_t n)
{
    if (b->capacity == 0)
        return;
    size_t room = b->capacity - 1 - b->length;
    if (n > room) {
        n = fittingLength(s, n, room);
        b->overflow = true;
    }
    memmove(b->text + b->length, s, n);
    b->length += n;
    b->text[b->length] = 0;
}

char *builderTail(TextBuilder *b, size_t *room)
{
    *room = b->capacity - b->length;
    return b->text + b->length;
}

void builderTookTail(TextBuilder *b, size_t n, bool cut)
{
    size_t room = b->capacity - b->length;
    if (room == 0)
        return;
    if (n > room - 1) {
        n = room - 1;
        cut = true;
    }
    b->length += n;
    b->text[b->length] = 0;
    if (cut)
        b->overflow = true;
}

void builderAppend(TextBuilder *b, const char *s)
{
    builderAppendN(b, s, strlen(s));
}

void builderAppendChar(TextBuilder *b, char c)
{
    builderAppendN(b, &c, 1);
}

void builderAppendDecimal(TextBuilder *b, unsigned value)
{
    char digits[DECIMAL_CAPACITY];
    size_t n = sizeof digits;
    do {
        digits[--n] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    builderAppendN(b, digits + n, sizeof digits - n);
}

void lowerAsciiInPlace(char *text)
{
    for (; *text; text++)
        if (*text >= 'A' && *text <= 'Z')
            *text = (char)(*text - 'A' + 'a');
}

const char *findCharN(const char *s, size_t n, char c)
{
    return (const char *)memchr(s, c, n);
}

bool textListAdd(TextList *list, const char *text)
{
    if (list->count == list->capacity) {
        size_t capacity = list->capacity ? list->capacity * 2 : 16;
        char **items = (char **)realloc(list->items, capacity * sizeof *items);
        if (!items)
            return false;
        list->items = items;
        list->capacity = capacity;
    }
    size_t size = strlen(text) + 1;
    char *copy = (char *)malloc(size);
    if (!copy)
        return false;
    memcpy(copy, text, size);
    list->items[list->count++] = copy;
    return true;
}

void textListFree(TextList *list)
{
    for (size_t i = 0; i < list->count; i++)
        free(list->items[i]);
    free(list->items);
    list->items = 0;
    list->count = list->capacity = 0;
}
