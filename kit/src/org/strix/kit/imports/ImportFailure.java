package org.strix.kit.imports;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** An import that no launcher can come of: the lines to print and the exit code. */
public final class ImportFailure extends Exception {
    private static final long serialVersionUID = 1L;
    /** The configuration or the command line is wrong. */
    public static final int WRONG = 2;
    /** A file could not be written. */
    public static final int UNUSABLE = 1;

    private final List<String> lines;
    private final int exitCode;

    ImportFailure(int exitCode, List<String> lines) {
        super(String.join("\n", lines));
        this.exitCode = exitCode;
        this.lines = Collections.unmodifiableList(new ArrayList<>(lines));
    }

    ImportFailure(int exitCode, String... lines) {
        this(exitCode, List.of(lines));
    }

    public List<String> lines() {
        return lines;
    }

    public int exitCode() {
        return exitCode;
    }
}
