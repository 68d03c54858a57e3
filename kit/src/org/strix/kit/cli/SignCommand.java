package org.strix.kit.cli;

import org.strix.kit.KitFailure;
import org.strix.kit.Signer;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;

/** strix-kit sign LAUNCHER.exe -- SIGNING-COMMAND... */
final class SignCommand extends Command {
    private static final String MISSING = "name the launcher, then -- and the signing command";

    SignCommand() {
        super("sign", "LAUNCHER.exe -- SIGNING-COMMAND... (with {in} and {out})",
                "runs the signing command so that a jar inside the launcher stays readable:\n"
                        + "{in} is the file to sign, {out} the file the command writes (none: in place)",
                Syntax.withTail("launcher", MISSING));
    }

    @Override
    int run(Options options, PrintStream out, PrintStream err) throws Options.Wrong {
        if (options.tail == null || options.tail.isEmpty())
            throw new Options.Wrong(MISSING);
        String exe = options.operand();
        try {
            List<String> lines = new ArrayList<>();
            int code = Signer.signCommand(Usage.path(exe), exe, options.tail, lines);
            Usage.lines(err, lines);
            return code;
        } catch (KitFailure f) {
            return Usage.failed(err, f);
        }
    }
}
