package org.strix.kit;

import org.strix.kit.io.FileIo;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Something the kit did not make: the lines the command line prints on standard error and its
 * {@link ExitCode}. Nothing is written when a build or an import fails.
 */
public final class KitFailure extends Exception {
    private static final long serialVersionUID = 1L;
    private final List<String> lines;
    private final int exitCode;

    public KitFailure(List<String> lines, int exitCode) {
        this(String.join("\n", lines), lines, exitCode);
    }

    private KitFailure(String message, List<String> lines, int exitCode) {
        super(message, null, false, false);
        this.lines = Collections.unmodifiableList(new ArrayList<>(lines));
        this.exitCode = exitCode;
    }

    public KitFailure(String line, int exitCode) {
        this(List.of(line), exitCode);
    }

    /** A fault of the kit itself, in one line. */
    public static KitFailure internal(Throwable e) {
        Throwable cause = e instanceof java.io.UncheckedIOException ? e.getCause() : e;
        String what = cause instanceof java.io.IOException ? FileIo.reason((java.io.IOException) cause)
                : cause.getMessage();
        String text = cause.getClass().getSimpleName() + (what == null ? "" : ": " + what);
        return new KitFailure("strix-kit: internal error: " + text.replace('\n', ' ').replace('\r', ' '),
                ExitCode.UNUSABLE);
    }

    /** The same failure, its message the heading and then the lines, one a line: what a build tool shows. */
    public KitFailure under(String heading) {
        String nl = System.lineSeparator();
        return new KitFailure(heading + nl + String.join(nl, lines), lines, exitCode);
    }

    /** The lines the command line prints on standard error. */
    public List<String> lines() {
        return lines;
    }

    public int exitCode() {
        return exitCode;
    }

    /** The input is wrong (the configuration, the command line or a request): nothing to retry as it is. */
    public boolean isRefusal() {
        return exitCode == ExitCode.WRONG;
    }
}
