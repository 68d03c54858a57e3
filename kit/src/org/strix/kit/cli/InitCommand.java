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
final class InitCommand extends Command {
    InitCommand() {
        super("init", "[NEW.ini] [--name NAME] [--main-class CLASS] [--min-java VERSION]",
                "writes a commented starter INI for today's Java (to NEW.ini, which must not\n"
                        + "exist, or to standard output) and a splash bitmap and icon beside it",
                Syntax.optional("INI",
                        Option.valued("--name", "NAME", "a value", "the application's name (default: MyApp)"),
                        Option.valued("--main-class", "CLASS", "a value",
                                "the class with main (default: one made from the name)"),
                        Option.valued("--min-java", "VERSION", "a value", "the oldest Java it takes (default: 17)")));
    }

    @Override
    int run(Options options, PrintStream out, PrintStream err) {
        String iniPath = options.operand();
        Starter starter = new Starter();
        starter.name = options.value("--name", starter.name);
        starter.mainClass = options.value("--main-class", starter.mainClass);
        starter.minJava = options.value("--min-java", starter.minJava);
        String folder = Builder.folderOf(iniPath);
        starter.jar = jarBeside(folder, starter.name);
        String ini;
        try {
            ini = starterIni(starter);
        } catch (Refusal r) {
            err.print("init: " + r.why() + "\n");
            err.flush();
            return ExitCode.WRONG;
        }
        int written = iniPath.isEmpty() ? Usage.print(out, ini) : writeIni(iniPath, ini, err);
        if (written != ExitCode.DONE)
            return written;
        boolean pictures = writePicture(folder, Starter.BITMAP_NAME, Starter.splash(), err)
                && writePicture(folder, Starter.ICON_NAME, Starter.icon(), err);
        err.flush();
        return pictures ? ExitCode.DONE : ExitCode.UNUSABLE;
    }

    /** A jar named after the application beside the INI goes inside the launcher; empty: none. */
    private static String jarBeside(String folder, String name) {
        for (String jar : new String[] {name + ".jar", lowerAscii(name) + ".jar"}) {
            if (FileIo.isPath(jar) && FileIo.kind(Path.of(folder.isEmpty() ? jar : folder + "/" + jar)) == FileIo.Kind.FILE)
                return jar;
        }
        return "";
    }

    /** The starter, which passes the kit's own checks, or an option was wrong. */
    private static String starterIni(Starter starter) throws Refusal {
        String ini = starter.ini();
        List<Problem> problems = new ArrayList<>();
        ConfigReader.read(Ini.parse(ini, problems), "", problems);
        if (problems.isEmpty())
            return ini;
        StringBuilder said = new StringBuilder();
        for (Problem p : problems)
            said.append(said.length() == 0 ? "" : "\ninit: ").append(p.text);
        throw new Refusal(said.toString());
    }

    private static int writeIni(String iniPath, String ini, PrintStream err) {
        boolean[] existed = {false};
        try {
            FileIo.createNew(Usage.path(iniPath), ini.getBytes(StandardCharsets.UTF_8), existed);
        } catch (Refusal r) {
            err.print((existed[0] ? iniPath + ": exists already; init writes only a new file" : r.why()) + "\n");
            err.flush();
            return existed[0] ? ExitCode.WRONG : ExitCode.UNUSABLE;
        } catch (KitFailure f) {
            return Usage.failed(err, f);
        }
        err.print("wrote " + iniPath + "\n");
        return ExitCode.DONE;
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

    private static String lowerAscii(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (char c : text.toCharArray())
            out.append(c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c);
        return out.toString();
    }
}
