package org.strix.kit;

import org.strix.kit.config.Config;
import org.strix.kit.config.ConfigReader;
import org.strix.kit.config.ConfigTable;
import org.strix.kit.config.Ini;
import org.strix.kit.config.Problem;
import org.strix.kit.io.Blob;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import org.strix.kit.io.Utf;
import org.strix.kit.pe.Base;
import org.strix.kit.pe.Dialog;
import org.strix.kit.pe.OutputFile;
import org.strix.kit.pe.Overlay;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.PeWriter;
import org.strix.kit.pe.Resource;
import org.strix.kit.pe.StringTable;
import org.strix.kit.pe.Zip;
import org.strix.kit.picture.Bitmap;
import org.strix.kit.picture.Images;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** Makes a launcher from an INI and a base: the configuration checked, the image rebuilt, the jar appended. */
public final class Builder {
    private Builder() {
    }

    /** A wrong configuration: the problems of the INI. */
    static final class BadConfig extends Exception {
        private static final long serialVersionUID = 1L;
        final List<Problem> problems;

        BadConfig(List<Problem> problems) {
            super(null, null, false, false);
            this.problems = problems;
        }
    }

    /** The problems, single lines first in line order, then those of the whole file. */
    static List<String> problemLines(String file, List<Problem> problems, String prefix) {
        List<Problem> sorted = new ArrayList<>(problems);
        sorted.sort((a, b) -> a.wholeFile != b.wholeFile ? (a.wholeFile ? 1 : -1) : Integer.compare(a.line, b.line));
        List<String> lines = new ArrayList<>();
        for (Problem p : sorted) {
            String where = p.line > 0 ? file + ":" + p.line : file;
            lines.add(where + ": " + prefix + p.text);
            if (!p.hint.isEmpty())
                lines.add(where + ": hint: " + p.hint);
        }
        return lines;
    }

    public static String folderOf(String path) {
        int slash = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
        return slash < 0 ? "" : path.substring(0, slash);
    }

    static String fileNameOf(String path) {
        int slash = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
        return slash < 0 ? path : path.substring(slash + 1);
    }

    /** The INI's text: its size and UTF-8 checked, so that every later step reads characters. */
    static String iniText(byte[] bytes, List<Problem> problems) {
        if (bytes.length > Ini.MAX_BYTES) {
            problems.add(Ini.tooLarge());
            return null;
        }
        int[] line = {0};
        String encoding = Ini.foreignEncoding(bytes, line);
        if ("UTF-16".equals(encoding)) {
            problems.add(new Problem(0, "the file is in UTF-16, not UTF-8", "save it as UTF-8"));
            return null;
        }
        if (encoding != null) {
            problems.add(new Problem(line[0], "not valid UTF-8: the file looks like " + encoding, "save it as UTF-8"));
            return null;
        }
        String text = Utf.decode(bytes);
        if (Ini.hasOnlyCarriageReturns(text)) {
            problems.add(new Problem(0, "the lines end in a carriage return alone (CR), which ends no line here",
                    "save the file with LF or CR LF line ends"));
            return null;
        }
        return text;
    }

    /** A build in the making: the INI read, the pictures and the jar found. */
    static final class Made {
        Config config;
        Pe pe;
        List<Resource> resources;
        byte[] image; // the rebuilt image, checksum zero
        Blob jar; // null: none
        FileIo.Input jarInput;
        final List<String> pictures = new ArrayList<>();

        void close() {
            if (jarInput != null)
                jarInput.close();
        }
    }

    private static boolean namesEntry(String classpath, String head, boolean whole) {
        for (int start = 0; start < classpath.length();) {
            int end = classpath.indexOf(';', start);
            if (end < 0)
                end = classpath.length();
            int length = end - start;
            if ((whole ? length == head.length() : length >= head.length()) && classpath.startsWith(head, start))
                return true;
            start = end + 1;
        }
        return false;
    }

