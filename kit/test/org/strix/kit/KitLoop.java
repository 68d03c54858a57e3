package org.strix.kit;

import org.strix.kit.cli.Main;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

/**
 * The kit's command line run again and again in one JVM, for the tests of concurrent and
 * interrupted builds: KitLoop ROUNDS ARGS... (ROUNDS 0: until the process is stopped). It
 * prints "looping" first, and exits 1 at the first run that fails.
 */
public final class KitLoop {
    private KitLoop() {
    }

    public static void main(String[] args) {
        int rounds = Integer.parseInt(args[0]);
        String[] kitArgs = java.util.Arrays.copyOfRange(args, 1, args.length);
        System.out.println("looping");
        System.out.flush();
        PrintStream quiet = new PrintStream(java.io.OutputStream.nullOutputStream(), true, StandardCharsets.UTF_8);
        for (int round = 0; rounds == 0 || round < rounds; round++)
            if (Main.run(kitArgs, quiet, System.err) != 0)
                System.exit(1);
        System.exit(0);
    }
}
