// The rules of base/item_grammar.h.
#include "base/item_grammar.h"

#include <string.h>

void listBegin(ListCursor *cursor, const char *text)
{
    cursor->text = text;
    cursor->position = 0;
}

bool listNext(ListCursor *cursor, const char **entry, size_t *length)
{
    const char *text = cursor->text;
    size_t p = cursor->position;
    while (text[p] == ';')
        p++;
    if (!text[p]) {
        cursor->position = p;
        return false;
    }
    size_t start = p;
    while (text[p] && text[p] != ';')
        p++;
    *entry = text + start;
    *length = p - start;
    cursor->position = p;
    return true;
}

struct SearchLetter {
    char letter;
    SearchEntryKind kind;
    bool named; // takes an operand
};

// clang-format off
static const SearchLetter searchLetters[] = {
    {'A', SEARCH_ENTRY_HOME,        true},
    {'R', SEARCH_ENTRY_HOME,        true},
    {'E', SEARCH_ENTRY_VARIABLE,    true},
    {'S', SEARCH_ENTRY_SEARCH_PATH, false},
    {'Y', SEARCH_ENTRY_REGISTERED,  false},
    {'V', SEARCH_ENTRY_INSTALLED,   false},
};
// clang-format on

static const SearchLetter *searchLetter(char letter)
{
    for (const SearchLetter &row : searchLetters)
        if (row.letter == letter)
            return &row;
    return 0;
}

SearchEntry readSearchEntry(const char *entry, size_t length)
{
    SearchEntry out = {SEARCH_ENTRY_UNKNOWN, entry, 0};
    if (length == 0)
        return out;
    const SearchLetter *row = searchLetter(entry[0]);
    out.kind = row ? row->kind : SEARCH_ENTRY_UNKNOWN;
    out.operand = entry + 1;
    out.operandLength = length - 1;
    return out;
}

GrammarFault searchEntryFault(const char *entry, size_t length)
{
    const SearchLetter *row = length ? searchLetter(entry[0]) : 0;
    if (!row || row->named != (length > 1))
        return GRAMMAR_UNKNOWN_ENTRY;
    return GRAMMAR_FINE;
}

struct ClasspathLetter {
    char letter;
    ClasspathKind kind;
};

static const ClasspathLetter classpathLetters[] = {
    {'D', CLASSPATH_FOLDER},   {'A', CLASSPATH_ARCHIVE}, {'S', CLASSPATH_ARCHIVES_OF_FOLDER},
    {'E', CLASSPATH_VARIABLE}, {'X', CLASSPATH_SELF},
};

static ClasspathKind classpathKind(char letter)
{
    for (const ClasspathLetter &row : classpathLetters)
        if (row.letter == letter)
            return row.kind;
    return CLASSPATH_UNKNOWN;
}

static bool isFlagChar(char c)
{
    return c == '0' || c == '1';
}

bool parseClasspathEntry(const char *entry, size_t length, ClasspathEntry *out)
{
    if (length < 2)
        return false;
    out->kind = classpathKind(entry[0]);
    out->required = entry[1] == '1';
    out->operand = entry + 2;
    out->operandLength = length - 2;
    return true;
}

GrammarFault classpathEntryFault(const char *entry, size_t length)
{
    ClasspathKind kind = length ? classpathKind(entry[0]) : CLASSPATH_UNKNOWN;
    if (kind == CLASSPATH_UNKNOWN)
        return GRAMMAR_UNKNOWN_ENTRY;
    if (length < 2 || !isFlagChar(entry[1]))
        return GRAMMAR_NO_FLAG;
    // The launcher's own file needs no path; one written would be ignored.
    if (kind == CLASSPATH_SELF && length > 2)
        return GRAMMAR_TAKES_NO_PATH;
    return GRAMMAR_FINE;
}

bool flagIsOn(int value)
{
    return value != 0;
}

bool flagIsExactlyOne(int value)
{
    return value == 1;
}
