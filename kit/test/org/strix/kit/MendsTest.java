package org.strix.kit;

import org.strix.kit.cli.Main;
import org.strix.kit.io.Le;
import org.strix.kit.pe.Overlay;
import org.strix.kit.pe.OverlayTest;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.PeTest;
import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.zip.CRC32;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * Faults of the native kit, found by trying it as a new user would and with hostile inputs; each
 * case here failed there.
 */
class MendsTest extends KitFixture {
    static final String INI = "[launcher]\nmainClass = org.example.Main\n[splash]\n";

    @BeforeEach
    void iniAndJar() {
        writeText(path("app.ini"), INI);
        writeBytes(path("app.jar"), makeZip(Map.of("org/example/Main.class", "main")));
    }

    CliResult build(String ini, String out) {
        writeText(path("b.ini"), ini);
        return runCli("build", path("b.ini"), "-o", path(out), "--base", base());
    }

    static int run(List<String> command, Path folder) throws IOException, InterruptedException {
        Process p = new ProcessBuilder(command).directory(folder.toFile()).redirectErrorStream(true).start();
        p.getInputStream().readAllBytes();
        return p.waitFor();
    }

    /**
     * The base as an unstripped link leaves it: debug sections behind the others, named "/4",
     * "/19" (offsets into the COFF string table, which follows the symbols at the end).
     */
    static byte[] unstripped(byte[] base) {
        byte[] withSections = PeTest.withTrailingSections(base, 2);
        Pe pe = PeTest.readPe(withSections);
        byte[] strings = "\0\0\0\0.eh_frame\0.debug_info\0".getBytes(StandardCharsets.US_ASCII);
        Le.set32(strings, 0, strings.length);
        for (int i = 0; i < 2; i++) {
            int h = pe.sectionTable + 40 * (pe.sectionCount - 2 + i);
            Arrays.fill(withSections, h, h + 8, (byte) 0);
            byte[] name = (i == 0 ? "/4" : "/14").getBytes(StandardCharsets.US_ASCII);
            System.arraycopy(name, 0, withSections, h, name.length);
        }
        byte[] all = Arrays.copyOf(withSections, withSections.length + strings.length);
        System.arraycopy(strings, 0, all, withSections.length, strings.length);
        Le.set32(all, pe.peOffset + 4 + 8, withSections.length); // symbols: none, then the strings
        Le.set32(all, pe.peOffset + 4 + 12, 0);
        return all;
    }

    @Test
    void anUnstrippedBaseGivesAnOutputBinutilsReads() throws IOException, InterruptedException {
        writeBytes(path("unstripped.exe"), unstripped(baseLauncher()));
        List<String> objdump = List.of("i686-w64-mingw32-objdump", "-p");
        assertEquals(0, run(concat(objdump, path("unstripped.exe")), dir), "the fixture itself is read");
        CliResult r = runCli("build", path("app.ini"), "-o", path("out.exe"), "--base", path("unstripped.exe"));
        assertEquals(0, r.code, r.toString());
        assertEquals(0, run(concat(objdump, path("out.exe")), dir), "objdump -p refuses the output");
        Pe out = PeTest.readPe(readBytes(path("out.exe")));
        assertEquals(PeTest.readPe(baseLauncher()).sectionCount, out.sectionCount, "the debug sections stayed");
    }

    static List<String> concat(List<String> a, String b) {
        List<String> all = new ArrayList<>(a);
        all.add(b);
        return all;
    }

    @Test
    void theJarIsProtectedAsAnInput() {
        byte[] jar = readBytes(path("app.jar"));
        CliResult r = build("[launcher]\nmainClass = org.example.Main\njar = app.jar\n[splash]\n", "app.jar");
        assertEquals(2, r.code, r.toString());
        assertTrue(r.err.contains("the output would overwrite an input"), r.err);
        assertArrayEquals(jar, readBytes(path("app.jar")));
    }

    /** A jar of count empty entries and the main class, written by the JDK (zip64 past 65,535 entries). */
    void writeBigJar(Path jar, int count) throws IOException {
        try (ZipOutputStream z = new ZipOutputStream(Files.newOutputStream(jar))) {
            z.setLevel(0);
            for (int i = 0; i < count; i++) {
                z.putNextEntry(new ZipEntry("res/" + i + ".txt"));
                z.closeEntry();
            }
            z.putNextEntry(new ZipEntry("org/example/Main.class"));
            z.write("main".getBytes(StandardCharsets.US_ASCII));
            z.closeEntry();
        }
    }

