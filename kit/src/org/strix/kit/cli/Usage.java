package org.strix.kit.cli;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import java.io.PrintStream;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.List;

/** The command line's printing: a usage, a mistake, the lines of a failure. */
final class Usage {
    private Usage() {
    }

    /** The text on standard output; unusable when it could not be written. */
    static int print(PrintStream out, String text) {
        out.print(text);
        return flushed(out);
    }

    /** Done, or unusable when standard output could not be written. */
    static int flushed(PrintStream out) {
        out.flush();
        return out.checkError() ? ExitCode.UNUSABLE : ExitCode.DONE;
    }

    /** A command line that is wrong: "strix-kit: " and what was wrong, then the usage. */
    static int wrong(PrintStream err, String what, String usage) {
        if (!what.isEmpty())
            err.print("strix-kit: " + what + "\n");
        err.print(usage);
        err.flush();
        return ExitCode.WRONG;
    }

    static void lines(PrintStream err, List<String> lines) {
        for (String line : lines)
            err.print(line + "\n");
        err.flush();
    }

    /** The failure's lines on standard error; its exit code. */
    static int failed(PrintStream err, KitFailure failure) {
        lines(err, failure.lines());
        return failure.exitCode();
    }

    static Path path(String s) throws KitFailure {
        try {
            return Path.of(s);
        } catch (InvalidPathException e) {
            throw new KitFailure(s + ": " + e.getReason(), ExitCode.WRONG);
        }
    }
}