    private static void settleJar(Config config, Blob base, Overlay overlay, Made made, List<Problem> problems) {
        made.jar = null;
        if (!config.jarPath.isEmpty()) {
            try {
                made.jarInput = FileIo.open(Path.of(config.jarPath));
                Overlay.checkJar(made.jarInput.blob);
                made.jar = made.jarInput.blob;
                made.pictures.add(config.jarPath);
            } catch (Refusal r) {
                if (made.jarInput == null)
                    problems.add(new Problem(config.jarLine, "cannot read the jar " + config.jarPath + ": " + r.why()));
                else
                    problems.add(new Problem(config.jarLine, config.jarPath + ": " + r.why()));
                return;
            } catch (java.nio.file.InvalidPathException e) {
                problems.add(new Problem(config.jarLine, "cannot read the jar " + config.jarPath + ": " + e.getReason()));
                return;
            }
        } else if (overlay.hasJar) {
            made.jar = overlay.jar(base);
        }
        String classpath = config.texts.getOrDefault(ConfigTable.ITEM_CLASSPATH, "");
        boolean empty = made.jar == null || made.jar.size() == 0;
        if (empty && namesEntry(classpath, "X1", true)) {
            // The launcher would find no archive in itself at any start.
            config.texts.put(ConfigTable.ITEM_CLASSPATH, classpath);
            problems.add(new Problem(config.lineOf(ConfigTable.ITEM_CLASSPATH),
                    "classpath entry 'X1': the launcher would hold no jar (no jar = here, none in the base), "
                            + "so every start would end with message " + ConfigTable.MSG_CLASSPATH_MISSING,
                    "name the jar with jar = FILE in [launcher], or write X0 if the entry may be missing"));
            return;
        }
        if (!empty && !namesEntry(classpath, "X", false)) {
            classpath = "X1;" + classpath;
            if (!config.itemLines.containsKey(ConfigTable.ITEM_CLASSPATH))
                config.itemLines.put(ConfigTable.ITEM_CLASSPATH, config.jarLine);
        }
        if (classpath.isEmpty())
            config.texts.remove(ConfigTable.ITEM_CLASSPATH);
        else
            config.texts.put(ConfigTable.ITEM_CLASSPATH, classpath);
    }

    /**
     * Everything up to writing: the configuration read and checked against the base, the image
     * rebuilt. BadConfig for the INI's problems, Refusal for the base's.
     */
    static Made make(String text, String iniDir, Base base, String outputName, String defaultJar,
            BuildRequest.ConfigCheck check) throws BadConfig, Refusal {
        List<Problem> problems = new ArrayList<>();
        Made made = new Made();
        Config config = readConfig(text, iniDir, defaultJar, problems);
        made.config = config;
        for (String picture : new String[] {config.bitmapPath, config.iconPath})
            if (!picture.isEmpty())
                made.pictures.add(picture);
        made.pictures.addAll(config.scaledBitmapPaths.values());
        Bitmap bitmap = Pictures.readBitmap(config, problems);
        Images.Icon icon = Pictures.readIcon(config, problems);
        Pe pe = base.pe();
        made.pe = pe;
        made.resources = baseResources(pe);
        List<ScaledSplash.Made> scaled = Pictures.readSplash(config, made.resources, bitmap, problems);
        Overlay overlay;
        try {
            overlay = Overlay.read(base.blob, base.image);
        } catch (Refusal r) {
            throw new Refusal("the base launcher " + r.why());
        }
        settleJar(config, base.blob, overlay, made, problems);
        JarMainClass.settle(config, made.jar != null, problems);
        checkKind(config, pe, problems);
        if (check != null)
            check.check(config, problems);
        if (!problems.isEmpty()) {
            made.close();
            throw new BadConfig(problems);
        }
        try {
            putResources(made.resources, config, bitmap, scaled, icon, outputName);
            made.image = PeWriter.rebuild(pe, made.resources);
            return made;
        } catch (Refusal | RuntimeException e) {
            made.close();
            throw e;
        }
    }

    private static Config readConfig(String text, String iniDir, String defaultJar, List<Problem> problems) {
        List<Ini.Section> doc = Ini.parse(text, problems);
        Config config = ConfigReader.read(doc, iniDir, problems);
        if (config.jarPath.isEmpty() && defaultJar != null) {
            config.jarPath = defaultJar;
            config.jarLine = config.launcherLine;
        }
        return config;
    }

    /** The base's resources, which must hold the error dialog the kit writes into. */
    private static List<Resource> baseResources(Pe pe) throws Refusal {
        if (pe.resourceSection < 0)
            throw new Refusal("the base launcher has no resources");
        List<Resource> resources = new ArrayList<>(pe.resources);
        if (Pe.find(resources, Resource.Name.of(Resource.RT_DIALOG), Resource.Name.of(ConfigTable.IDD_ERROR_LOG)) == null)
            throw new Refusal("the base launcher has no error dialog " + ConfigTable.IDD_ERROR_LOG);
        return resources;
    }

    /** The INI's console and splash settings against the kind of base. */
    private static void checkKind(Config config, Pe pe, List<Problem> problems) {
        if (config.console >= 0 && (config.console == 1) != pe.isConsole())
            problems.add(new Problem(config.consoleLine, "console = " + config.console + ", but the base is a "
                    + (config.console == 1 ? "GUI" : "console") + " launcher"));
        if (pe.isConsole())
            refuseSplashTimeouts(config, problems);
    }

