package org.strix.kit.pe;

import org.strix.kit.KitFixture;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.function.BiConsumer;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/** The launcher the kit writes: its configuration reads back as it was given, it is a well-formed image, and a damaged launcher is refused. */
public class PeTest extends KitFixture {
    /** Every key, in the order show writes them, with texts that need quoting and escapes. */
    static final String FULL_INI = "[launcher]\n"
            + "appName = Kestrel Notes\n"
            + "redirectStderr = 1\n"
            + "stderrFile = logs\\err.log\n"
            + "redirectStdout = 0\n"
            + "stdoutFile = C:\\new\\out.log\n"
            + "showErrorLog = 1\n"
            + "useJavaw = 0\n"
            + "showSplash = 2\n"
            + "statusTextX = -4\n"
            + "statusTextY = 25\n"
            + "statusText = \"  Starting\\tup \"\n"
            + "statusFontName = Tahoma\n"
            + "statusFontSize = 9\n"
            + "statusTextColor = 1,2,3\n"
            + "versionTextX = 300\n"
            + "versionTextY = 20\n"
            + "versionText = 2.1 \u00e9t\u00e9\n"
            + "versionFontName = Courier New\n"
            + "versionFontSize = 10\n"
            + "versionTextColor = 255,255,255\n"
            + "classpath = D1.\\lib;S0.\\plugins;E0EXTRA_CP;\n"
            + "mainClass = org.kestrel.Main\n"
            + "vmParameters = -Xmx512m -Dpath=\\\\server\\\\share\n"
            + "appArguments = --open \"x y\"\n"
            + "allowVmPassthrough = 0\n"
            + "minJavaVersion = 1.4.1_02\n"
            + "maxJavaVersion = 17\n"
            + "jvmSearchSequence = EJAVA_HOME;Y;\n"
            + "splashWidth = 40\n"
            + "splashHeight = 30\n"
            + "statusFontWeight = 700\n"
            + "versionFontWeight = 400\n"
            + "exitOnAppWindow = 0\n"
            + "workingDirectory = ..\\work\n"
            + "splashTopmost = 0\n"
            + "modernJava = 1\n"
            + "\n[messages]\n"
            + "errorTitle = Kestrel\n"
            + "noJvm = No Java.\\nInstall one.\n"
            + "internalError = Internal error %ERROR_CODE%\n"
            + "\n[version]\n"
            + "productName = Kestrel Notes\n"
            + "productVersion = 2.1.0.7\n"
            + "companyName = Kestrel Ltd\n"
            + "legalCopyright = (c) 2024 Kestrel\n"
            + "fileDescription = Kestrel Notes\n";

    static String withoutComments(String text) {
        StringBuilder out = new StringBuilder();
        for (String line : text.split("(?<=\n)"))
            if (!line.startsWith("#") && !line.equals("[splash]\n"))
                out.append(line);
        // Dropping [splash] leaves two blank lines where it was.
        String s = out.toString();
        while (s.contains("\n\n\n"))
            s = s.replace("\n\n\n", "\n\n");
        return s;
    }

    /** A launcher read back: its bytes and its headers and resources. */
    static final class Built {
        byte[] bytes;
        Pe pe;
    }

    public static Pe readPe(byte[] bytes) {
        try {
            return Pe.read(bytes, bytes.length);
        } catch (Refusal r) {
            throw new AssertionError(r.why());
        }
    }

    @BeforeEach
    void pictures() {
        writeBytes(path("art.bmp"), makeBmp(40, 30));
        writeBytes(path("app.ico"), makeIco(2));
    }

    /** Builds ini (with the test images) and reads the result back. */
    Built buildAndRead(String ini) {
        writeText(path("app.ini"), ini + "\n[splash]\nbitmap = art.bmp\nicon = app.ico\n");
        CliResult r = runCli("build", path("app.ini"), "-o", path("out.exe"), "--base", base());
        assertEquals(0, r.code, r.toString());
        Built built = new Built();
        built.bytes = readBytes(path("out.exe"));
        built.pe = readPe(built.bytes);
        return built;
    }

