package org.strix.kit.cli;

import org.strix.kit.Builder;
import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.config.ConfigReader;
import org.strix.kit.config.Ini;
import org.strix.kit.config.Problem;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Refusal;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** strix-kit init: a starter INI, and a splash bitmap and icon beside it. */
final class Init {
    private Init() {
    }

    private static String lowerAscii(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (char c : text.toCharArray())
            out.append(c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c);
        return out.toString();
    }

    /** Writes one picture unless a file of that name is there already, which is kept. */
    private static boolean writePicture(String folder, String name, byte[] data, PrintStream err) {
        String path = folder.isEmpty() ? name : folder + "/" + name;
        boolean[] existed = {false};
        try {
            FileIo.createNew(Path.of(path), data, existed);
            err.print("wrote " + path + "\n");
            return true;
        } catch (Refusal r) {
            if (existed[0]) {
                err.print("kept " + path + ", which is there already\n");
                return true;
            }
            err.print(r.why() + "\n");
            return false;
        }
    }

    static int run(List<String> args, PrintStream out, PrintStream err) {
        Starter options = new Starter();
        String iniPath = "";
        for (int i = 0; i < args.size(); i++) {
            String a = args.get(i);
            boolean takesValue = a.equals("--name") || a.equals("--main-class") || a.equals("--min-java");
            if (Usage.isHelp(a))
                return Usage.help(out);
            if (takesValue && i + 1 < args.size()) {
                String value = args.get(++i);
                if (a.equals("--name"))
                    options.name = value;
                else if (a.equals("--main-class"))
                    options.mainClass = value;
                else
                    options.minJava = value;
            } else if (takesValue) {
                return Usage.usage(err, "init: " + a + " needs a value");
            } else if (!a.isEmpty() && a.charAt(0) != '-' && iniPath.isEmpty()) {
                iniPath = a;
            } else if (!a.isEmpty() && a.charAt(0) == '-') {
                return Usage.usage(err, "init: unknown option '" + a + "'");
            } else {
                return Usage.usage(err, "init: one INI only ('" + iniPath + "' and '" + a + "')");
            }
        }
        // A jar named after the application beside the INI goes inside the launcher.
        String folder = Builder.folderOf(iniPath);
        for (String jar : new String[] {options.name + ".jar", lowerAscii(options.name) + ".jar"}) {
            if (options.jar.isEmpty() && FileIo.isPath(jar)
                    && FileIo.kind(Path.of(folder.isEmpty() ? jar : folder + "/" + jar)) == FileIo.Kind.FILE)
                options.jar = jar;
        }
        String ini;
        try {
            ini = options.ini();
        } catch (Refusal r) {
            err.print("init: " + r.why() + "\n");
            err.flush();
            return ExitCode.WRONG;
        }
        // The starter passes the kit's own checks, or an option was wrong.
        List<Problem> problems = new ArrayList<>();
        ConfigReader.read(Ini.parse(ini, problems), "", problems);
        for (Problem p : problems)
            err.print("init: " + p.text + "\n");
        if (!problems.isEmpty()) {
            err.flush();
            return ExitCode.WRONG;
        }
        if (iniPath.isEmpty()) {
            out.print(ini);
            out.flush();
            if (out.checkError())
                return ExitCode.UNUSABLE;
        } else {
            boolean[] existed = {false};
            try {
                FileIo.createNew(Usage.path(iniPath), ini.getBytes(StandardCharsets.UTF_8), existed);
            } catch (Refusal r) {
                err.print((existed[0] ? iniPath + ": exists already; init writes only a new file" : r.why()) + "\n");
                err.flush();
                return existed[0] ? ExitCode.WRONG : ExitCode.UNUSABLE;
            } catch (KitFailure f) {
                Usage.print(err, f.lines());
                return f.exitCode();
            }
            err.print("wrote " + iniPath + "\n");
        }
        boolean pictures = writePicture(folder, Starter.BITMAP_NAME, Starter.splash(), err)
                && writePicture(folder, Starter.ICON_NAME, Starter.icon(), err);
        err.flush();
        return pictures ? ExitCode.DONE : ExitCode.UNUSABLE;
    }
}
