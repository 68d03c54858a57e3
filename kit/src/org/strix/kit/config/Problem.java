package org.strix.kit.config;

/** One finding about the INI: its line (0 for the whole file), what is wrong and a hint. */
public final class Problem {
    public final int line;
    public final String text;
    public final String hint;
    /** A problem of the whole file (something left out), listed after those of single lines. */
    public final boolean wholeFile;

    public Problem(int line, String text) {
        this(line, text, "", false);
    }

    public Problem(int line, String text, String hint) {
        this(line, text, hint, false);
    }

    public Problem(int line, String text, String hint, boolean wholeFile) {
        this.line = line;
        this.text = text;
        this.hint = hint == null ? "" : hint;
        this.wholeFile = wholeFile;
    }
}