    static Resource find(List<Resource> resources, Resource.Name type, Resource.Name name, int language) {
        for (Resource r : resources)
            if (r.type.same(type) && r.name.same(name) && r.language == language)
                return r;
        return null;
    }

    static Resource.Name id(int n) {
        return Resource.Name.of(n);
    }

    @Test
    void showGivesBackWhatWasBuilt() throws IOException {
        Built built = buildAndRead(FULL_INI);
        CliResult shown = runCli("show", path("out.exe"));
        assertEquals(0, shown.code, shown.toString());
        assertEquals(FULL_INI, withoutComments(shown.out));
        assertTrue(shown.out.contains("# the launcher holds a 40x30 splash bitmap"));
        // What show printed builds the same launcher again (under the same name, which the
        // version information holds).
        writeText(path("again.ini"), shown.out);
        Files.createDirectory(dir.resolve("again"));
        // The folder the INI's classpath requires, beside the launcher.
        Files.createDirectory(dir.resolve("again/lib"));
        CliResult again = runCli("build", path("again.ini"), "-o", path("again/out.exe"), "--base", path("out.exe"));
        assertEquals(0, again.code, again.toString());
        assertEquals(wrote(path("again/out.exe")), again.err);
        assertArrayEquals(built.bytes, readBytes(path("again/out.exe")));
    }

    @Test
    void defaultMessagesAndAbsentItemsStayOut() throws Refusal {
        Built built = buildAndRead("[launcher]\nappName = A\nmainClass =\n");
        TreeMap<Integer, String> texts = StringTable.read(built.pe.resources);
        assertFalse(texts.containsKey(122));
        assertEquals("No JVM could be found on your system.\nPlease define "
                + "STRIX_JAVA_HOME\nto point to an installed JDK or JRE.", texts.get(1005));
        assertEquals("40", texts.get(141));
        assertEquals("30", texts.get(142));
        CliResult shown = runCli("show", path("out.exe"));
        assertFalse(shown.out.contains("[messages]"), shown.out);
        assertFalse(shown.out.contains("[version]"), shown.out);
    }

    static long alignUp(long v, long a) {
        return (v + a - 1) / a * a;
    }

    @Test
    void imageStaysWellFormed() {
        byte[] base = baseLauncher();
        Pe basePe = readPe(base);
        Built built = buildAndRead(FULL_INI);
        byte[] b = built.bytes;
        Pe pe = built.pe;
        int checksumAt = pe.optionalOffset + 64;
        assertEquals(OverlayTest.checksumOf(b), Le.get32(b, checksumAt));
        // Everything before the resources is the base's, but for the header fields that follow
        // the new sizes.
        int rsrcHeader = pe.sectionTable + 40 * pe.resourceSection;
        long rsrcRaw = Le.get32(b, rsrcHeader + 20);
        for (int at = 0; at < rsrcRaw; at++) {
            if (b[at] == base[at])
                continue;
            boolean allowed = (at >= checksumAt && at < checksumAt + 4)
                    || (at >= pe.optionalOffset + 8 && at < pe.optionalOffset + 12)
                    || (at >= pe.optionalOffset + 56 && at < pe.optionalOffset + 60)
                    || (at >= pe.directoryOffset && at < pe.directoryOffset + 16 * 8)
                    || (at >= rsrcHeader && at < pe.sectionTable + 40 * pe.sectionCount);
            assertTrue(allowed, "byte " + at + " changed");
        }
        // Sections follow each other without gaps or overlaps, and the image size and the
        // directories agree with them.
        long fileAlign = Le.get32(b, pe.optionalOffset + 36), sectionAlign = Le.get32(b, pe.optionalOffset + 32);
        long end = 0, rawEnd = 0;
        for (int i = 0; i < pe.sectionCount; i++) {
            int h = pe.sectionTable + 40 * i;
            long va = Le.get32(b, h + 12), vsize = Le.get32(b, h + 8), raw = Le.get32(b, h + 16),
                    ptr = Le.get32(b, h + 20);
            assertEquals(0, va % sectionAlign);
            assertEquals(0, raw % fileAlign);
            if (i > 0)
                assertEquals(alignUp(end, sectionAlign), va, "section " + i);
            if (raw != 0) {
                assertTrue(ptr >= rawEnd);
                rawEnd = ptr + raw;
            }
            end = va + Math.max(vsize, raw);
        }
        assertEquals(b.length, rawEnd);
        assertEquals(alignUp(end, sectionAlign), Le.get32(b, pe.optionalOffset + 56));
        int last = pe.sectionTable + 40 * (pe.sectionCount - 1);
        assertEquals(Le.get32(b, last + 12), Le.get32(b, pe.directoryOffset + 5 * 8));
        int relocSize = (int) Le.get32(b, pe.directoryOffset + 5 * 8 + 4);
        int from = (int) Le.get32(b, last + 20);
        int baseFrom = (int) Le.get32(base, basePe.sectionTable + 40 * (basePe.sectionCount - 1) + 20);
        assertArrayEquals(Arrays.copyOfRange(base, baseFrom, baseFrom + relocSize),
                Arrays.copyOfRange(b, from, from + relocSize));
        assertEquals(Le.get32(b, rsrcHeader + 8), Le.get32(b, pe.directoryOffset + 2 * 8 + 4));
        long grown = Le.get32(b, rsrcHeader + 16)
                - Le.get32(base, basePe.sectionTable + 40 * basePe.resourceSection + 16);
        assertEquals(Le.get32(base, basePe.optionalOffset + 8) + grown, Le.get32(b, pe.optionalOffset + 8));
    }

