package org.strix.kit.cli;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.ship.PackageRequest;
import org.strix.kit.ship.PackageResult;
import org.strix.kit.ship.Packager;
import java.io.PrintStream;
import java.util.List;

/** strix-kit package CONFIG.ini -o OUTDIR [--base LAUNCHER.exe] [--sign -- SIGNING-COMMAND...]. */
final class PackageCommand extends Command {
    private static final String SIGN_LAST = "--sign takes -- and the signing command, last";

    PackageCommand() {
        super("package", "CONFIG.ini -o OUTDIR [--base LAUNCHER.exe] [--sign -- SIGNING-COMMAND...]",
                "makes OUTDIR/<appName>/ (the launcher, lib\\, jre\\ and the [package] files), its zip\n"
                        + "and its MSI (made by wixl) from the INI and its [package]; --sign signs the launcher and\n"
                        + "the MSI with the signing command",
                Syntax.withTail("INI", "name the INI file",
                        Option.valued("-o", "OUTDIR", "a folder name", "the folder the app folder, zip and MSI go into"),
                        Option.valued("--base", "LAUNCHER.exe", "a file name",
                                "the launcher to start from (default: the one inside the kit)"),
                        Option.flag("--sign", "sign with the command after --, {in} and {out} filled in")));
    }

    @Override
    int run(Options options, PrintStream out, PrintStream err) throws Options.Wrong {
        String ini = options.operand(), output = options.value("-o"), base = options.value("--base");
        if (options.has("--sign") != (options.tail != null) || (options.tail != null && options.tail.isEmpty()))
            throw new Options.Wrong(SIGN_LAST);
        if (output.isEmpty())
            throw new Options.Wrong("name the output folder with -o OUTDIR");
        List<String> sign = options.tail;
        try {
            PackageRequest request = new PackageRequest(Usage.path(ini)).outDir(Usage.path(output))
                    .names(ini, output, base.isEmpty() ? null : base).signCommand(sign);
            if (!base.isEmpty())
                request.base(Usage.path(base));
            PackageResult result = Packager.pack(request);
            Usage.lines(err, result.lines());
            return ExitCode.DONE;
        } catch (KitFailure f) {
            return Usage.failed(err, f);
        }
    }
}
