package org.strix.kit;

import java.util.Collections;
import java.util.List;

/** A build that made nothing: the lines the command line would print on standard error, and its exit code. */
public final class KitFailure extends Exception {
    private static final long serialVersionUID = 1L;
    private final List<String> lines;
    private final int exitCode;

    KitFailure(List<String> lines, int exitCode) {
        super(String.join("\n", lines), null, false, false);
        this.lines = Collections.unmodifiableList(lines);
        this.exitCode = exitCode;
    }

    KitFailure(String line, int exitCode) {
        this(List.of(line), exitCode);
    }

    public List<String> lines() {
        return lines;
    }

    public int exitCode() {
        return exitCode;
    }
}