    @Test
    void resourcesReplacedAndKept() throws Refusal {
        byte[] base = baseLauncher();
        List<Resource> baseResources = readPe(base).resources;
        Built built = buildAndRead(FULL_INI);
        List<Resource> resources = built.pe.resources;

        Resource bitmap = find(resources, id(2), Resource.Name.of("ID_SPLASH_BMP"), 0);
        assertNotNull(bitmap);
        byte[] bmp = makeBmp(40, 30);
        assertArrayEquals(Arrays.copyOfRange(bmp, 14, bmp.length), bitmap.data);

        Resource group = find(resources, id(14), Resource.Name.of("ID_SPLASH_ICON"), 0);
        assertNotNull(group);
        byte[] ico = makeIco(2);
        assertEquals(6 + 2 * 14, group.data.length);
        for (int i = 0; i < 2; i++) {
            assertArrayEquals(Arrays.copyOfRange(ico, 6 + 16 * i, 6 + 16 * i + 12),
                    Arrays.copyOfRange(group.data, 6 + 14 * i, 6 + 14 * i + 12));
            assertEquals(i + 1, Le.get16(group.data, 6 + 14 * i + 12));
            Resource image = find(resources, id(3), id(i + 1), 0);
            assertNotNull(image);
            int at = (int) Le.get32(ico, 6 + 16 * i + 12), size = (int) Le.get32(ico, 6 + 16 * i + 8);
            assertArrayEquals(Arrays.copyOfRange(ico, at, at + size), image.data);
        }

        // The dialog differs from the base's in the static text alone.
        Resource dialog = find(resources, id(5), id(101), 0);
        Resource baseDialog = find(baseResources, id(5), id(101), 0);
        assertNotNull(dialog);
        assertNotNull(baseDialog);
        assertEquals("An error occured while starting up Kestrel Notes:", Dialog.staticText(dialog.data));
        assertArrayEquals(baseDialog.data,
                Dialog.withStaticText(dialog.data, "An error occured while starting up Orvella:"));

        // Everything the kit does not make is the base's, byte for byte.
        for (Resource r : baseResources) {
            int type = r.type.isText() ? 0 : r.type.id;
            if (type == 2 || type == 3 || type == 5 || type == 6 || type == 14 || type == 16)
                continue;
            Resource kept = find(resources, r.type, r.name, r.language);
            assertNotNull(kept, r.type + "/" + r.name);
            assertArrayEquals(r.data, kept.data, r.type + "/" + r.name);
        }
    }

