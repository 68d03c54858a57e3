package org.strix.kit.imports;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Refusal;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.List;

/**
 * strix-kit import CONFIG [-o NEW.ini] [--jar JAR] [--main-class CLASS] [--execution ID]:
 * the INI to standard output or to a new file, the warnings to standard
 * error and, last, the command that builds the configuration's outfile.
 */
public final class ImportCommand {
    public static final String USAGE = "strix-kit import CONFIG [-o NEW.ini] [--jar JAR]"
            + " [--main-class CLASS] [--execution ID]";
    /** The command's lines in the kit's usage, aligned with the others'. */
    public static final String HELP = "import writes a commented INI from a Launch4j configuration,"
            + " a pom.xml with the\n       launch4j-maven-plugin, or that plugin's <plugin> or"
            + " <configuration> (to NEW.ini,\n       which must not exist, or to standard output);"
            + " each setting with no equivalent\n       is a warning, CONFIG:LINE: <element>: what"
            + " happens instead\n";

    private ImportCommand() {
    }

    /** The arguments after the command's name. */
    public static int run(List<String> arguments, PrintStream out, PrintStream err) {
        String[] args = arguments.toArray(new String[0]);
        String config = null;
        ImportRequest request;
        String output = null;
        String jar = null;
        String mainClass = null;
        String execution = null;
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            boolean takesValue = a.equals("-o") || a.equals("--jar") || a.equals("--main-class")
                    || a.equals("--execution");
            if (a.equals("--help") || a.equals("-h")) {
                out.print("usage: " + USAGE + "\n\n       " + HELP);
                out.flush();
                return out.checkError() ? ExitCode.UNUSABLE : ExitCode.DONE;
            } else if (takesValue) {
                if (i + 1 >= args.length || args[i + 1].isEmpty())
                    return usage(err, a + " needs a value");
                String v = args[++i];
                switch (a) {
                case "-o":
                    output = v;
                    break;
                case "--jar":
                    jar = v;
                    break;
                case "--main-class":
                    mainClass = v;
                    break;
                default:
                    execution = v;
                }
            } else if (a.startsWith("-") && a.length() > 1) {
                return usage(err, "unknown option " + a);
            } else if (config == null) {
                config = a;
            } else {
                return usage(err, "one configuration at a time (" + config + ", then " + a + ")");
            }
        }
        if (config == null)
            return usage(err, "name the configuration to import");
        if (mainClass != null && (mainClass.indexOf('\n') >= 0 || mainClass.indexOf('\r') >= 0))
            return usage(err, "--main-class holds a line break");
        Path source;
        Path target;
        try {
            source = Paths.get(config);
            target = output == null ? null : Paths.get(output);
            if (jar != null)
                Paths.get(jar);
        } catch (InvalidPathException e) {
            err.print(e.getInput() + ": " + e.getReason() + "\n");
            return ExitCode.WRONG;
        }
        request = new ImportRequest(source).configName(config).jar(jar).mainClass(mainClass)
                .execution(execution);
        if (target != null) {
            request.output(target);
            if (Files.exists(target, java.nio.file.LinkOption.NOFOLLOW_LINKS)) {
                err.print(output + ": exists already; import writes only a new file\n");
                return ExitCode.WRONG;
            }
        }
        try {
            ImportResult result = Importer.run(request);
            for (String line : result.warnings())
                err.print(line + "\n");
            byte[] ini = result.ini().getBytes(StandardCharsets.UTF_8);
            if (target == null) {
                out.write(ini);
                out.flush();
                if (out.checkError())
                    return ExitCode.UNUSABLE;
            } else {
                int written = writeNew(target, ini, err);
                if (written != ExitCode.DONE)
                    return written;
                err.print("wrote " + output + "\n");
            }
            if (result.buildCommand() != null)
                err.print(result.buildCommand() + "\n");
            return ExitCode.DONE;
        } catch (KitFailure f) {
            for (String line : f.lines())
                err.print(line + "\n");
            return f.exitCode();
        } catch (IOException e) {
            err.print("strix-kit: cannot write: " + e.getMessage() + "\n");
            return ExitCode.UNUSABLE;
        }
    }

    private static int usage(PrintStream err, String what) {
        err.print("strix-kit: import: " + what + "\n");
        err.print("usage: " + USAGE + "\n");
        return ExitCode.WRONG;
    }

    /** Created exclusively, never through an existing name; removed again when a write fails. */
    private static int writeNew(Path target, byte[] bytes, PrintStream err) {
        boolean[] existed = {false};
        try {
            FileIo.createNew(target, bytes, existed);
        } catch (Refusal r) {
            err.print(existed[0] ? target + ": exists already; import writes only a new file\n" : r.why() + "\n");
            return existed[0] ? ExitCode.WRONG : ExitCode.UNUSABLE;
        }
        return ExitCode.DONE;
    }

}
