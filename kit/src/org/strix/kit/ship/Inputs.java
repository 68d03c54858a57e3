package org.strix.kit.ship;

import org.strix.kit.config.Problem;
import org.strix.kit.io.FileIo;
import java.io.IOException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.PathMatcher;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

/** The files a ',' list of [package] names: paths and globs relative to the INI, each matching at least one file. */
final class Inputs {
    private static final String GLOB_CHARACTERS = "*?[{";

    private Inputs() {
    }

    /** One file to copy: where it is and the name it gets. */
    static final class Source {
        final Path path;
        final String name;

        Source(Path path, String name) {
            this.path = path;
            this.name = name;
        }
    }

    private static boolean isGlob(String segment) {
        for (char c : segment.toCharArray())
            if (GLOB_CHARACTERS.indexOf(c) >= 0)
                return true;
        return false;
    }

    /** The files of the entries, sorted by path within each entry; problems for those that name none. */
    static List<Source> resolve(List<String> entries, String iniDir, String key, int line, List<Problem> problems) {
        List<Source> out = new ArrayList<>();
        for (String entry : entries) {
            String path = entry.replace('\\', '/');
            String[] segments = path.split("/", -1);
            int fixed = 0;
            while (fixed < segments.length && !isGlob(segments[fixed]))
                fixed++;
            try {
                if (fixed == segments.length)
                    plain(entry, resolvePath(iniDir, path), key, line, problems, out);
                else
                    glob(entry, segments, fixed, iniDir, key, line, problems, out);
            } catch (InvalidPathException e) {
                problems.add(new Problem(line, key + ": " + entry + ": " + e.getReason()));
            }
        }
        return out;
    }

    static Path resolvePath(String iniDir, String path) {
        Path p = Path.of(path);
        return p.isAbsolute() || iniDir.isEmpty() ? p : Path.of(iniDir).resolve(p);
    }

    private static void plain(String entry, Path file, String key, int line, List<Problem> problems, List<Source> out) {
        FileIo.Kind kind = FileIo.kind(file);
        if (kind == FileIo.Kind.FILE) {
            out.add(new Source(file, file.getFileName().toString()));
        } else if (kind == FileIo.Kind.DIRECTORY) {
            problems.add(new Problem(line, key + ": " + entry + " is a folder; " + key + " takes files",
                    "name the files in it: " + entry.replace('\\', '/') + "/*.jar"));
        } else if (kind == FileIo.Kind.OTHER) {
            problems.add(new Problem(line, key + ": " + entry + ": " + FileIo.NOT_REGULAR));
        } else {
            problems.add(new Problem(line, key + ": cannot read " + entry + ": No such file or directory",
                    "paths are relative to the INI's folder"));
        }
    }

    private static void glob(String entry, String[] segments, int fixed, String iniDir, String key, int line,
            List<Problem> problems, List<Source> out) {
        String prefix = String.join("/", java.util.Arrays.copyOfRange(segments, 0, fixed));
        String rest = String.join("/", java.util.Arrays.copyOfRange(segments, fixed, segments.length));
        Path folder = resolvePath(iniDir, prefix.isEmpty() && !entry.startsWith("/") ? "." : prefix.isEmpty() ? "/" : prefix);
        PathMatcher matcher = FileSystems.getDefault().getPathMatcher("glob:" + rest);
        // Without "**" a pattern reaches as many levels down as it has segments.
        int depth = rest.contains("**") ? Integer.MAX_VALUE : segments.length - fixed;
        List<Path> found = new ArrayList<>();
        if (FileIo.kind(folder) == FileIo.Kind.DIRECTORY) {
            try (Stream<Path> walk = Files.walk(folder, depth)) {
                walk.filter(p -> FileIo.kind(p) == FileIo.Kind.FILE && matcher.matches(folder.relativize(p)))
                        .forEach(found::add);
            } catch (IOException | java.io.UncheckedIOException e) {
                problems.add(new Problem(line, key + ": cannot read the folder of " + entry + ": " + e.getMessage()));
                return;
            }
        }
        if (found.isEmpty()) {
            problems.add(new Problem(line, key + ": " + entry + " matches no file",
                    "paths are relative to the INI's folder; build what it names first"));
            return;
        }
        found.sort(null);
        for (Path p : found)
            out.add(new Source(p, p.getFileName().toString()));
    }
}