    static int rsrcPointer(byte[] b, Pe pe) {
        return (int) Le.get32(b, pe.sectionTable + 40 * pe.resourceSection + 20);
    }

    /** Every data entry of the resource tree (types, names, languages), as offsets into the file. */
    static List<Integer> dataEntries(byte[] b, Pe pe) {
        int root = rsrcPointer(b, pe);
        List<Integer> found = new ArrayList<>(), directories = List.of(0);
        for (int level = 0; level < 3; level++) {
            List<Integer> next = new ArrayList<>();
            for (int dir : directories) {
                int d = root + dir;
                int count = Le.get16(b, d + 12) + Le.get16(b, d + 14);
                for (int i = 0; i < count; i++) {
                    long target = Le.get32(b, d + 16 + 8 * i + 4);
                    if (level < 2)
                        next.add((int) (target & 0x7FFFFFFFL));
                    else
                        found.add(root + (int) target);
                }
            }
            directories = next;
        }
        return found;
    }

    /** Damage done to a copy of the base launcher: a name, the change, and the words of the refusal. */
    static final class Damage {
        final String name, words;
        final BiConsumer<byte[][], Pe> apply;

        Damage(String name, BiConsumer<byte[][], Pe> apply, String words) {
            this.name = name;
            this.apply = apply;
            this.words = words;
        }
    }

    static final Damage[] DAMAGES = {
        new Damage("empty", (b, pe) -> b[0] = new byte[0], "no MZ header"),
        new Damage("cut in the DOS header", (b, pe) -> b[0] = Arrays.copyOf(b[0], 40), "no MZ header"),
        new Damage("header pointer past the end", (b, pe) -> Le.set32(b[0], 0x3C, 0x7FFFFFF0L), "no PE signature"),
        new Damage("no signature", (b, pe) -> b[0][pe.peOffset] = 'X', "no PE signature"),
        new Damage("cut in the section table", (b, pe) -> b[0] = Arrays.copyOf(b[0], pe.sectionTable + 20),
                "ends inside its headers"),
        new Damage("too many sections", (b, pe) -> Le.set16(b[0], pe.peOffset + 6, 0xFFFF), "ends inside its headers"),
        new Damage("unknown optional header", (b, pe) -> Le.set16(b[0], pe.optionalOffset, 0x107), "unknown optional"),
        new Damage("directory count beyond the header", (b, pe) -> Le.set32(b[0], pe.optionalOffset + 92, 1000),
                "more data directories"),
        new Damage("cut in the resources", (b, pe) -> b[0] = Arrays.copyOf(b[0], rsrcPointer(b[0], pe) + 100),
                "runs past the end"),
        new Damage("resources off a section",
                (b, pe) -> Le.set32(b[0], pe.directoryOffset + 16, Le.get32(b[0], pe.directoryOffset + 16) + 4),
                "does not begin a section"),
        new Damage("root entries beyond the section", (b, pe) -> Le.set16(b[0], rsrcPointer(b[0], pe) + 14, 0xFFFF),
                "entries lie outside"),
        new Damage("type pointing back at the root",
                (b, pe) -> Le.set32(b[0], rsrcPointer(b[0], pe) + 16 + 4, 0x80000000L), "reached twice"),
        new Damage("subdirectory beyond the section",
                (b, pe) -> Le.set32(b[0], rsrcPointer(b[0], pe) + 16 + 4, 0x8FFFFFF0L), "outside the resource section"),
        new Damage("two types sharing one directory", (b, pe) -> {
            int root = rsrcPointer(b[0], pe);
            Le.set32(b[0], root + 16 + 8 + 4, Le.get32(b[0], root + 16 + 4));
        }, "reached twice"),
        new Damage("every resource's data the whole section", (b, pe) -> {
            int h = pe.sectionTable + 40 * pe.resourceSection;
            long rva = Le.get32(b[0], h + 12), size = Le.get32(b[0], h + 16);
            for (int entry : dataEntries(b[0], pe)) {
                Le.set32(b[0], entry, rva);
                Le.set32(b[0], entry + 4, size);
            }
        }, "add up to more than the resource section holds"),
        new Damage("section table behind SizeOfHeaders",
                (b, pe) -> Le.set32(b[0], pe.optionalOffset + 60, pe.sectionTable + 40), "section table ends behind"),
        new Damage("headers reaching into the resources",
                (b, pe) -> Le.set32(b[0], pe.optionalOffset + 60, rsrcPointer(b[0], pe) + 0x200),
                "reach into the resource section"),
        new Damage("named type whose name is beyond the section",
                (b, pe) -> Le.set32(b[0], rsrcPointer(b[0], pe) + 16, 0xFFFFFFF0L), "name lies outside"),
    };

