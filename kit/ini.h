// The kit's INI reader: [section] lines, key = value lines, comments that
// start a line with ';' or '#'. Values are trimmed. A value wrapped in double
// quotes loses them when nothing else inside is a quote, so it keeps its
// blanks; one that begins and ends with two quotes loses one pair; any other
// value is kept exactly as written (a command line such as "-Da=x y" -Xmx1g
// "-Db=z" keeps its quotes). Backslashes are taken as they are, so Windows
// paths need no doubling; only texts that may hold line breaks (messages)
// go through iniUnescape.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct Problem {
    Problem(int at, std::string what, std::string instead = std::string())
        : line(at), text(std::move(what)), hint(std::move(instead))
    {
    }
    int line; // 0 when the problem is not on one line
    std::string text;
    std::string hint; // what to write instead; may be empty
    // A problem of the whole file (something left out) is listed after
    // those of single lines, though it names a line to look at.
    bool wholeFile = false;
};

struct IniEntry {
    std::string key;
    std::string value;
    int line;
};

struct IniSection {
    std::string name;
    int line;
    std::vector<IniEntry> entries;
};

struct IniDocument {
    std::vector<IniSection> sections;
};

// Reads text (UTF-8; a leading byte-order mark is skipped). Every malformed
// line adds a problem; the lines that are fine are still read.
void parseIni(const std::string &text, IniDocument &doc, std::vector<Problem> &problems);

// \n, \r, \t and \\ to a line feed, a carriage return, a tab and one
// backslash. Any other backslash (or one that ends the value) is refused:
// false, and bad names the escape.
bool iniUnescape(const std::string &value, std::string &out, std::string &bad);

// What the reader makes of a trimmed value: the quoting rule above.
std::string iniStripQuotes(const std::string &value);

// The value as it has to be written so that parseIni (and iniUnescape when
// escapes is set) reads it back; false, with why, when no writing can:
// a line break without escapes, or blanks at the ends of a value that also
// holds a quote.
bool iniQuote(const std::string &value, bool escapes, std::string &out, std::string &why);

// Names an encoding other than UTF-8: "UTF-16" (a byte-order mark or zero
// bytes), "Latin-1 or Windows-1252" (bytes UTF-8 cannot hold; line is the
// first such line), or empty for UTF-8 (with or without its mark).
std::string foreignEncoding(const std::string &text, int &line);
