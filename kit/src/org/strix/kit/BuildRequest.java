package org.strix.kit;

import org.strix.kit.config.Config;
import org.strix.kit.config.Problem;
import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * What to build: the INI, the output and, optionally, a default jar, another base, a signing
 * command and the files to copy into a folder beside the output (the project's dependencies).
 * Every setter takes null for "not set"; a build without an INI or an output is refused.
 */
public final class BuildRequest {
    /**
     * Checks of a caller's own, run on the configuration the build read, after its own checks
     * and before anything is written: it may add problems, which refuse the build with the
     * build's, and settle items (as packaging adds the app folder's lib and jre).
     */
    public interface ConfigCheck {
        void check(Config config, List<Problem> problems);
    }

    final Path ini;
    String iniText;
    IniProperties properties;
    Path output;
    Path defaultJar;
    Path base;
    List<String> signCommand;
    boolean createFolder;
    ConfigCheck check;
    String libFolder = DEFAULT_LIB_FOLDER;
    List<Path> lib = new ArrayList<>();

    /** Where the build tools put the project's dependencies, beside the launcher. */
    public static final String DEFAULT_LIB_FOLDER = "lib";
    /** The names as the command line spelt them, for the messages; null: the paths'. */
    String iniName, outName, baseName;

    /** The INI file; its path names every FILE:LINE of the messages. */
    public BuildRequest(Path ini) {
        this.ini = ini;
    }

    /** The INI file, for the build tools' file parameters. */
    public BuildRequest(File ini) {
        this(pathOf(ini));
    }

    /** Reads this text instead of the file (a filtered copy; line numbers unchanged); messages still name the file. */
    public BuildRequest iniText(String text) {
        this.iniText = text;
        return this;
    }

    /** Fills in the INI's ${name} before it is read (unless iniText is given); null: read as written. */
    public BuildRequest properties(IniProperties values) {
        this.properties = values;
        return this;
    }

    public BuildRequest output(Path exe) {
        this.output = exe;
        return this;
    }

    public BuildRequest output(File exe) {
        return output(pathOf(exe));
    }

    /** The jar used only when the INI names no `jar =`; null: none. */
    public BuildRequest defaultJar(Path jar) {
        this.defaultJar = jar;
        return this;
    }

    public BuildRequest defaultJar(File jar) {
        return defaultJar(pathOf(jar));
    }

    /** Null: the base inside the kit's jar, of the kind `console` names. */
    public BuildRequest base(Path base) {
        this.base = base;
        return this;
    }

    public BuildRequest base(File base) {
        return base(pathOf(base));
    }

    /** Null or empty: no signing; the arguments hold {in} and {out}, run as `strix-kit sign` runs them. */
    public BuildRequest signCommand(List<String> args) {
        this.signCommand = args == null || args.isEmpty() ? null : new ArrayList<>(args);
        return this;
    }

    /** Null: none. */
    public BuildRequest check(ConfigCheck check) {
        this.check = check;
        return this;
    }

    /**
     * Copies FILES into FOLDER (relative to the output's folder; made when missing) once the launcher is
     * made, each replaced whole; the classpath's required entries for that folder are then filled. Files of
     * one name, or anything but a file, are refused before anything is written.
     */
    public BuildRequest lib(String folder, List<Path> files) {
        this.libFolder = folder == null || folder.isEmpty() ? DEFAULT_LIB_FOLDER : folder;
        this.lib = files == null ? new ArrayList<>() : new ArrayList<>(files);
        return this;
    }

    /**
     * Creates the output's folder (and those above it) when the launcher is written, as a build
     * tool's output folder may not exist yet; without it a missing folder is refused.
     */
    public BuildRequest createFolder(boolean create) {
        this.createFolder = create;
        return this;
    }

    /** The files as the user spelt them, for the messages; null: a path's own text. */
    public BuildRequest names(String ini, String output, String base) {
        this.iniName = ini;
        this.outName = output;
        this.baseName = base;
        return this;
    }

    private static Path pathOf(File file) {
        return file == null ? null : file.toPath();
    }
}