    @Test
    void damagedLauncherIsRefusedWithAMessage() {
        byte[] base = baseLauncher();
        Pe pe = readPe(base);
        writeText(path("app.ini"), "[launcher]\nappName = A\nmainClass = M\n");
        List<Executable> checks = new ArrayList<>();
        for (Damage d : DAMAGES) {
            byte[][] damaged = {base.clone()};
            d.apply.accept(damaged, pe);
            writeBytes(path("damaged.exe"), damaged[0]);
            CliResult shown = runCli("show", path("damaged.exe"));
            CliResult built = runCli("build", path("app.ini"), "-o", path("out.exe"), "--base", path("damaged.exe"));
            boolean written = exists(path("out.exe"));
            checks.add(() -> {
                assertEquals(1, shown.code, d.name + shown);
                assertEquals("", shown.out, d.name);
                assertTrue(shown.err.contains(path("damaged.exe") + ": "), d.name + shown);
                assertTrue(shown.err.contains(d.words), d.name + shown);
                assertEquals(1, built.code, d.name + built);
                assertTrue(built.err.contains(d.words), d.name + built);
                assertFalse(written, d.name);
            });
        }
        assertAll(checks);
    }

    /** The base with its resources replaced and its image rebuilt. */
    static byte[] rebuilt(Pe pe, List<Resource> resources) {
        try {
            return PeWriter.rebuild(pe, resources);
        } catch (Refusal r) {
            throw new AssertionError(r.why());
        }
    }

    @Test
    void itemWithALineBreakIsLeftOutAndSaidSo() throws Refusal {
        Pe pe = readPe(baseLauncher());
        List<Resource> resources = new ArrayList<>(pe.resources);
        StringTable.put(resources, Map.of(101, "A", 111, "First\nSecond", 1001, "Two\nlines"));
        writeBytes(path("lf.exe"), rebuilt(pe, resources));
        CliResult shown = runCli("show", path("lf.exe"));
        assertEquals(0, shown.code);
        assertEquals(path("lf.exe") + ": statusText holds a line break and is left out\n", shown.err);
        assertTrue(shown.out.contains("\n# statusText holds a line break"), shown.out);
        assertTrue(shown.out.contains("\nerrorTitle = Two\\nlines\n"), shown.out);
    }

    @Test
    void programsThatAreNoLauncherAreRefused() {
        Pe pe = readPe(baseLauncher());
        for (int type : new int[] {Resource.RT_DIALOG, Resource.RT_STRING}) {
            List<Resource> resources = new ArrayList<>(pe.resources);
            Pe.removeType(resources, type);
            writeBytes(path("other.exe"), rebuilt(pe, resources));
            CliResult shown = runCli("show", path("other.exe"));
            assertEquals(1, shown.code, "without type " + type);
            assertTrue(shown.err.contains("not a launcher"), shown.err);
        }
    }

