package org.strix.kit.cli;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.io.Streams;
import java.io.PrintStream;

/** strix-kit on the command line. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) {
        System.exit(run(args, Streams.out(), Streams.err()));
    }

    /** The command line: the exit code; nothing but one line at worst goes wrong unexpectedly. */
    public static int run(String[] args, PrintStream out, PrintStream err) {
        try {
            return Commands.run(args, out, err);
        } catch (RuntimeException | Error e) {
            err.println(KitFailure.internal(e).lines().get(0));
            err.flush();
            return ExitCode.UNUSABLE;
        }
    }
}
