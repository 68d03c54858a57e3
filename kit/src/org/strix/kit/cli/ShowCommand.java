package org.strix.kit.cli;

import org.strix.kit.KitFailure;
import org.strix.kit.Show;
import java.io.PrintStream;

/** strix-kit show LAUNCHER.exe. */
final class ShowCommand extends Command {
    ShowCommand() {
        super("show", "LAUNCHER.exe", "prints the configuration inside a launcher as an INI that builds it again",
                Syntax.required("launcher", "name the launcher"));
    }

    @Override
    int run(Options options, PrintStream out, PrintStream err) {
        String exe = options.operand();
        try {
            Show.Shown shown = Show.show(Usage.path(exe), exe);
            for (String key : shown.unwritable)
                err.print(exe + ": " + key + " and is left out\n");
            err.flush();
            return Usage.print(out, shown.ini);
        } catch (KitFailure f) {
            return Usage.failed(err, f);
        }
    }
}