    /** The configuration's texts, pictures, version, manifest and dialog text into the resources. */
    private static void putResources(List<Resource> resources, Config config, Bitmap bitmap,
            List<ScaledSplash.Made> scaled, Images.Icon icon, String outputName) throws Refusal {
        StringTable.put(resources, config.texts);
        Pictures.put(resources, bitmap, scaled, icon);
        if (config.hasVersion)
            putVersion(resources, config, outputName);
        if (config.hasManifest) {
            Pe.removeType(resources, Resource.RT_MANIFEST);
            if (config.manifest.asksForSomething())
                resources.add(new Resource(Resource.Name.of(Resource.RT_MANIFEST), Resource.Name.of(1), 0, 0,
                        config.manifest.bytes()));
        }
        String appName = config.texts.get(ConfigTable.ITEM_APP_NAME);
        if (appName != null) {
            Resource.Name dialogType = Resource.Name.of(Resource.RT_DIALOG);
            Resource.Name dialogName = Resource.Name.of(ConfigTable.IDD_ERROR_LOG);
            for (Resource r : resources) {
                if (!r.type.same(dialogType) || !r.name.same(dialogName))
                    continue;
                r.data = Dialog.withStaticText(r.data, ConfigTable.ERROR_LOG_INTRO + appName + ":");
            }
        }
    }

    private static void putVersion(List<Resource> resources, Config config, String outputName) {
        // The names Explorer shows for the file itself.
        if (!outputName.isEmpty()) {
            int dot = outputName.lastIndexOf('.');
            config.version.strings.put("OriginalFilename", outputName);
            config.version.strings.put("InternalName", dot <= 0 ? outputName : outputName.substring(0, dot));
        }
        Pe.removeType(resources, Resource.RT_VERSION);
        resources.add(new Resource(Resource.Name.of(Resource.RT_VERSION), Resource.Name.of(1), 0, 0,
                config.version.build()));
    }

    /**
     * Writes the image and the jar into out: the jar's comment grows by the zero bytes that
     * bring the file to a multiple of 8, so a signing tool appends its table without padding
     * and the archive's data meets the signature. A zip64 jar's locator is set to where its
     * zip64 end record now lies, so readers find that record in the launcher. The checksum
     * covers the whole file.
     */
    static void write(Made made, OutputFile out) throws Refusal {
        byte[] image = made.image;
        out.sumFrom(made.pe.optionalOffset + Pe.OPT_CHECKSUM);
        out.write(image);
        Blob jar = made.jar;
        if (jar == null || jar.size() == 0)
            return;
        long base = image.length;
        long total = base + jar.size();
        int pad = (int) ((Overlay.SIGNATURE_ALIGNMENT - total % Overlay.SIGNATURE_ALIGNMENT) % Overlay.SIGNATURE_ALIGNMENT);
        long record = Zip.findEndRecord(jar, 0, jar.size());
        List<long[]> patches = new ArrayList<>();
        List<byte[]> values = new ArrayList<>();
        boolean padded = false;
        if (pad != 0 && record >= 0 && Zip.commentLength(jar, record) + pad <= Zip.MAX_COMMENT) {
            byte[] length = new byte[2];
            Le.set16(length, 0, Zip.commentLength(jar, record) + pad);
            patches.add(new long[] {record + Zip.COMMENT_LENGTH_OFFSET});
            values.add(length);
            padded = true;
        }
        long z64 = record >= 0 ? Zip.zip64End(jar, record) : -1;
        if (z64 >= 0) {
            byte[] offset = new byte[8];
            long at = base + z64;
            Le.set32(offset, 0, at & 0xFFFFFFFFL);
            Le.set32(offset, 4, at >>> 32);
            patches.add(new long[] {record - Zip.ZIP64_LOCATOR_SIZE + Zip.ZIP64_LOCATOR_OFFSET});
            values.add(offset);
        }
        Blob patched = jar;
        for (int i = 0; i < patches.size(); i++)
            patched = patched.slice(0, patched.size(), patches.get(i)[0], values.get(i));
        out.copy(patched);
        if (padded)
            out.write(new byte[pad]);
    }

    /** What was written must read back: the same resources, and the jar where it was put. */
    static void checkWritten(Made made, OutputFile out) throws Refusal {
        String why;
        try {
            Pe again = Pe.read(made.image, out.size());
            if (again.resources.size() != made.resources.size()) {
                why = "";
            } else {
                Overlay written = Overlay.read(out.contents(), made.image);
                boolean hasJar = made.jar != null && made.jar.size() > 0;
                if (written.hasJar == hasJar)
                    return;
                why = "";
            }
        } catch (Refusal r) {
            why = r.why();
        }
        throw new Refusal("internal: the output does not read back (" + why + ")");
    }

    static byte[] utf8(String s) {
        return s.getBytes(StandardCharsets.UTF_8);
    }

    /**
     * The console launcher has no splash to time out and ignores splashTimeout and
     * splashTimeoutError: either would promise an end that never comes, while Java writes on to the
     * console.
     */
    private static void refuseSplashTimeouts(Config config, List<Problem> problems) {
        for (int id : new int[] {ConfigTable.ITEM_SPLASH_TIMEOUT, ConfigTable.ITEM_SPLASH_TIMEOUT_ERROR}) {
            String value = config.texts.get(id);
            if (value == null || value.isEmpty())
                continue;
            problems.add(new Problem(config.lineOf(id), Config.itemRow(id).key + " = " + value
                    + ": a console launcher has no splash to time out and ignores it",
                    "leave it out: the console launcher waits for Java and ends with its exit code"));
        }
    }
}
