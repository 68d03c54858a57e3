package org.strix.kit.ship;

import org.strix.kit.IniProperties;
import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** What to package: the INI, OUTDIR and, optionally, a default jar and lib, another base and a signing command. */
public final class PackageRequest {
    final Path ini;
    String iniText;
    IniProperties properties;
    Path outDir;
    Path base;
    Path defaultJar;
    List<Path> defaultLib;
    List<String> signCommand;
    /** Where wixl is looked for, in PATH's form. */
    String searchPath = System.getenv("PATH");
    /** The names as the command line spelt them, for the messages; null: the paths'. */
    String iniName, outName, baseName;

    /** The INI file; its path names every FILE:LINE of the messages. */
    public PackageRequest(Path ini) {
        this.ini = ini;
    }

    /** The INI file, for the build tools' file parameters. */
    public PackageRequest(File ini) {
        this(pathOf(ini));
    }

    /** Reads this text instead of the file (a filtered copy; line numbers unchanged). */
    public PackageRequest iniText(String text) {
        this.iniText = text;
        return this;
    }

    /** Fills in the INI's ${name} before it is read (unless iniText is given); null: read as written. */
    public PackageRequest properties(IniProperties values) {
        this.properties = values;
        return this;
    }

    /** OUTDIR: the app folder, the zip, the MSI and the WiX source go there; made when missing. */
    public PackageRequest outDir(Path folder) {
        this.outDir = folder;
        return this;
    }

    public PackageRequest outDir(File folder) {
        return outDir(pathOf(folder));
    }

    /** Null: the base inside the kit's jar, of the kind `console` names. */
    public PackageRequest base(Path launcher) {
        this.base = launcher;
        return this;
    }

    public PackageRequest base(File launcher) {
        return base(pathOf(launcher));
    }

    /** The jar inside the exe when the INI names no `jar =`; null: none. */
    public PackageRequest defaultJar(Path jar) {
        this.defaultJar = jar;
        return this;
    }

    public PackageRequest defaultJar(File jar) {
        return defaultJar(pathOf(jar));
    }

    /** The files of lib when [package] names no lib; null or empty: none. */
    public PackageRequest defaultLib(List<Path> files) {
        this.defaultLib = files == null ? null : new ArrayList<>(files);
        return this;
    }

    /** Null or empty: no signing; the arguments hold {in} and {out}, run on the launcher and then on the MSI. */
    public PackageRequest signCommand(List<String> args) {
        this.signCommand = args == null || args.isEmpty() ? null : new ArrayList<>(args);
        return this;
    }

    /** The INI, OUTDIR and base as the caller spelt them, for the messages; null keeps the paths'. */
    public PackageRequest names(String iniShown, String outShown, String baseShown) {
        this.iniName = iniShown;
        this.outName = outShown;
        this.baseName = baseShown;
        return this;
    }

    /** Where wixl is looked for, in PATH's form (the environment's PATH unless set). */
    PackageRequest searchPath(String path) {
        this.searchPath = path;
        return this;
    }

    private static Path pathOf(File file) {
        return file == null ? null : file.toPath();
    }
}