    /**
     * The base with count discardable sections added after its last, as an unstripped build has
     * them (.rsrc .reloc .debug_...): each filled with its own byte so a move that loses or mixes
     * them shows.
     */
    public static byte[] withTrailingSections(byte[] base, int count) {
        Pe pe = readPe(base);
        long fileAlign = Le.get32(base, pe.optionalOffset + 36), sectionAlign = Le.get32(base, pe.optionalOffset + 32);
        int tableEnd = pe.sectionTable + 40 * pe.sectionCount;
        assertTrue(tableEnd + 40 * count <= Le.get32(base, pe.optionalOffset + 60), "no room for headers");
        int last = tableEnd - 40;
        long va = alignUp(Le.get32(base, last + 12) + Math.max(Le.get32(base, last + 8), Le.get32(base, last + 16)),
                sectionAlign);
        KitFixture.Bytes tail = new KitFixture.Bytes();
        byte[] b = base.clone();
        long size0 = base.length;
        for (int i = 0; i < count; i++) {
            // Large, so the rewritten file has to grow for each of them.
            int size = (int) alignUp(0x10000L * (i + 1), fileAlign);
            int h = tableEnd + 40 * i;
            Arrays.fill(b, h, h + 40, (byte) 0);
            System.arraycopy(".debug_".getBytes(StandardCharsets.US_ASCII), 0, b, h, 7);
            b[h + 7] = (byte) ('a' + i);
            Le.set32(b, h + 8, size);
            Le.set32(b, h + 12, va);
            Le.set32(b, h + 16, size);
            Le.set32(b, h + 20, size0 + tail.size());
            Le.set32(b, h + 36, 0x42000040L); // discardable, readable, initialised data
            byte[] fill = new byte[size];
            Arrays.fill(fill, (byte) (0xA0 + i));
            tail.put(fill);
            va = alignUp(va + size, sectionAlign);
        }
        Le.set16(b, pe.peOffset + 6, pe.sectionCount + count);
        Le.set32(b, pe.optionalOffset + 56, va);
        byte[] all = Arrays.copyOf(b, b.length + tail.size());
        System.arraycopy(tail.bytes(), 0, all, b.length, tail.size());
        return all;
    }

    @Test
    void sectionsBehindTheRelocationsMoveWhole() {
        writeBytes(path("unstripped.exe"), withTrailingSections(baseLauncher(), 3));
        writeText(path("app.ini"), "[launcher]\nappName = A\nmainClass = M\n[splash]\nbitmap = art.bmp\n");
        CliResult r = runCli("build", path("app.ini"), "-o", path("out.exe"), "--base", path("unstripped.exe"));
        assertEquals(0, r.code, r.toString());
        byte[] out = readBytes(path("out.exe"));
        Pe pe = readPe(out);
        int baseSections = readPe(baseLauncher()).sectionCount;
        assertEquals(baseSections + 3, pe.sectionCount);
        for (int i = 0; i < 3; i++) {
            int h = pe.sectionTable + 40 * (baseSections + i);
            assertEquals(".debug_", new String(out, h, 7, StandardCharsets.US_ASCII));
            long size = Le.get32(out, h + 16), at = Le.get32(out, h + 20);
            assertTrue(Le.inRange(out.length, at, size));
            assertEquals(0x10000L * (i + 1), size);
            for (long k = at; k < at + size; k++)
                if (out[(int) k] != (byte) (0xA0 + i))
                    throw new AssertionError("section " + i + " changed at " + k);
        }
    }

    /** The manifest's text: type 24, id 1, language 0, or empty when there is none. */
    static String manifestOf(Pe pe) {
        Resource r = find(pe.resources, id(24), id(1), 0);
        return r == null ? "" : new String(r.data, StandardCharsets.UTF_8);
    }

