package org.strix.kit.pe;

import org.strix.kit.KitFixture;
import org.strix.kit.io.Blob;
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
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * The jar inside a launcher: appended after the image, replaced, kept by a rebuild, shown;
 * signing stretches its comment over the signature so a zip reader still finds the archive's
 * end at the end of the file.
 */
public class OverlayTest extends KitFixture {
    final byte[] jar = makeZip(Map.of("org/example/Main.class", "first"), "a comment");
    final byte[] other = makeZip(orderedMap("org/example/Main.class", "second", "x.txt", "more"));

    static Map<String, String> orderedMap(String... pairs) {
        Map<String, String> m = new LinkedHashMap<>();
        for (int i = 0; i < pairs.length; i += 2)
            m.put(pairs[i], pairs[i + 1]);
        return m;
    }

    /** What a strict zip reader takes: the end record whose comment ends exactly at the end of the file. */
    public static boolean strictReaderFindsJar(byte[] exe) {
        long[] layout = Overlay.layout(exe, exe.length);
        if (layout == null)
            return false;
        Blob file = Blob.of(exe);
        long record = Zip.findEndRecord(file, layout[0], exe.length);
        return record >= 0 && record + Zip.END_RECORD_SIZE + Zip.commentLength(file, record) == exe.length;
    }

    static int securityDirectoryOffset(byte[] exe) {
        return (int) Le.get32(exe, 0x3C) + 24 + 96 + 4 * 8;
    }

    static int checksumOffset(byte[] exe) {
        return (int) Le.get32(exe, 0x3C) + 24 + 64;
    }

    /** The kit wants a main class; these tests are about what surrounds it. */
    static String withMainClass(String ini) {
        int at = ini.indexOf("[launcher]\n");
        if (at >= 0 && !ini.contains("mainClass"))
            ini = ini.substring(0, at + 11) + "mainClass = org.example.Main\n" + ini.substring(at + 11);
        return ini;
    }

    /** Builds ini (with jar.jar and other.jar beside it) into name; the bytes. */
    byte[] build(String ini, String name, String baseExe) {
        writeBytes(path("jar.jar"), jar);
        writeBytes(path("other.jar"), other);
        writeText(path(name + ".ini"), withMainClass(ini));
        CliResult r = runCli("build", path(name + ".ini"), "-o", path(name), "--base",
                baseExe == null ? base() : baseExe);
        assertEquals(0, r.code, r.toString());
        return readBytes(path(name));
    }

    byte[] build(String ini, String name) {
        return build(ini, name, null);
    }

    static byte[] heldJar(byte[] exe) {
        try {
            Blob file = Blob.of(exe);
            Overlay overlay = Overlay.read(file, exe);
            Blob held = overlay.jar(file);
            return held.read(0, (int) held.size());
        } catch (Refusal r) {
            throw new AssertionError(r.why());
        }
    }

    String shown(String name) {
        CliResult r = runCli("show", path(name));
        assertEquals(0, r.code, r.toString());
        return r.out;
    }

    /** The jar as written, up to the zero bytes its comment may gain for alignment. */
    static void assertSameJar(byte[] held, byte[] jar) {
        assertTrue(held.length >= jar.length && held.length - jar.length < 8, held.length + " " + jar.length);
        assertArrayEquals(Arrays.copyOf(jar, jar.length - 2 - 9), Arrays.copyOf(held, jar.length - 2 - 9));
        for (int i = jar.length; i < held.length; i++)
            assertEquals(0, held[i]);
    }

    /**
     * A signing tool's part, as a script: pad to 8 bytes, append a certificate table and point
     * the security directory at it; the table's size at each call is read from sizes (the last
     * repeated), and each call is counted in calls.
     */
    String fakeTool(long... sizes) throws IOException {
        StringBuilder list = new StringBuilder();
        for (long s : sizes)
            list.append(s).append(' ');
        Files.writeString(dir.resolve("sizes"), list.toString().trim());
        Files.writeString(dir.resolve("calls"), "0");
        Files.writeString(dir.resolve("tool.py"), "import os, struct, sys\n"
                + "here = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
                + "sizes = [int(s) for s in open(os.path.join(here, 'sizes')).read().split()]\n"
                + "calls = int(open(os.path.join(here, 'calls')).read())\n"
                + "open(os.path.join(here, 'calls'), 'w').write(str(calls + 1))\n"
                + "size = sizes[min(calls, len(sizes) - 1)]\n"
                + "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                + "data += bytes(-len(data) % 8)\n"
                + "start = len(data)\n"
                + "data += struct.pack('<IHH', size, 0x200, 2) + b'\\xa5' * (size - 8)\n"
                + "pe = struct.unpack_from('<I', data, 0x3C)[0]\n"
                + "struct.pack_into('<II', data, pe + 24 + 96 + 32, start, size)\n"
                + "open(sys.argv[2], 'wb').write(data)\n");
        return path("tool.py");
    }

