package org.strix.kit.cli;

import org.strix.kit.BuildRequest;
import org.strix.kit.ExitCode;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;
import java.io.PrintStream;

/** strix-kit build CONFIG.ini -o OUT.exe [--base LAUNCHER.exe]. */
final class BuildCommand extends Command {
    BuildCommand() {
        super("build", "CONFIG.ini -o OUT.exe [--base LAUNCHER.exe]",
                "makes OUT.exe from the INI and a base launcher (default: the launcher.exe\n"
                        + "inside the kit); a wrong INI is reported as FILE:LINE: and nothing is written",
                Syntax.required("INI", "name the INI file",
                        Option.valued("-o", "OUT.exe", "a file name", "the launcher to write; its folder must exist"),
                        Option.valued("--base", "LAUNCHER.exe", "a file name",
                                "the launcher to start from (default: the one inside the kit)")));
    }

    @Override
    int run(Options options, PrintStream out, PrintStream err) throws Options.Wrong {
        String ini = options.operand(), output = options.value("-o"), base = options.value("--base");
        if (output.isEmpty())
            throw new Options.Wrong("name the output with -o OUT.exe");
        try {
            BuildRequest request = new BuildRequest(Usage.path(ini)).output(Usage.path(output))
                    .names(ini, output, base.isEmpty() ? null : base);
            if (!base.isEmpty())
                request.base(Usage.path(base));
            Usage.lines(err, Kit.build(request).warnings());
            err.print("wrote " + output + "\n");
            err.flush();
            return ExitCode.DONE;
        } catch (KitFailure f) {
            return Usage.failed(err, f);
        }
    }
}
