package org.strix.kit;

import java.io.PrintStream;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The kit's command line: what goes to which stream and the exit codes (0 done, 1 the launcher
 * or the output file could not be used, 2 the configuration or the command line is wrong).
 * Each command is one row of {@link #COMMANDS}.
 */
final class Cli {
    static final String USAGE =
            "usage: strix-kit init [NEW.ini] [--name NAME] [--main-class CLASS] [--min-java VERSION]\n"
                    + "       strix-kit build CONFIG.ini -o OUT.exe [--base LAUNCHER.exe]\n"
                    + "       strix-kit show LAUNCHER.exe\n"
                    + "       strix-kit sign LAUNCHER.exe -- SIGNING-COMMAND... (with {in} and {out})\n"
                    + "       " + org.strix.kit.imports.ImportCommand.USAGE + "\n"
                    + "\n"
                    + "init   writes a commented starter INI for today's Java (to NEW.ini, which must not\n"
                    + "       exist, or to standard output) and a splash bitmap and icon beside it\n"
                    + "build  makes OUT.exe from the INI and a base launcher (default: the launcher.exe\n"
                    + "       inside the kit); a wrong INI is reported as FILE:LINE: and nothing is written\n"
                    + "show   prints the configuration inside a launcher as an INI that builds it again\n"
                    + "sign   runs the signing command so that a jar inside the launcher stays readable:\n"
                    + "       {in} is the file to sign, {out} the file the command writes (none: in place)\n"
                    + org.strix.kit.imports.ImportCommand.HELP;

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
        COMMANDS.put("import", org.strix.kit.imports.ImportCommand::run);
    }

    private Cli() {
    }

    static boolean isHelp(String a) {
        return a.equals("--help") || a.equals("-h");
    }

    /** A command line that is wrong: what was wrong, then the usage. */
    static int usage(PrintStream err, String what) {
        if (!what.isEmpty())
            err.print("strix-kit: " + what + "\n");
        err.print(USAGE);
        err.flush();
        return Builder.EXIT_WRONG;
    }

    static int help(PrintStream out) {
        out.print(USAGE);
        out.flush();
        return out.checkError() ? Builder.EXIT_UNUSABLE : Builder.EXIT_DONE;
    }

    static String internalError(Throwable e) {
        Throwable cause = e instanceof java.io.UncheckedIOException ? e.getCause() : e;
        String what = cause instanceof java.io.IOException ? FileIo.reason((java.io.IOException) cause)
                : cause.getMessage();
        String text = cause.getClass().getSimpleName() + (what == null ? "" : ": " + what);
        return "strix-kit: internal error: " + text.replace('\n', ' ').replace('\r', ' ');
    }

    static int run(String[] argv, PrintStream out, PrintStream err) {
        if (argv.length < 1)
            return usage(err, "");
        String command = argv[0];
        if (isHelp(command))
            return help(out);
        Command c = COMMANDS.get(command);
        if (c == null)
            return usage(err, "unknown command '" + command + "'");
        return c.run(Arrays.asList(argv).subList(1, argv.length), out, err);
    }

    static Path path(String s) throws KitFailure {
        try {
            return Path.of(s);
        } catch (InvalidPathException e) {
            throw new KitFailure(s + ": " + e.getReason(), Builder.EXIT_WRONG);
        }
    }

    static void print(PrintStream err, List<String> lines) {
        for (String line : lines)
            err.print(line + "\n");
        err.flush();
    }

    private static int build(List<String> args, PrintStream out, PrintStream err) {
        String ini = "", output = "", base = "";
        for (int i = 0; i < args.size(); i++) {
            String a = args.get(i);
            if (isHelp(a))
                return help(out);
            if (a.equals("-o") || a.equals("--base")) {
                if (i + 1 >= args.size())
                    return usage(err, "build: " + a + " needs a file name");
                if (a.equals("-o"))
                    output = args.get(++i);
                else
                    base = args.get(++i);
            } else if (!a.isEmpty() && a.charAt(0) != '-' && ini.isEmpty()) {
                ini = a;
            } else if (!a.isEmpty() && a.charAt(0) == '-') {
                return usage(err, "build: unknown option '" + a + "'");
            } else {
                return usage(err, "build: one INI only ('" + ini + "' and '" + a + "')");
            }
        }
        if (ini.isEmpty())
            return usage(err, "build: name the INI file");
        if (output.isEmpty())
            return usage(err, "build: name the output with -o OUT.exe");
        try {
            BuildRequest request = new BuildRequest(path(ini)).output(path(output));
            request.iniName = ini;
            request.outName = output;
            if (!base.isEmpty()) {
                request.base(path(base));
                request.baseName = base;
            }
            BuildResult result = Kit.build(request);
            print(err, result.warnings());
            return Builder.EXIT_DONE;
        } catch (KitFailure f) {
            print(err, f.lines());
            return f.exitCode();
        }
    }

    private static int show(List<String> args, PrintStream out, PrintStream err) {
        if (args.size() == 1 && isHelp(args.get(0)))
            return help(out);
        if (args.size() != 1)
            return usage(err, args.isEmpty() ? "show: name the launcher" : "show: one launcher only");
        try {
            Show.Shown shown = Show.show(path(args.get(0)), args.get(0));
            for (String key : shown.unwritable)
                err.print(args.get(0) + ": " + key + " and is left out\n");
            err.flush();
            out.print(shown.ini);
            out.flush();
            return out.checkError() ? Builder.EXIT_UNUSABLE : Builder.EXIT_DONE;
        } catch (KitFailure f) {
            print(err, f.lines());
            return f.exitCode();
        }
    }

    private static int sign(List<String> args, PrintStream out, PrintStream err) {
        if (args.size() < 3 || !args.get(1).equals("--"))
            return usage(err, "sign: name the launcher, then -- and the signing command");
        try {
            List<String> lines = new java.util.ArrayList<>();
            int code = Signer.signCommand(path(args.get(0)), args.get(0), args.subList(2, args.size()), lines);
            print(err, lines);
            return code;
        } catch (KitFailure f) {
            print(err, f.lines());
            return f.exitCode();
        }
    }
}
