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
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** The kit for build tools and the command line: {@link #build}. */
public final class Kit {
    private Kit() {
    }

    /** Makes the launcher the request names; nothing is written when it fails. */
    public static BuildResult build(BuildRequest request) throws KitFailure {
        try {
            return buildChecked(request);
        } catch (KitFailure f) {
            throw f;
        } catch (RuntimeException | Error e) {
            throw KitFailure.internal(e);
        }
    }

    private static String text(Path p) {
        return p.toString();
    }

    private static BuildResult buildChecked(BuildRequest request) throws KitFailure {
        if (request.ini == null || request.output == null)
            throw new KitFailure("strix-kit: a build needs an INI and an output", ExitCode.WRONG);
        String iniName = request.iniName != null ? request.iniName : text(request.ini);
        String outName = request.outName != null ? request.outName : text(request.output);
        byte[] iniBytes;
        if (request.iniText != null) {
            iniBytes = Builder.utf8(request.iniText);
        } else {
            try {
                iniBytes = FileIo.readAtMost(request.ini, Ini.MAX_BYTES);
            } catch (Refusal r) {
                throw new KitFailure(iniName + ": cannot read: " + r.why(), ExitCode.WRONG);
            }
        }
        FileIo.Kind outKind = FileIo.kind(request.output);
        if (outKind == FileIo.Kind.DIRECTORY)
            throw new KitFailure(outName + ": is a folder; name the file to write", ExitCode.WRONG);
        if (outKind == FileIo.Kind.OTHER)
            throw new KitFailure(outName + ": is not a regular file; the kit replaces only a regular file",
                    ExitCode.WRONG);
        Path target = FileIo.outputTarget(request.output);
        List<Path> inputs = new ArrayList<>();
        if (request.iniText == null)
            inputs.add(request.ini);
        if (request.base != null)
            inputs.add(request.base);
        for (Path input : inputs)
            if (FileIo.sameFile(input, request.output))
                throw new KitFailure(outName + ": the output would overwrite an input ("
                        + (input == request.ini ? iniName : request.baseName != null ? request.baseName : text(input)) + ")",
                        ExitCode.WRONG);
        LibFolder.check(request.lib, request.libFolder);
        List<Problem> encoding = new ArrayList<>();
        String iniText = Builder.iniText(iniBytes, encoding);
        Base base;
        String baseName;
        try {
            if (request.base != null) {
                baseName = request.baseName != null ? request.baseName : text(request.base);
                base = Base.open(request.base);
            } else {
                boolean console = iniText != null && ConfigReader.consoleWanted(iniText) == 1;
                base = Base.builtIn(console);
                baseName = base.name;
            }
        } catch (Refusal r) {
            String name = request.base == null ? "strix-kit"
                    : request.baseName != null ? request.baseName : text(request.base);
            throw new KitFailure(name + ": cannot read the base launcher: " + r.why(), ExitCode.UNUSABLE);
        }
        try (Base opened = base) {
            if (iniText == null)
                throw new KitFailure(Builder.problemLines(iniName, encoding, ""), ExitCode.WRONG);
            Builder.Made made;
            try {
                made = Builder.make(iniText, Builder.folderOf(iniName), opened, Builder.fileNameOf(outName),
                        request.defaultJar == null ? null : request.defaultJar.toString(), request.check);
            } catch (Builder.BadConfig bad) {
                throw new KitFailure(Builder.problemLines(iniName, bad.problems, ""), ExitCode.WRONG);
            } catch (Refusal r) {
                throw new KitFailure(baseName + ": " + r.why(), ExitCode.UNUSABLE);
            }
            try {
                for (String picture : made.pictures)
                    if (FileIo.sameFile(Path.of(picture), request.output))
                        throw new KitFailure(outName + ": the output would overwrite an input (" + picture + ")",
                                ExitCode.WRONG);
                Path folder = target.toAbsolutePath().getParent();
                List<Problem> found = new ArrayList<>(made.config.warnings);
                found.addAll(LibFolder.unfilled(made.config.texts.getOrDefault(ConfigTable.ITEM_CLASSPATH, ""),
                        made.config.lineOf(ConfigTable.ITEM_CLASSPATH), folder,
                        request.lib.isEmpty() ? null : request.libFolder, Builder.fileNameOf(outName)));
                List<String> warnings = Builder.problemLines(iniName, found, "warning: ");
                if (!request.lib.isEmpty()) {
                    List<Path> read = new ArrayList<>(inputs);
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
            } finally {
                made.close();
            }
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
        String text = request.iniText;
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
        String iniName = request.iniName != null ? request.iniName : text(request.ini);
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
