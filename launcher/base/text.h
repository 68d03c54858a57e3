// Bounded text helpers shared by every module. No Win32 here, so the pure
// logic built on them also compiles natively for unit tests and fuzzers.
#pragma once

#include <stddef.h>

// Every path, item and message of the launcher lives in a buffer this size.
enum { PATH_CAPACITY = 2048 };

// The most UTF-8 bytes one UTF-16 unit becomes (a surrogate pair, two
// units, becomes four).
enum { UTF8_BYTES_PER_UNIT = 3 };

// A 32-bit number in decimal: ten digits, room for a sign, the terminator.
enum { DECIMAL_CAPACITY = 12 };

// Copies src into dst (capacity cap, cap > 0). A text that does not fit is cut
// so that dst stays terminated; the result says whether all of src fit. While
// texts are UTF-8 a cut never splits a character.
bool copyText(char *dst, size_t cap, const char *src);
bool copyTextN(char *dst, size_t cap, const char *src, size_t n);
bool appendText(char *dst, size_t cap, const char *src);
bool appendTextN(char *dst, size_t cap, const char *src, size_t n);

// Appends to a text whose length is tracked, and remembers the first overflow,
// so a caller can build a long text piece by piece and test once at the end.
struct TextBuilder {
    char *text;
    size_t capacity;
    size_t length;
    bool overflow;
};

// The process-wide choice: true when the active code page is UTF-8. Set once
// at start-up; off by default, then every byte is cut like any other.
void setTextIsUtf8(bool on);
bool textIsUtf8();

// The longest prefix of the first n bytes of s that ends on a character
// boundary: a lead byte whose continuation bytes lie past n is left out.
size_t utf8CutLength(const char *s, size_t n);

// How many of the n bytes of s fit in room bytes: all of them, or a cut that
// never splits a character while texts are UTF-8.
size_t fittingLength(const char *s, size_t n, size_t room);

void builderInit(TextBuilder *b, char *buffer, size_t capacity);
void builderAppend(TextBuilder *b, const char *s);
void builderAppendN(TextBuilder *b, const char *s, size_t n);
void builderAppendChar(TextBuilder *b, char c);
void builderAppendDecimal(TextBuilder *b, unsigned value);

// For a reader that writes in place (a string-table read, say): the free
// tail of the text and its room, terminator included. builderTookTail then
// takes the n bytes written there; cut marks the text as overflowed.
char *builderTail(TextBuilder *b, size_t *room);
void builderTookTail(TextBuilder *b, size_t n, bool cut);

// Lower-cases the bytes A to Z and nothing else.
void lowerAsciiInPlace(char *text);

// Finds byte c within the first n bytes of s, or returns null.
const char *findCharN(const char *s, size_t n, char c);

// A growable list of text copies.
struct TextList {
    char **items;
    size_t count;
    size_t capacity;
};

// False when memory runs out; the list stays as it was.
bool textListAdd(TextList *list, const char *text);
void textListFree(TextList *list);
