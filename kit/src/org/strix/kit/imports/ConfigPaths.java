package org.strix.kit.imports;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * Paths as a configuration names them. Files the kit reads (jar, icon,
 * splash) are taken relative to the configuration's folder and written
 * relative to the new INI; paths the launcher reads at run time (classpath,
 * runtimes) are Windows paths relative to the executable.
 */
final class ConfigPaths {
    private final Path configFolder;
    private final Path iniFolder;

    ConfigPaths(Path configFolder, Path iniFolder) {
        this.configFolder = configFolder.toAbsolutePath().normalize();
        this.iniFolder = iniFolder.toAbsolutePath().normalize();
    }

    static boolean hasProperty(String value) {
        int at = value.indexOf("${");
        return at >= 0 && value.indexOf('}', at) > 0;
    }

    /** Drive-letter and UNC paths: absolute on Windows, wherever they are read. */
    static boolean isWindowsAbsolute(String path) {
        return (path.length() >= 2 && Character.isLetter(path.charAt(0)) && path.charAt(1) == ':')
                || path.startsWith("\\\\") || path.startsWith("//");
    }

    /** The file on this machine, or null when the path cannot name one here. */
    Path onThisMachine(String configured) {
        String path = configured;
        if (File.separatorChar == '/') {
            if (isWindowsAbsolute(path))
                return null;
            path = path.replace('\\', '/');
        }
        try {
            return configFolder.resolve(path).normalize();
        } catch (InvalidPathException e) {
            return null;
        }
    }

    /** A path given on the command line, which is relative to the current folder. */
    static Path fromCommandLine(String given) {
        return Paths.get(given).toAbsolutePath().normalize();
    }

    /**
     * How the INI names a file: relative to its folder, with forward slashes
     * (which the kit reads on every system), or absolute when the
     * configuration wrote it so.
     */
    String forIni(Path file, boolean keepAbsolute) {
        Path absolute = file.toAbsolutePath().normalize();
        if (keepAbsolute)
            return absolute.toString();
        try {
            return iniFolder.relativize(absolute).toString().replace(File.separatorChar, '/');
        } catch (IllegalArgumentException differentRoot) {
            return absolute.toString();
        }
    }

    /** For a command run in the current folder: relative inside it, else the full path. */
    static String forCommand(Path file) {
        Path here = Paths.get("").toAbsolutePath().normalize();
        Path absolute = file.toAbsolutePath().normalize();
        return absolute.startsWith(here) ? here.relativize(absolute).toString() : absolute.toString();
    }

    boolean configuredAbsolute(String configured) {
        if (isWindowsAbsolute(configured))
            return true;
        try {
            return Paths.get(File.separatorChar == '/' ? configured.replace('\\', '/') : configured)
                    .isAbsolute();
        } catch (InvalidPathException e) {
            return false;
        }
    }

    static boolean isFile(Path p) {
        return p != null && Files.isRegularFile(p);
    }

    /** A run-time path as the launcher reads it: backslashes, no leading .\ needed. */
    static String windows(String path) {
        return path.replace('/', '\\');
    }
}
