package org.strix.kit;

/** One finding about the INI: its line (0 for the whole file), what is wrong and a hint. */
final class Problem {
    final int line;
    final String text;
    final String hint;
    /** A problem of the whole file (something left out), listed after those of single lines. */
    final boolean wholeFile;

    Problem(int line, String text) {
        this(line, text, "", false);
    }

    Problem(int line, String text, String hint) {
        this(line, text, hint, false);
    }

    Problem(int line, String text, String hint, boolean wholeFile) {
        this.line = line;
        this.text = text;
        this.hint = hint == null ? "" : hint;
        this.wholeFile = wholeFile;
    }
}