    int toolCalls() throws IOException {
        return Integer.parseInt(Files.readString(dir.resolve("calls")));
    }

    CliResult signWithFakeTool(String exe) {
        return runCli("sign", exe, "--", "python3", path("tool.py"), "{in}", "{out}");
    }

    @Test
    void jarIsAppendedAfterTheImageAndPutFirstOnTheClasspath() {
        byte[] plain = build("[launcher]\nclasspath = D0lib;\n", "plain.exe");
        byte[] withJar = build("[launcher]\nclasspath = D0lib;\njar = jar.jar\n", "app.exe");
        long[] layout = Overlay.layout(withJar, withJar.length);
        assertNotNull(layout);
        assertEquals(plain.length, layout[0], "the image itself must end where it did");
        assertEquals(0, withJar.length % 8, "a signing tool would pad between jar and signature");
        assertTrue(strictReaderFindsJar(withJar));
        assertSameJar(heldJar(withJar), jar);
        assertEquals(Le.get32(withJar, checksumOffset(withJar)), checksumOf(withJar),
                "the checksum covers the jar too");
        String ini = shown("app.exe");
        assertTrue(ini.contains("\nclasspath = X1;D0lib;\n"), ini);
        assertTrue(ini.contains("# it holds a jar of " + heldJar(withJar).length + " bytes"), ini);
        assertFalse(shown("plain.exe").contains("holds a jar"));
    }

    /** The PE checksum of the file, its own field taken as zero. */
    static long checksumOf(byte[] exe) {
        return ChecksumTest.reference(exe, checksumOffset(exe));
    }

    @Test
    void jarIsReplacedKeptAndItsClasspathEntryNotDoubled() {
        build("[launcher]\njar = jar.jar\n", "first.exe");
        Object[][] cases = {
            {"[launcher]\njar = other.jar\n", other, "X1;"},
            {"[launcher]\nclasspath = D0lib;\n", jar, "X1;D0lib;"},
            {"[launcher]\nclasspath = D0lib;X0;\n", jar, "D0lib;X0;"},
            {shown("first.exe"), jar, "X1;"},
        };
        for (Object[] c : cases) {
            byte[] again = build((String) c[0], "again.exe", path("first.exe"));
            assertSameJar(heldJar(again), (byte[]) c[1]);
            assertTrue(strictReaderFindsJar(again));
            String shown = shown("again.exe");
            assertTrue(shown.contains("\nclasspath = " + c[2] + "\n"), shown);
        }
    }

    @Test
    void signedBaseLosesItsSignatureAndKeepsItsJar() throws IOException {
        byte[] exe = build("[launcher]\njar = jar.jar\n", "app.exe");
        fakeTool(1500);
        Files.write(dir.resolve("signed.exe"), exe);
        CliResult signed = signWithFakeTool(path("signed.exe"));
        assertEquals(0, signed.code, signed.toString());
        assertTrue(shown("signed.exe").contains("# it is signed"));
        byte[] rebuilt = build("[launcher]\n", "rebuilt.exe", path("signed.exe"));
        assertEquals(0, Le.get32(rebuilt, securityDirectoryOffset(rebuilt)));
        assertEquals(0, Le.get32(rebuilt, securityDirectoryOffset(rebuilt) + 4));
        assertTrue(strictReaderFindsJar(rebuilt));
        assertSameJar(heldJar(rebuilt), jar);
        assertEquals(exe.length, rebuilt.length);
    }

    @Test
    void archiveTheKitDidNotPutThereIsNotDroppedSilently() {
        // A jar appended by other means, behind other data: a rebuild would lose it, so the base
        // is refused instead.
        byte[] launcher = baseLauncher();
        byte[] odd = Arrays.copyOf(launcher, launcher.length + 100 + jar.length);
        Arrays.fill(odd, launcher.length, launcher.length + 100, (byte) 0x11);
        System.arraycopy(jar, 0, odd, launcher.length + 100, jar.length);
        writeBytes(path("odd.exe"), odd);
        writeText(path("odd.ini"), withMainClass("[launcher]\n"));
        CliResult r = runCli("build", path("odd.ini"), "-o", path("out.exe"), "--base", path("odd.exe"));
        assertEquals(1, r.code);
        assertTrue(r.err.contains("does not begin where the image ends"), r.err);
        assertFalse(exists(path("out.exe")));
    }

