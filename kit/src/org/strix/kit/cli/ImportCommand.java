package org.strix.kit.cli;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.imports.ImportRequest;
import org.strix.kit.imports.ImportResult;
import org.strix.kit.imports.Importer;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Refusal;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * strix-kit import CONFIG [-o NEW.ini] [--jar JAR] [--main-class CLASS] [--execution ID]:
 * the INI to standard output or to a new file, the warnings to standard error and, last,
 * the command that builds the configuration's outfile.
 */
final class ImportCommand extends Command {
    ImportCommand() {
        super("import", "CONFIG [-o NEW.ini] [--jar JAR] [--main-class CLASS] [--execution ID]",
                "writes a commented INI from a Launch4j configuration, a pom.xml with the\n"
                        + "launch4j-maven-plugin, or that plugin's <plugin> or <configuration> (to NEW.ini,\n"
                        + "which must not exist, or to standard output); each setting with no equivalent\n"
                        + "is a warning, CONFIG:LINE: <element>: what happens instead",
                Syntax.required("configuration", "name the configuration to import",
                        Option.filled("-o", "NEW.ini", "a file name", "the INI to write (default: standard output)"),
                        Option.filled("--jar", "JAR", "a file name", "the application's jar, when the configuration names none"),
                        Option.filled("--main-class", "CLASS", "a value", "the class with main, when the jar names none"),
                        Option.filled("--execution", "ID", "a value", "which of a pom's executions to import")));
    }

    @Override
    int run(Options options, PrintStream out, PrintStream err) throws Options.Wrong {
        String config = options.operand(), output = options.value("-o"), mainClass = options.value("--main-class");
        if (mainClass.indexOf('\n') >= 0 || mainClass.indexOf('\r') >= 0)
            throw new Options.Wrong("--main-class holds a line break");
        ImportRequest request;
        try {
            request = request(options);
        } catch (InvalidPathException e) {
            err.print(e.getInput() + ": " + e.getReason() + "\n");
            return ExitCode.WRONG;
        }
        if (!output.isEmpty() && Files.exists(Paths.get(output), LinkOption.NOFOLLOW_LINKS)) {
            err.print(output + ": exists already; import writes only a new file\n");
            return ExitCode.WRONG;
        }
        try {
            ImportResult result = Importer.run(request);
            for (String line : result.warnings())
                err.print(line + "\n");
            int written = write(result.ini().getBytes(StandardCharsets.UTF_8), output, out, err);
            if (written != ExitCode.DONE)
                return written;
            if (result.buildCommand() != null)
                err.print(result.buildCommand() + "\n");
            return ExitCode.DONE;
        } catch (KitFailure f) {
            return Usage.failed(err, f);
        }
    }

    private static ImportRequest request(Options options) {
        String config = options.operand(), output = options.value("-o"), jar = options.value("--jar");
        ImportRequest request = new ImportRequest(Paths.get(config)).configName(config)
                .jar(jar.isEmpty() ? null : jar).mainClass(nullIfEmpty(options.value("--main-class")))
                .execution(nullIfEmpty(options.value("--execution")));
        if (!jar.isEmpty())
            Paths.get(jar);
        if (!output.isEmpty())
            request.output(Paths.get(output));
        return request;
    }

    private static String nullIfEmpty(String s) {
        return s.isEmpty() ? null : s;
    }

    /** To standard output, or to a new file: created exclusively, removed again when a write fails. */
    private static int write(byte[] ini, String output, PrintStream out, PrintStream err) {
        if (output.isEmpty()) {
            try {
                out.write(ini);
            } catch (IOException e) {
                err.print("strix-kit: cannot write: " + e.getMessage() + "\n");
                return ExitCode.UNUSABLE;
            }
            out.flush();
            return out.checkError() ? ExitCode.UNUSABLE : ExitCode.DONE;
        }
        boolean[] existed = {false};
        try {
            FileIo.createNew(Path.of(output), ini, existed);
        } catch (Refusal r) {
            err.print(existed[0] ? output + ": exists already; import writes only a new file\n" : r.why() + "\n");
            return existed[0] ? ExitCode.WRONG : ExitCode.UNUSABLE;
        }
        err.print("wrote " + output + "\n");
        return ExitCode.DONE;
    }
}
