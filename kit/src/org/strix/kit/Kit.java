package org.strix.kit;

import org.strix.kit.config.Config;
import org.strix.kit.config.ConfigReader;
import org.strix.kit.config.ConfigTable;
import org.strix.kit.config.Ini;
import org.strix.kit.config.Problem;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Refusal;
import org.strix.kit.pe.Base;
import org.strix.kit.pe.OutputFile;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** The kit for build tools and the command line: {@link #build}, and the kit's {@link #version}. */
public final class Kit {
    private Kit() {
    }

    /**
     * Makes the launcher the request names; nothing is written when it fails. The failure's
     * message is the kit's, its lines under "strix-kit did not make OUT:".
     */
    public static BuildResult build(BuildRequest request) throws KitFailure {
        String heading = "strix-kit did not make " + (request.output == null ? "a launcher"
                : request.outName != null ? request.outName : request.output.toString()) + ":";
        try {
            return buildChecked(new Names(request));
        } catch (KitFailure f) {
            throw f.under(heading);
        } catch (RuntimeException | Error e) {
            throw KitFailure.internal(e).under(heading);
        }
    }

    /** The kit's version, as its build was given it (the VERSION file). */
    public static String version() {
        return KitVersion.VERSION;
    }

    /** The request and the names its messages use. */
    private static final class Names {
        final BuildRequest request;
        final String ini, out;
        /** The text read instead of the INI file (given, or with the properties filled in); null: the file. */
        String iniText;

        Names(BuildRequest request) {
            this.request = request;
            this.ini = request.ini == null ? "" : request.iniName != null ? request.iniName : request.ini.toString();
            this.out = request.output == null ? "" : request.outName != null ? request.outName
                    : request.output.toString();
        }

        String base() {
            return request.baseName != null ? request.baseName : request.base.toString();
        }
    }

    private static BuildResult buildChecked(Names names) throws KitFailure {
        BuildRequest request = names.request;
        if (request.ini == null || request.output == null)
            throw new KitFailure("strix-kit: a build needs an INI and an output", ExitCode.WRONG);
        names.iniText = request.iniText != null || request.properties == null ? request.iniText
                : request.properties.fill(request.ini, names.ini);
        byte[] iniBytes = iniBytes(names);
        checkOutput(names);
        LibFolder.check(request.lib, request.libFolder);
        List<Problem> encoding = new ArrayList<>();
        String iniText = Builder.iniText(iniBytes, encoding);
        Base base = openBase(names, iniText);
        try (Base opened = base) {
            if (iniText == null)
                throw new KitFailure(Builder.problemLines(names.ini, encoding, ""), ExitCode.WRONG);
            String baseName = request.base != null ? names.base() : opened.name;
            Builder.Made made = make(names, iniText, opened, baseName);
            try {
                return finish(names, made, baseName);
            } finally {
                made.close();
            }
        }
    }

    private static byte[] iniBytes(Names names) throws KitFailure {
        if (names.iniText != null)
            return Builder.utf8(names.iniText);
        try {
            return FileIo.readAtMost(names.request.ini, Ini.MAX_BYTES);
        } catch (Refusal r) {
            throw new KitFailure(names.ini + ": cannot read: " + r.why(), ExitCode.WRONG);
        }
    }

    /** A regular file or nothing yet, and none of the inputs. */
    private static void checkOutput(Names names) throws KitFailure {
        BuildRequest request = names.request;
        FileIo.Kind outKind = FileIo.kind(request.output);
        if (outKind == FileIo.Kind.DIRECTORY)
            throw new KitFailure(names.out + ": is a folder; name the file to write", ExitCode.WRONG);
        if (outKind == FileIo.Kind.OTHER)
            throw new KitFailure(names.out + ": is not a regular file; the kit replaces only a regular file",
                    ExitCode.WRONG);
        if (names.iniText == null && FileIo.sameFile(request.ini, request.output))
            throw overwrites(names, names.ini);
        if (request.base != null && FileIo.sameFile(request.base, request.output))
            throw overwrites(names, names.base());
    }

    private static KitFailure overwrites(Names names, String input) {
        return new KitFailure(names.out + ": the output would overwrite an input (" + input + ")", ExitCode.WRONG);
    }

    private static Base openBase(Names names, String iniText) throws KitFailure {
        BuildRequest request = names.request;
        try {
            if (request.base != null)
                return Base.open(request.base);
            boolean console = iniText != null && ConfigReader.consoleWanted(iniText) == 1;
            return Base.builtIn(console);
        } catch (Refusal r) {
            String name = request.base == null ? "strix-kit" : names.base();
            throw new KitFailure(name + ": cannot read the base launcher: " + r.why(), ExitCode.UNUSABLE);
        }
    }

    private static Builder.Made make(Names names, String iniText, Base base, String baseName) throws KitFailure {
        BuildRequest request = names.request;
        try {
            return Builder.make(iniText, Builder.folderOf(names.ini), base, Builder.fileNameOf(names.out),
                    request.defaultJar == null ? null : request.defaultJar.toString(), request.check);
        } catch (Builder.BadConfig bad) {
            throw new KitFailure(Builder.problemLines(names.ini, bad.problems, ""), ExitCode.WRONG);
        } catch (Refusal r) {
            throw new KitFailure(baseName + ": " + r.why(), ExitCode.UNUSABLE);
        }
    }

    /** Writes the launcher (its folder first, when asked) and signs it, when asked. */
    private static BuildResult finish(Names names, Builder.Made made, String baseName) throws KitFailure {
        BuildRequest request = names.request;
        for (String picture : made.pictures)
            if (FileIo.sameFile(Path.of(picture), request.output))
                throw overwrites(names, picture);
        Path target = FileIo.outputTarget(request.output);
        Path folder = target.toAbsolutePath().getParent();
        List<Problem> found = new ArrayList<>(made.config.warnings);
        found.addAll(LibFolder.unfilled(made.config.texts.getOrDefault(ConfigTable.ITEM_CLASSPATH, ""),
                made.config.lineOf(ConfigTable.ITEM_CLASSPATH), folder,
                request.lib.isEmpty() ? null : request.libFolder, Builder.fileNameOf(names.out)));
        List<String> warnings = Builder.problemLines(names.ini, found, "warning: ");
        if (request.createFolder)
            createFolderOf(folder, warnings);
        if (!request.lib.isEmpty()) {
            List<Path> read = new ArrayList<>();
            if (names.iniText == null)
                read.add(request.ini);
            if (request.base != null)
                read.add(request.base);
            for (String picture : made.pictures)
                read.add(Path.of(picture));
            LibFolder.refuseOverwrites(folder.resolve(request.libFolder), request.lib, target, read);
            LibFolder.fill(folder.resolve(request.libFolder), request.lib);
        }
        writeOutput(made, target, baseName, warnings);
        if (request.signCommand != null) {
            List<String> lines = new ArrayList<>(warnings);
            int code = Signer.sign(target, request.signCommand, lines);
            if (code != 0)
                throw new KitFailure(lines, code);
        }
        return new BuildResult(warnings);
    }

    private static void createFolderOf(Path folder, List<String> warnings) throws KitFailure {
        try {
            if (folder != null)
                Files.createDirectories(folder);
        } catch (IOException | SecurityException e) {
            String why = e instanceof IOException ? FileIo.reason((IOException) e) : e.getMessage();
            throw new KitFailure(concat(warnings, "cannot create the folder " + folder + ": " + why), ExitCode.UNUSABLE);
        }
    }

    /**
     * The files a build of the request reads besides the INI, for a build tool's up-to-date check: the
     * pictures and the jar the INI names (else the default jar) and the base. An INI that cannot be read
     * names none; the build then says why.
     */
    public static List<Path> reads(BuildRequest request) {
        List<Path> files = new ArrayList<>();
        if (request.base != null)
            files.add(request.base);
        String text = request.iniText != null || request.properties == null ? request.iniText
                : request.properties.fillOrNull(request.ini);
        List<Problem> problems = new ArrayList<>();
        if (text == null) {
            try {
                text = Builder.iniText(FileIo.readAtMost(request.ini, Ini.MAX_BYTES), problems);
            } catch (Refusal r) {
                text = null;
            }
        }
        if (text == null)
            return files;
        String iniName = request.iniName != null ? request.iniName : request.ini.toString();
        Config config = ConfigReader.read(Ini.parse(text, problems), Builder.folderOf(iniName), problems);
        List<String> named = new ArrayList<>(List.of(config.bitmapPath, config.iconPath));
        named.addAll(config.scaledBitmapPaths.values());
        named.add(config.jarPath.isEmpty() && request.defaultJar != null ? request.defaultJar.toString()
                : config.jarPath);
        for (String name : named) {
            try {
                if (!name.isEmpty())
                    files.add(Path.of(name));
            } catch (InvalidPathException e) {
                // The build names what it cannot read.
            }
        }
        return files;
    }

    private static void writeOutput(Builder.Made made, Path target, String baseName, List<String> warnings)
            throws KitFailure {
        OutputFile out;
        try {
            out = OutputFile.create(target);
        } catch (Refusal r) {
            throw new KitFailure(concat(warnings, r.why()), ExitCode.UNUSABLE);
        }
        try (OutputFile o = out) {
            try {
                Builder.write(made, o);
            } catch (Refusal r) {
                throw new KitFailure(concat(warnings, r.why()), ExitCode.UNUSABLE);
            }
            try {
                Builder.checkWritten(made, o);
            } catch (Refusal r) {
                throw new KitFailure(baseName + ": " + r.why(), ExitCode.UNUSABLE);
            }
            try {
                o.commit(true);
            } catch (Refusal r) {
                throw new KitFailure(concat(warnings, r.why()), ExitCode.UNUSABLE);
            }
        }
    }

    private static List<String> concat(List<String> lines, String last) {
        List<String> all = new ArrayList<>(lines);
        all.add(last);
        return all;
    }
}