    @Test
    void signingStretchesTheCommentOverTheSignature() throws IOException {
        byte[] exe = build("[launcher]\njar = jar.jar\n", "app.exe");
        Object[][] cases = {
            {new long[] {1500}, 2, true},
            // A timestamp made the second signature longer: one round more.
            {new long[] {1500, 1508}, 3, true},
            {new long[] {1500, 1508, 1516, 1524, 1532}, 4, false},
            {new long[] {70000}, 1, false},
        };
        for (Object[] c : cases) {
            String label = Arrays.toString((long[]) c[0]);
            fakeTool((long[]) c[0]);
            Files.write(dir.resolve("s.exe"), exe);
            CliResult r = signWithFakeTool(path("s.exe"));
            assertEquals((boolean) c[2] ? 0 : 1, r.code, label + r);
            assertEquals((int) c[1], toolCalls(), label);
            byte[] signedExe = readBytes(path("s.exe"));
            if (!(boolean) c[2]) {
                assertArrayEquals(exe, signedExe, label + ": a failed signing changed the launcher");
                continue;
            }
            assertTrue(strictReaderFindsJar(signedExe), label);
            // Only the comment's length differs in front of the signature.
            long[] layout = Overlay.layout(signedExe, signedExe.length);
            assertEquals(exe.length, layout[1], label);
            int security = securityDirectoryOffset(exe), checksum = checksumOffset(exe);
            int differing = 0;
            for (int i = 0; i < exe.length; i++) {
                boolean signingTouches = (i >= security && i < security + 8) || (i >= checksum && i < checksum + 4);
                if (exe[i] != signedExe[i] && !signingTouches)
                    differing++;
            }
            assertTrue(differing <= 2, label + ": " + differing);
        }
    }

    @Test
    void signingAskedOfWhatCannotBeSignedAgain() throws IOException {
        build("[launcher]\n", "plain.exe");
        fakeTool(1500);
        CliResult first = signWithFakeTool(path("plain.exe"));
        assertEquals(0, first.code, first.toString());
        assertEquals(1, toolCalls(), "without a jar there is nothing to measure");
        CliResult twice = signWithFakeTool(path("plain.exe"));
        assertEquals(1, twice.code);
        assertTrue(twice.err.contains("signed already"), twice.err);
    }

    @Test
    void signCommandRunsTheToolOnTemporaryFiles() {
        build("[launcher]\njar = jar.jar\n", "app.exe");
        // The "tool" copies its input: no signature, which the kit must notice.
        CliResult copied = runCli("sign", path("app.exe"), "--", "cp", "{in}", "{out}");
        assertEquals(1, copied.code);
        assertTrue(copied.err.contains("without a signature"), copied.err);
        CliResult failing = runCli("sign", path("app.exe"), "--", "false", "{in}");
        assertEquals(1, failing.code);
        assertTrue(failing.err.contains("exit code 1"), failing.err);
        CliResult noInput = runCli("sign", path("app.exe"), "--", "true");
        assertEquals(2, noInput.code);
        assertEquals(List.of("app.exe", "app.exe.ini", "jar.jar", "other.jar"), folderContents(),
                "temporary files were left");
        assertTrue(strictReaderFindsJar(readBytes(path("app.exe"))), "a failed signing left the launcher changed");
    }

    /** {in} and {out} are filled in at once: a folder named with one keeps the other whole. */
    @Test
    void signCommandFillsInBothNamesInOnePass() throws IOException {
        byte[] exe = build("[launcher]\njar = jar.jar\n", "app.exe");
        fakeTool(1500);
        Path folder = dir.resolve("a {out} and {in} folder");
        Files.createDirectories(folder);
        Path inside = folder.resolve("app.exe");
        Files.write(inside, exe);
        CliResult r = signWithFakeTool(inside.toString());
        assertEquals(0, r.code, r.toString());
        assertTrue(strictReaderFindsJar(Files.readAllBytes(inside)));
        try (java.util.stream.Stream<Path> left = Files.list(folder)) {
            assertEquals(List.of(inside), left.collect(java.util.stream.Collectors.toList()));
        }
    }

