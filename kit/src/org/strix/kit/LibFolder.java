package org.strix.kit;

import org.strix.kit.config.Problem;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Refusal;
import org.strix.kit.pe.OutputFile;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;


/**
 * The folder beside the launcher that a build fills with the project's
 * dependencies, and the folders the classpath requires there: a required
 * folder entry (S1, D1) relative to the launcher that the build does not fill
 * and that is not there ends every start with message 1010.
 */
final class LibFolder {
    private LibFolder() {
    }

    /** The warnings for the required folders of CLASSPATH that neither the build fills nor are there. */
    static List<Problem> unfilled(String classpath, int line, Path launcherFolder, String filled, String launcher) {
        List<Problem> warnings = new ArrayList<>();
        for (String entry : classpath.split(";")) {
            if (entry.length() < 3 || (entry.charAt(0) != 'S' && entry.charAt(0) != 'D') || entry.charAt(1) != '1')
                continue;
            String path = entry.substring(2);
            if (!relative(path))
                continue;
            Path folder = launcherFolder.resolve(path.replace('\\', '/')).normalize();
            if (filled != null && folder.equals(launcherFolder.resolve(filled).normalize()))
                continue;
            if (FileIo.kind(folder) == FileIo.Kind.DIRECTORY)
                continue;
            warnings.add(new Problem(line, "classpath entry '" + entry + "': " + launcherFolder.relativize(folder)
                    + " beside " + launcher + " is not there, and this build does not fill it: the launcher ends with"
                    + " message 1010 at every start until it is",
                    "put the jars there (the build tools copy the project's dependencies into lib), or make it"
                    + " optional (" + entry.charAt(0) + "0" + path + ";)"));
        }
        return warnings;
    }

    /** A path the launcher takes relative to its own folder: no drive, no root, no variable. */
    private static boolean relative(String path) {
        return !path.startsWith("\\") && !path.startsWith("/") && path.indexOf(':') < 0 && path.indexOf('%') < 0;
    }

    /** Two files of one name would land on each other; a folder is no archive. */
    static void check(List<Path> files, String folder) throws KitFailure {
        Map<String, Path> names = new HashMap<>();
        List<String> lines = new ArrayList<>();
        for (Path file : files) {
            FileIo.Kind kind = FileIo.kind(file);
            if (kind != FileIo.Kind.FILE) {
                lines.add(file + ": " + (kind == FileIo.Kind.MISSING ? "not found" : FileIo.NOT_REGULAR)
                        + ": only files are copied into " + folder);
                continue;
            }
            String name = file.getFileName().toString();
            Path other = names.putIfAbsent(name.toLowerCase(Locale.ROOT), file);
            if (other != null && !FileIo.sameFile(other, file))
                lines.add(file + ": " + other + " has the same name in " + folder + " (Windows does not tell case apart)");
        }
        if (!lines.isEmpty())
            throw new KitFailure(lines, ExitCode.WRONG);
    }

    /** No copy may land on the launcher or on a file the build reads, unless it is that very file. */
    static void refuseOverwrites(Path folder, List<Path> files, Path output, List<Path> inputs) throws KitFailure {
        List<String> lines = new ArrayList<>();
        Path launcher = output.toAbsolutePath().normalize();
        for (Path file : files) {
            Path target = folder.resolve(file.getFileName().toString());
            if (FileIo.sameFile(file, target))
                continue;
            if (target.toAbsolutePath().normalize().equals(launcher) || FileIo.sameFile(target, output)) {
                lines.add(file + ": copied into " + folder + " it would overwrite the launcher " + output);
                continue;
            }
            for (Path input : inputs)
                if (FileIo.sameFile(target, input))
                    lines.add(file + ": copied into " + folder + " it would overwrite an input (" + input + ")");
        }
        if (!lines.isEmpty())
            throw new KitFailure(lines, ExitCode.WRONG);
    }

    /** Copies each file into FOLDER, each one whole or not at all; the folder is made when missing. */
    static void fill(Path folder, List<Path> files) throws KitFailure {
        try {
            java.nio.file.Files.createDirectories(folder);
        } catch (java.io.IOException | SecurityException e) {
            throw new KitFailure(folder + ": cannot create the folder: " + reason(e), ExitCode.UNUSABLE);
        }
        for (Path file : files) {
            Path target = folder.resolve(file.getFileName().toString());
            if (FileIo.sameFile(file, target))
                continue;
            try (FileIo.Input in = FileIo.open(file); OutputFile out = OutputFile.create(target)) {
                out.copy(in.blob);
                out.commit(false);
            } catch (Refusal r) {
                throw new KitFailure(target + ": cannot copy " + file + ": " + r.why(), ExitCode.UNUSABLE);
            }
        }
    }

    private static String reason(Exception e) {
        return e instanceof java.io.IOException ? FileIo.reason((java.io.IOException) e) : e.getMessage();
    }
}
