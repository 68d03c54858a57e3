package org.strix.kit.cli;

import org.strix.kit.Kit;
import java.io.PrintStream;

/** strix-kit version, and strix-kit --version. */
final class VersionCommand extends Command {
    VersionCommand() {
        super("version", "", "prints the kit's version (also --version)", Syntax.none());
    }

    @Override
    int run(Options options, PrintStream out, PrintStream err) {
        return Usage.print(out, "strix-kit " + Kit.version() + "\n");
    }
}
