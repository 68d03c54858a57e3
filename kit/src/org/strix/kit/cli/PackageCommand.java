package org.strix.kit.cli;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.ship.PackageRequest;
import org.strix.kit.ship.PackageResult;
import org.strix.kit.ship.Packager;
import java.io.PrintStream;
import java.util.List;

/** strix-kit package CONFIG.ini -o OUTDIR [--base LAUNCHER.exe] [--sign -- SIGNING-COMMAND...]. */
final class PackageCommand {
    private PackageCommand() {
    }

    static int run(List<String> args, PrintStream out, PrintStream err) {
        String ini = "", output = "", base = "";
        List<String> sign = null;
        for (int i = 0; i < args.size(); i++) {
            String a = args.get(i);
            if (Usage.isHelp(a))
                return Usage.help(out);
            if (a.equals("--sign")) {
                if (i + 2 >= args.size() || !args.get(i + 1).equals("--"))
                    return Usage.usage(err, "package: --sign takes -- and the signing command, last");
                sign = args.subList(i + 2, args.size());
                break;
            }
            if (a.equals("-o") || a.equals("--base")) {
                if (i + 1 >= args.size())
                    return Usage.usage(err, "package: " + a + " needs " + (a.equals("-o") ? "a folder" : "a file") + " name");
                if (a.equals("-o"))
                    output = args.get(++i);
                else
                    base = args.get(++i);
            } else if (!a.isEmpty() && a.charAt(0) != '-' && ini.isEmpty()) {
                ini = a;
            } else if (!a.isEmpty() && a.charAt(0) == '-') {
                return Usage.usage(err, "package: unknown option '" + a + "'");
            } else {
                return Usage.usage(err, "package: one INI only ('" + ini + "' and '" + a + "')");
            }
        }
        if (ini.isEmpty())
            return Usage.usage(err, "package: name the INI file");
        if (output.isEmpty())
            return Usage.usage(err, "package: name the output folder with -o OUTDIR");
        try {
            PackageRequest request = new PackageRequest(Usage.path(ini)).outDir(Usage.path(output))
                    .names(ini, output, base.isEmpty() ? null : base).signCommand(sign);
            if (!base.isEmpty())
                request.base(Usage.path(base));
            PackageResult result = Packager.pack(request);
            Usage.print(err, result.lines());
            return ExitCode.DONE;
        } catch (KitFailure f) {
            Usage.print(err, f.lines());
            return f.exitCode();
        }
    }
}