    /** A small zip whose end is given by zip64 records, as `zip -fz` writes it. */
    static byte[] zip64Small() {
        java.io.ByteArrayOutputStream made = new java.io.ByteArrayOutputStream();
        try (ZipOutputStream z = new ZipOutputStream(made)) {
            z.putNextEntry(new ZipEntry("org/example/Main.class"));
            z.write("main".getBytes(StandardCharsets.US_ASCII));
            z.closeEntry();
        } catch (IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
        byte[] plain = made.toByteArray();
        int end = plain.length - 22;
        long entries = Le.get16(plain, end + 10), centralSize = Le.get32(plain, end + 12),
                centralStart = Le.get32(plain, end + 16);
        Bytes b = new Bytes().put(Arrays.copyOf(plain, end));
        long zip64End = b.size();
        b.put32(0x06064B50).put32(44).put32(0).put16(45).put16(45).put32(0).put32(0)
                .put32(entries).put32(0).put32(entries).put32(0).put32(centralSize).put32(0).put32(centralStart).put32(0);
        b.put32(0x07064B50).put32(0).put32(zip64End).put32(0).put32(1);
        b.put32(0x06054B50).put16(0).put16(0).put16(0xFFFF).put16(0xFFFF).put32(0xFFFFFFFFL).put32(0xFFFFFFFFL).put16(0);
        return b.bytes();
    }

    @Test
    void zip64JarsAreAppendedAndReadBack() throws IOException {
        writeBigJar(dir.resolve("big.jar"), 70_000);
        writeBytes(path("small64.jar"), zip64Small());
        for (String jar : new String[] {"big.jar", "small64.jar"}) {
            CliResult r = build("[launcher]\nmainClass = org.example.Main\njar = " + jar + "\n[splash]\n", "out.exe");
            assertEquals(0, r.code, jar + r);
            try (ZipFile z = new ZipFile(path("out.exe"))) {
                ZipEntry main = z.getEntry("org/example/Main.class");
                assertTrue(main != null, jar);
                assertEquals("main", new String(z.getInputStream(main).readAllBytes(), StandardCharsets.US_ASCII));
                assertEquals(jar.equals("big.jar") ? 70_001 : 1, z.size(), jar);
            }
            CliResult shown = runCli("show", path("out.exe"));
            assertEquals(0, shown.code, shown.toString());
            assertTrue(shown.out.contains("# it holds a jar of"), shown.out);
            // Rebuilt on itself, the jar stays.
            writeText(path("again.ini"), INI);
            CliResult again = runCli("build", path("again.ini"), "-o", path("again.exe"), "--base", path("out.exe"));
            assertEquals(0, again.code, jar + again);
            try (ZipFile z = new ZipFile(path("again.exe"))) {
                assertTrue(z.getEntry("org/example/Main.class") != null, jar);
            }
            Files.delete(dir.resolve("out.exe"));
        }
    }

    @Test
    void everyInputMustBeARegularFileAndTheOutputMayReplaceOnlyOne() throws IOException, InterruptedException {
        assertEquals(0, run(List.of("mkfifo", path("pipe.bmp"), path("pipe.exe")), dir));
        Files.createSymbolicLink(dir.resolve("link.exe"), dir.resolve("pipe.exe"));
        Object[][] cases = {
            {"[launcher]\nmainClass = M\njar = /dev/zero\n[splash]\n", "out.exe", 2, "cannot read the jar /dev/zero: not a regular file"},
            {"[launcher]\nmainClass = M\n[splash]\nbitmap = pipe.bmp\n", "out.exe", 2, "cannot read the bitmap"},
            {"[launcher]\nmainClass = M\n[splash]\nicon = /dev/zero\n", "out.exe", 2, "cannot read the icon /dev/zero: not a regular file"},
            {INI, "pipe.exe", 2, "is not a regular file"},
            {INI, "link.exe", 2, "is not a regular file"},
        };
        List<Executable> checks = new ArrayList<>();
        for (Object[] c : cases) {
            CliResult r = build((String) c[0], (String) c[1]);
            boolean written = exists(path("out.exe"));
            checks.add(() -> {
                assertEquals((int) c[2], r.code, c[0] + r.toString());
                assertTrue(r.err.contains((String) c[3]), r.err);
                assertFalse(written);
            });
        }
        CliResult device = runCli("build", path("app.ini"), "-o", "/dev/null", "--base", base());
        checks.add(() -> {
            assertEquals(2, device.code, device.toString());
            assertTrue(device.err.contains("is not a regular file"), device.err);
        });
        CliResult showDevice = runCli("show", "/dev/zero");
        checks.add(() -> assertEquals(1, showDevice.code, showDevice.toString()));
        assertAll(checks);
        assertTrue(Files.isSymbolicLink(dir.resolve("link.exe")));
        assertEquals(List.of("app.ini", "app.jar", "b.ini", "link.exe", "pipe.bmp", "pipe.exe"), folderContents());
    }

    @Test
    void signingThroughALinkSignsTheTargetAndLeftoversBlockNothing() throws IOException {
        assertEquals(0, build("[launcher]\nmainClass = org.example.Main\njar = app.jar\n[splash]\n", "app.exe").code);
        signTool();
        // What an interrupted sign of the native kit left behind stops no later one.
        writeText(path("app.exe.strix-sign-in.exe"), "left over");
        Files.createSymbolicLink(dir.resolve("link.exe"), dir.resolve("app.exe"));
        CliResult r = runCli("sign", path("link.exe"), "--", "python3", path("sign.py"), "{in}");
        assertEquals(0, r.code, r.toString());
        assertTrue(Files.isSymbolicLink(dir.resolve("link.exe")), "the link was replaced");
        byte[] signedExe = readBytes(path("app.exe"));
        long[] layout = Overlay.layout(signedExe, signedExe.length);
        assertEquals(1200, layout[2], "the target is not signed");
        assertTrue(OverlayTest.strictReaderFindsJar(signedExe));
        assertEquals(List.of("app.exe", "app.exe.strix-sign-in.exe", "app.ini", "app.jar", "b.ini", "link.exe", "sign.py"),
                folderContents());
    }

    @Test
    void anInterruptedSignLeavesNothingBehind() throws IOException, InterruptedException {
        assertEquals(0, build("[launcher]\nmainClass = org.example.Main\njar = app.jar\n[splash]\n", "app.exe").code);
        byte[] before = readBytes(path("app.exe"));
        // A tool that says it has started and then waits to be stopped.
        writeText(path("slow.sh"), "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\nexec sleep 600\n");
        Files.setPosixFilePermissions(dir.resolve("slow.sh"), java.nio.file.attribute.PosixFilePermissions.fromString("rwx------"));
        Process child = kitProcess("sign", path("app.exe"), "--", path("slow.sh"), "{in}");
        assertEquals("looping", SafetyTest.readyLine(child));
        while (!exists(path("started")))
            Thread.sleep(10);
        assertEquals(0, run(List.of("kill", "-INT", String.valueOf(child.pid())), dir));
        assertEquals(130, child.waitFor());
        assertArrayEquals(before, readBytes(path("app.exe")));
        assertEquals(List.of("app.exe", "app.ini", "app.jar", "b.ini", "slow.sh", "started"), folderContents());
    }

    /** The kit in a JVM of its own, once, started in the test's folder. */
    Process kitProcess(String... args) throws IOException {
        List<String> command = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-cp", SafetyTest.classPath(), KitLoop.class.getName(), "1"));
        command.addAll(List.of(args));
        return KitProcess.withDefaultSigint(command).directory(dir.toFile()).redirectErrorStream(true).start();
    }

    @Test
    void aKitStartedWithSigintIgnoredKeepsItIgnored() throws IOException, InterruptedException {
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        List<String> command = List.of("sh", "-c", "trap '' INT; exec \"$0\" -cp \"$1\" " + KitLoop.class.getName()
                + " 30 build \"$2\" -o \"$3\" --base \"$4\"", java, SafetyTest.classPath(), path("app.ini"), path("out.exe"),
                base());
        Process child = new ProcessBuilder(command).directory(dir.toFile()).redirectErrorStream(true).start();
        assertEquals("looping", SafetyTest.readyLine(child));
        assertEquals(0, run(List.of("kill", "-INT", String.valueOf(child.pid())), dir));
        assertEquals(0, child.waitFor(), "the ignored SIGINT ended the kit");
        assertTrue(exists(path("out.exe")));
    }

    @Test
    void outputNamesUpToTheSystemsLimitAreWritten() {
        for (int length : new int[] {238, 250, 255}) {
            String name = repeat('n', length - 4) + ".exe";
            CliResult r = runCli("build", path("app.ini"), "-o", path(name), "--base", base());
            assertEquals(0, r.code, length + r.toString());
            assertTrue(exists(path(name)));
        }
    }

    @Test
    void messagesSayWhatIsWrongAndHowToMendIt() {
        writeBytes(path("emoji.ini"), ("[launcher]\nmainClass = M\nappName = " + "\ud83d\ude00".repeat(1500)
                + "\n[splash]\n[manifest]\nutf8 = 1\n").getBytes(StandardCharsets.UTF_8));
        Object[][] cases = {
            {"[launcher]\nmainClass = M\njar = missing.jar\n[splash]\n",
                ":3: cannot read the jar " + path("missing.jar") + ": No such file or directory"},
            {"[launcher]\nmainClass = M\nminJavaVersion = 1.8\nmaxJavaVersion = 1.6\n[splash]\n",
                ":3: minJavaVersion = 1.8 is above maxJavaVersion = 1.6: the launcher would never find a Java to start"},
            {"[launcher]\nmainClass = M\nmodernJava = 1\nminJavaVersion = 17\nmaxJavaVersion = 11\n[splash]\n",
                ":4: minJavaVersion = 17 is above maxJavaVersion = 11"},
            {"[launcher]\rmainClass = M\r[splash]\r", ": the lines end in a carriage return alone (CR)"},
            {"[launcher]\nmainClass = M\nappName = " + "\u00e9".repeat(1100) + "\n[splash]\n[manifest]\nutf8 = 1\n",
                ":3: appName: 2200 bytes in UTF-8, at most 2047 allowed"},
            {"[launcher]\nappname = x\nmainClass = M\n[splash]\n", ":2: hint: did you mean 'appName'?"},
            {"[launcher]\nmainClass = M\n[splash]\nbitmapp = a.bmp\n", ":4: hint: did you mean 'bitmap'?"},
            {"[launcher]\nmainClass = M\n[messages]\nerrortitle = x\n[splash]\n", ":4: hint: did you mean 'errorTitle'?"},
            {"[launcher]\nmainClass = M\n[version]\nproductname = x\n[splash]\n", ":4: hint: did you mean 'productName'?"},
            {"[launcher]\nmainClass = M\n[manifest]\nUTF8 = 1\n[splash]\n", ":4: hint: did you mean 'utf8'?"},
            {"[Splash]\n[launcher]\nmainClass = M\n", ":1: hint: did you mean [splash]?"},
        };
        List<Executable> checks = new ArrayList<>();
        for (Object[] c : cases) {
            CliResult r = build((String) c[0], "out.exe");
            checks.add(() -> {
                assertEquals(2, r.code, c[0] + r.toString());
                assertTrue(r.err.contains(path("b.ini") + c[1]), r.err);
            });
        }
        CliResult emoji = runCli("build", path("emoji.ini"), "-o", path("out.exe"), "--base", base());
        checks.add(() -> assertTrue(emoji.err.contains(":3: appName: 6000 bytes in UTF-8, at most 2047 allowed"),
                emoji.err));
        CliResult crHint = build("[launcher]\rmainClass = M\r", "out.exe");
        checks.add(() -> assertTrue(crHint.err.contains("hint: save the file with LF or CR LF line ends"), crHint.err));
        checks.add(() -> assertFalse(crHint.err.contains("no [launcher]"), crHint.err));
        String[][] commandLines = {
            {"build", path("app.ini"), "-o"},
            {"build", path("app.ini"), "-o", path("out.exe"), "--bas", base()},
            {"build", path("app.ini")},
            {"bild", path("app.ini")},
        };
        String[] said = {"-o needs a file name", "unknown option '--bas'", "name the output with -o OUT.exe",
            "unknown command 'bild'"};
        for (int i = 0; i < commandLines.length; i++) {
            CliResult r = runCli(commandLines[i]);
            String words = said[i];
            checks.add(() -> {
                assertEquals(2, r.code, r.toString());
                assertTrue(r.err.startsWith("strix-kit: "), r.err);
                assertTrue(r.err.split("\n")[0].contains(words), r.err);
                assertTrue(r.err.contains("usage: strix-kit"), r.err);
            });
        }
        assertAll(checks);
    }

    /** A jar of size bytes: one stored entry of zeros and the main class. */
    static void writeLargeJar(Path jar, long size) throws IOException {
        byte[] chunk = new byte[1 << 20];
        CRC32 crc = new CRC32();
        long blocks = size >> 20;
        for (long i = 0; i < blocks; i++)
            crc.update(chunk);
        try (ZipOutputStream z = new ZipOutputStream(Files.newOutputStream(jar))) {
            ZipEntry big = new ZipEntry("data.bin");
            big.setMethod(ZipEntry.STORED);
            big.setSize(blocks << 20);
            big.setCompressedSize(blocks << 20);
            big.setCrc(crc.getValue());
            z.putNextEntry(big);
            OutputStream out = z;
            for (long i = 0; i < blocks; i++)
                out.write(chunk);
            z.closeEntry();
            z.putNextEntry(new ZipEntry("org/example/Main.class"));
            z.write(1);
            z.closeEntry();
        }
    }

    @Test
    void buildAndShowNeedLittleMemoryWhateverTheJarsSize() throws IOException, InterruptedException {
        writeLargeJar(dir.resolve("large.jar"), 96L << 20);
        writeText(path("large.ini"), "[launcher]\nmainClass = org.example.Main\njar = large.jar\n[splash]\n");
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        // A heap a third of the jar: the jar and the base are streamed, never held.
        for (String[] args : new String[][] {{"build", path("large.ini"), "-o", path("large.exe"), "--base", base()},
            {"show", path("large.exe")}}) {
            List<String> command = new ArrayList<>(List.of(java, "-Xmx32m", "-cp", SafetyTest.classPath(),
                    Main.class.getName()));
            command.addAll(List.of(args));
            assertEquals(0, run(command, dir), args[0] + " ran out of its 32 MB heap");
        }
        try (ZipFile z = new ZipFile(path("large.exe"))) {
            assertEquals(96L << 20, z.getEntry("data.bin").getSize());
        }
    }

    /**
     * A base whose last section claims to lie past 2 GiB, in a file that long (sparse: it costs no
     * disk): the kit cannot hold such an image and refuses it as a base, as it refuses any other.
     */
    @Test
    void aBaseWhoseImageReachesPastTwoGibibytesIsRefused() throws IOException {
        byte[] base = baseLauncher();
        int pe = (int) Le.get32(base, Pe.DOS_PE_OFFSET);
        int coff = pe + Pe.PE_SIGNATURE_SIZE;
        int sections = Le.get16(base, coff + Pe.COFF_SECTION_COUNT);
        int last = coff + Pe.COFF_HEADER_SIZE + Le.get16(base, coff + Pe.COFF_OPTIONAL_SIZE)
                + (sections - 1) * Pe.SECTION_HEADER_SIZE;
        long far = 3L << 30;
        Le.set32(base, last + Pe.SEC_RAW_POINTER, far);
        Path huge = dir.resolve("huge.exe");
        Files.write(huge, base);
        try (java.io.RandomAccessFile file = new java.io.RandomAccessFile(huge.toFile(), "rw")) {
            file.setLength(far + Le.get32(base, last + Pe.SEC_RAW_SIZE));
        }
        String[][] commands = {
            {"show", huge.toString()},
            {"build", path("app.ini"), "-o", path("out.exe"), "--base", huge.toString()},
        };
        List<Executable> checks = new ArrayList<>();
        for (String[] command : commands) {
            CliResult r = runCli(command);
            checks.add(() -> {
                assertEquals(1, r.code, r.toString());
                assertTrue(r.err.startsWith(huge + ": "), r.toString());
                assertTrue(r.err.contains("its headers claim an image of more than 2 GiB"), r.toString());
                assertFalse(r.err.contains("internal error"), r.toString());
                assertFalse(exists(path("out.exe")));
            });
        }
        assertAll(checks);
    }
}
