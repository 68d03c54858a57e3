// The grammar of the list items, the one the launcher reads by: how a list
// splits, what the entries of jvmSearchSequence (128) and classpath (121)
// mean, and when a flag is on. The faults name what the kit refuses when it
// builds, since the launcher would misread it; tests/rules/cases.tsv holds
// the cases that the launcher's and the kit's tests both check. Free of
// Win32.
#pragma once

#include <stddef.h>

// Walks a ";"-separated list, skipping empty entries. Keeps its own position,
// so several lists can be walked at once.
struct ListCursor {
    const char *text;
    size_t position;
};

void listBegin(ListCursor *cursor, const char *text);
bool listNext(ListCursor *cursor, const char **entry, size_t *length);

// What an entry of a list item is refused for.
enum GrammarFault {
    GRAMMAR_FINE = 0,
    GRAMMAR_UNKNOWN_ENTRY, // no kind the launcher knows
    GRAMMAR_NO_FLAG,       // a classpath kind letter without 1 or 0 after it
    GRAMMAR_TAKES_NO_PATH, // a classpath X entry with a path
};

// The search entries by their letter: A and R name a Java home, E a
// variable holding one, S the search path, Y the keys of Java 1.x, V those
// of later installers.
enum SearchEntryKind {
    SEARCH_ENTRY_UNKNOWN = 0,
    SEARCH_ENTRY_HOME,
    SEARCH_ENTRY_VARIABLE,
    SEARCH_ENTRY_SEARCH_PATH,
    SEARCH_ENTRY_REGISTERED,
    SEARCH_ENTRY_INSTALLED,
};

struct SearchEntry {
    SearchEntryKind kind;
    const char *operand; // what follows the letter
    size_t operandLength;
};

// How the launcher reads an entry (length > 0 bytes): by its first letter,
// the rest the operand, which S, Y and V do not use.
SearchEntry readSearchEntry(const char *entry, size_t length);
// An entry the launcher would misread: an unknown letter, A, E or R
// without a name, S, Y or V with one.
GrammarFault searchEntryFault(const char *entry, size_t length);

// The classpath entries by their letter: D a folder, A an archive, S a
// folder whose .jar and .zip files are added, E a variable holding a list,
// X the launcher itself as an archive.
enum ClasspathKind {
    CLASSPATH_UNKNOWN = 0,
    CLASSPATH_FOLDER,
    CLASSPATH_ARCHIVE,
    CLASSPATH_ARCHIVES_OF_FOLDER,
    CLASSPATH_VARIABLE,
    CLASSPATH_SELF,
};

struct ClasspathEntry {
    ClasspathKind kind;
    bool required; // the flag after the letter is "1"
    const char *operand;
    size_t operandLength;
};

// Kind, required flag and operand of one list entry. False for an entry
// of one character, which has neither flag nor operand. An entry of an
// unknown kind adds nothing, so it never lacks what it names.
bool parseClasspathEntry(const char *entry, size_t length, ClasspathEntry *out);
GrammarFault classpathEntryFault(const char *entry, size_t length);

// The flags, from their number as readNumberItem reads it: on when not 0,
// except useJavaw (107) and modernJava (148), which are on only when
// exactly 1 (the launcher always read them so; other values are kept free
// for later meanings).
bool flagIsOn(int value);
bool flagIsExactlyOne(int value);
