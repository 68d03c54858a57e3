package org.strix.kit.cli;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.imports.ImportCommand;
import java.io.PrintStream;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/** The command line's shared words: the usage, the help and the printing of a failure. */
final class Usage {
    static final String USAGE =
            "usage: strix-kit init [NEW.ini] [--name NAME] [--main-class CLASS] [--min-java VERSION]\n"
                    + "       strix-kit build CONFIG.ini -o OUT.exe [--base LAUNCHER.exe]\n"
                    + "       strix-kit show LAUNCHER.exe\n"
                    + "       strix-kit sign LAUNCHER.exe -- SIGNING-COMMAND... (with {in} and {out})\n"
                    + "       " + ImportCommand.USAGE + "\n"
                    + "       strix-kit package CONFIG.ini -o OUTDIR [--base LAUNCHER.exe] [--sign -- SIGNING-COMMAND...]\n"
                    + "\n"
                    + "init   writes a commented starter INI for today's Java (to NEW.ini, which must not\n"
                    + "       exist, or to standard output) and a splash bitmap and icon beside it\n"
                    + "build  makes OUT.exe from the INI and a base launcher (default: the launcher.exe\n"
                    + "       inside the kit); a wrong INI is reported as FILE:LINE: and nothing is written\n"
                    + "show   prints the configuration inside a launcher as an INI that builds it again\n"
                    + "sign   runs the signing command so that a jar inside the launcher stays readable:\n"
                    + "       {in} is the file to sign, {out} the file the command writes (none: in place)\n"
                    + ImportCommand.HELP
                    + "package makes OUTDIR/<appName>/ (the launcher, lib\\, jre\\ and the [package] files), its zip\n"
                    + "       and its MSI (made by wixl) from the INI and its [package]; --sign signs the launcher and\n"
                    + "       the MSI with the signing command\n";

    private Usage() {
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
        return ExitCode.WRONG;
    }

    static int help(PrintStream out) {
        out.print(USAGE);
        out.flush();
        return out.checkError() ? ExitCode.UNUSABLE : ExitCode.DONE;
    }

    static Path path(String s) throws KitFailure {
        try {
            return Path.of(s);
        } catch (InvalidPathException e) {
            throw new KitFailure(s + ": " + e.getReason(), ExitCode.WRONG);
        }
    }

    static void print(PrintStream err, List<String> lines) {
        for (String line : lines)
            err.print(line + "\n");
        err.flush();
    }
}