    @Test
    void eachManifestOptionWritesItsDeclarationAndShowReadsItBack() {
        String ws2005 = "xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\"";
        Object[][] cases = {
            {"utf8 = 1\n", new String[] {"<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">", "<windowsSettings>",
                "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>",
                "</windowsSettings>"}},
            {"dpiAware = system\n", new String[] {"<dpiAware " + ws2005 + ">true</dpiAware>"}},
            {"dpiAware = permonitorv2\n", new String[] {"<dpiAware " + ws2005 + ">true/pm</dpiAware>",
                "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"}},
            {"executionLevel = asInvoker\n", new String[] {"<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">",
                "<security>", "<requestedPrivileges>",
                "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"}},
            {"executionLevel = highestAvailable\n", new String[] {"level=\"highestAvailable\""}},
            {"executionLevel = requireAdministrator\n", new String[] {"level=\"requireAdministrator\""}},
            {"supportedOS = win7, win8, win81, win10\n", new String[] {
                "<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">", "<application>",
                "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",
                "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",
                "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",
                "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}},
            {"supportedOS = win10\n", new String[] {"<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}},
            {"utf8 = 1\ndpiAware = permonitorv2\nexecutionLevel = asInvoker\nsupportedOS = win8, win10\n",
                new String[] {"level=\"asInvoker\"", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "PerMonitorV2", "UTF-8"}},
        };
        for (Object[] c : cases) {
            String section = (String) c[0];
            Built built = buildAndRead("[launcher]\nappName = A\nmainClass = M\n\n[manifest]\n" + section);
            String xml = manifestOf(built.pe);
            assertTrue(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"), xml);
            assertTrue(xml.contains("<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"), xml);
            int at = 0;
            for (String fragment : (String[]) c[1]) {
                int found = xml.indexOf(fragment, at);
                assertTrue(found >= 0, fragment + "\n" + xml);
                at = found + fragment.length();
            }
            CliResult shown = runCli("show", path("out.exe"));
            assertEquals(0, shown.code, shown.toString());
            assertTrue(shown.out.contains("\n[manifest]\n" + section), shown.out);
        }
    }

    @Test
    void manifestOnlyWhenAskedForAndKeptWithoutTheSection() {
        String[] nothing = {"", "\n[manifest]\n",
            "\n[manifest]\nutf8 = 0\ndpiAware = none\nexecutionLevel = none\nsupportedOS =\n"};
        for (String section : nothing) {
            Built built = buildAndRead("[launcher]\nappName = A\nmainClass = M\n" + section);
            assertEquals("", manifestOf(built.pe), section);
            assertFalse(runCli("show", path("out.exe")).out.contains("[manifest]"), section);
        }
        // Rebuilt from a launcher with a manifest: no section keeps it, an empty one drops it.
        Built first = buildAndRead("[launcher]\nappName = A\nmainClass = M\n[manifest]\nutf8 = 1\n");
        Object[][] rebuilds = {{"[launcher]\nappName = B\nmainClass = M\n", true},
            {"[launcher]\nmainClass = M\n[manifest]\n", false}};
        for (Object[] r : rebuilds) {
            writeText(path("again.ini"), (String) r[0]);
            assertEquals(0, runCli("build", path("again.ini"), "-o", path("again.exe"), "--base", path("out.exe")).code);
            Pe again = readPe(readBytes(path("again.exe")));
            assertEquals((boolean) r[1], manifestOf(again).equals(manifestOf(first.pe)), (String) r[0]);
        }
    }

    /** Every reader of a PE file's start checks both letters of its MZ stub, as the loader does. */
    @Test
    void everyReaderWantsBothLettersOfMz() throws Refusal {
        byte[] base = baseLauncher();
        byte[] head = Arrays.copyOf(base, 4096);
        assertNotNull(Overlay.layout(head, base.length));
        assertEquals(PeMachine.X86, PeMachine.of(head, head.length));
        assertTrue(Pe.imageExtent(head, base.length) > head.length);
        Pe.read(base, base.length);
        List<Executable> checks = new ArrayList<>();
        for (String stub : new String[] {"MX", "XZ", "ZM", "Mz", "mZ"}) {
            byte[] file = base.clone();
            file[0] = (byte) stub.charAt(0);
            file[1] = (byte) stub.charAt(1);
            byte[] start = Arrays.copyOf(file, head.length);
            checks.add(() -> {
                assertEquals(null, Overlay.layout(start, file.length), stub);
                assertEquals(PeMachine.UNREADABLE, PeMachine.of(start, start.length), stub);
                assertEquals(start.length, Pe.imageExtent(start, file.length), stub);
                Refusal r = org.junit.jupiter.api.Assertions.assertThrows(Refusal.class,
                        () -> Pe.read(file, file.length), stub);
                assertTrue(r.why().contains("no MZ header"), stub + ": " + r.why());
            });
        }
        assertAll(checks);
    }
}
