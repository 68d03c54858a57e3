package org.strix.kit.cli;

import org.strix.kit.BuildRequest;
import org.strix.kit.BuildResult;
import org.strix.kit.ExitCode;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;
import org.strix.kit.Show;
import org.strix.kit.Signer;
import org.strix.kit.imports.ImportCommand;
import java.io.PrintStream;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The kit's command line: what goes to which stream and the {@link org.strix.kit.ExitCode}.
 * Each command is one row of {@link #COMMANDS}.
 */
final class Cli {
    /** One command: its arguments after the command's name. */
    interface Command {
        int run(List<String> args, PrintStream out, PrintStream err);
    }

    static final Map<String, Command> COMMANDS = new LinkedHashMap<>();

    static {
        COMMANDS.put("init", Init::run);
        COMMANDS.put("build", Cli::build);
        COMMANDS.put("show", Cli::show);
        COMMANDS.put("sign", Cli::sign);
        COMMANDS.put("import", ImportCommand::run);
        COMMANDS.put("package", PackageCommand::run);
    }

    private Cli() {
    }

    static int run(String[] argv, PrintStream out, PrintStream err) {
        if (argv.length < 1)
            return Usage.usage(err, "");
        String command = argv[0];
        if (Usage.isHelp(command))
            return Usage.help(out);
        Command c = COMMANDS.get(command);
        if (c == null)
            return Usage.usage(err, "unknown command '" + command + "'");
        return c.run(Arrays.asList(argv).subList(1, argv.length), out, err);
    }

    private static int build(List<String> args, PrintStream out, PrintStream err) {
        String ini = "", output = "", base = "";
        for (int i = 0; i < args.size(); i++) {
            String a = args.get(i);
            if (Usage.isHelp(a))
                return Usage.help(out);
            if (a.equals("-o") || a.equals("--base")) {
                if (i + 1 >= args.size())
                    return Usage.usage(err, "build: " + a + " needs a file name");
                if (a.equals("-o"))
                    output = args.get(++i);
                else
                    base = args.get(++i);
            } else if (!a.isEmpty() && a.charAt(0) != '-' && ini.isEmpty()) {
                ini = a;
            } else if (!a.isEmpty() && a.charAt(0) == '-') {
                return Usage.usage(err, "build: unknown option '" + a + "'");
            } else {
                return Usage.usage(err, "build: one INI only ('" + ini + "' and '" + a + "')");
            }
        }
        if (ini.isEmpty())
            return Usage.usage(err, "build: name the INI file");
        if (output.isEmpty())
            return Usage.usage(err, "build: name the output with -o OUT.exe");
        try {
            BuildRequest request = new BuildRequest(Usage.path(ini)).output(Usage.path(output));
            request.iniName = ini;
            request.outName = output;
            if (!base.isEmpty()) {
                request.base(Usage.path(base));
                request.baseName = base;
            }
            BuildResult result = Kit.build(request);
            Usage.print(err, result.warnings());
            err.print("wrote " + output + "\n");
            return ExitCode.DONE;
        } catch (KitFailure f) {
            Usage.print(err, f.lines());
            return f.exitCode();
        }
    }

    private static int show(List<String> args, PrintStream out, PrintStream err) {
        if (args.size() == 1 && Usage.isHelp(args.get(0)))
            return Usage.help(out);
        if (args.size() != 1)
            return Usage.usage(err, args.isEmpty() ? "show: name the launcher" : "show: one launcher only");
        try {
            Show.Shown shown = Show.show(Usage.path(args.get(0)), args.get(0));
            for (String key : shown.unwritable)
                err.print(args.get(0) + ": " + key + " and is left out\n");
            err.flush();
            out.print(shown.ini);
            out.flush();
            return out.checkError() ? ExitCode.UNUSABLE : ExitCode.DONE;
        } catch (KitFailure f) {
            Usage.print(err, f.lines());
            return f.exitCode();
        }
    }

    private static int sign(List<String> args, PrintStream out, PrintStream err) {
        if (args.size() < 3 || !args.get(1).equals("--"))
            return Usage.usage(err, "sign: name the launcher, then -- and the signing command");
        try {
            List<String> lines = new java.util.ArrayList<>();
            int code = Signer.signCommand(Usage.path(args.get(0)), args.get(0), args.subList(2, args.size()), lines);
            Usage.print(err, lines);
            return code;
        } catch (KitFailure f) {
            Usage.print(err, f.lines());
            return f.exitCode();
        }
    }
}