    /** What the tool wrote is named when it is no PE file, not the launcher it was given. */
    @Test
    void aToolThatWritesNoPeFileIsNamedForIt() throws IOException {
        build("[launcher]\njar = jar.jar\n", "app.exe");
        Files.writeString(dir.resolve("junk.py"), "import sys\nopen(sys.argv[2], 'wb').write(b'no PE')\n");
        CliResult r = runCli("sign", path("app.exe"), "--", "python3", path("junk.py"), "{in}", "{out}");
        assertEquals(1, r.code, r.toString());
        assertTrue(r.err.matches("(?s).*-out\\.exe: written by the signing command: not a PE file.*"),
                r.err);
        assertFalse(r.err.startsWith(path("app.exe") + ": not a PE"), r.err);
        assertTrue(strictReaderFindsJar(readBytes(path("app.exe"))));
    }

    @Test
    void signCommandInPlaceLeavesASignedLauncherWithItsJarAtTheEnd() {
        build("[launcher]\njar = jar.jar\n", "app.exe");
        signTool();
        CliResult r = runCli("sign", path("app.exe"), "--", "python3", path("sign.py"), "{in}");
        assertEquals(0, r.code, r.toString());
        byte[] signedExe = readBytes(path("app.exe"));
        long[] layout = Overlay.layout(signedExe, signedExe.length);
        assertEquals(1200, layout[2]);
        assertEquals(signedExe.length, layout[1] + 1200);
        assertTrue(strictReaderFindsJar(signedExe));
        CliResult again = runCli("sign", path("app.exe"), "--", "python3", path("sign.py"), "{in}");
        assertEquals(1, again.code);
        assertTrue(again.err.contains("signed already"), again.err);
    }

    @Test
    void wrongJarsKindsAndAddressesAreRefusedWhenBuilt() {
        writeBytes(path("jar.jar"), jar);
        writeText(path("notes.txt"), "not a zip");
        byte[] prefixed = new byte[jar.length + 2];
        prefixed[0] = 'M';
        prefixed[1] = 'Z';
        System.arraycopy(jar, 0, prefixed, 2, jar.length);
        writeBytes(path("prefixed.jar"), prefixed);
        String[][] cases = {
            {"[launcher]\njar = notes.txt\n", "no end record"},
            {"[launcher]\njar = prefixed.jar\n", "other data in front"},
            {"[launcher]\njar = missing.jar\n", "cannot read the jar"},
            {"[launcher]\njar = jar.jar\nclasspath = X1app.jar;\n", "takes no path"},
            {"[launcher]\nconsole = 1\n", "the base is a GUI launcher"},
            {"[launcher]\nconsole = yes\n", "expected 0 or 1"},
            {"[launcher]\nsupportUrl = file:///c:/x.exe\n", "expected a web address"},
        };
        List<Executable> checks = new ArrayList<>();
        for (String[] c : cases) {
            writeText(path("bad.ini"), withMainClass(c[0]));
            CliResult r = runCli("build", path("bad.ini"), "-o", path("bad.exe"), "--base", base());
            boolean written = exists(path("bad.exe"));
            checks.add(() -> {
                assertEquals(2, r.code, c[0] + r);
                assertTrue(r.err.contains(c[1]), c[0] + r);
                assertFalse(written, c[0]);
            });
        }
        assertAll(checks);
    }

    @Test
    void initOffersTheJarNamedAfterTheApplication() throws IOException {
        String[][] cases = {
            {"Kestrel.jar", "\njar = Kestrel.jar\n"},
            {"kestrel.jar", "\njar = kestrel.jar\n"},
            {"Other.jar", null},
        };
        int n = 0;
        for (String[] c : cases) {
            Path folder = Files.createDirectory(dir.resolve("case" + n++));
            Files.write(folder.resolve(c[0]), jar);
            CliResult made = runCli("init", folder.resolve("k.ini").toString(), "--name", "Kestrel");
            assertEquals(0, made.code, made.toString());
            String text = new String(Files.readAllBytes(folder.resolve("k.ini")), StandardCharsets.UTF_8);
            if (c[1] == null) {
                assertFalse(text.contains("jar ="), text);
                continue;
            }
            assertTrue(text.contains(c[1]), text);
            CliResult built = runCli("build", folder.resolve("k.ini").toString(), "-o",
                    folder.resolve("K.exe").toString(), "--base", base());
            assertEquals(0, built.code, built.toString());
            assertSameJar(heldJar(Files.readAllBytes(folder.resolve("K.exe"))), jar);
        }
    }
}
