package org.strix.kit;

import org.strix.kit.cli.Main;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.io.TempDir;

/**
 * What the kit's tests share: a fresh folder per test, the kit's command line run in-process
 * with its streams caught, and small image and zip files.
 */
public abstract class KitFixture {
    @TempDir
    public Path dir;

    /** What a run of the command line gave. */
    public static final class CliResult {
        public final int code;
        public final String out, err;

        public CliResult(int code, String out, String err) {
            this.code = code;
            this.out = out;
            this.err = err;
        }

        @Override
        public String toString() {
            return "exit " + code + "\nstdout: " + out + "\nstderr: " + err;
        }
    }

    @BeforeEach
    public void needTheBase() {
        assertTrue(Files.isRegularFile(TestFiles.baseLauncher()),
                TestFiles.baseLauncher() + " is missing: build it first (make win)");
    }

    public static CliResult runCli(String... args) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(), err = new ByteArrayOutputStream();
        int code;
        try (PrintStream o = new PrintStream(out, true, StandardCharsets.UTF_8);
                PrintStream e = new PrintStream(err, true, StandardCharsets.UTF_8)) {
            code = Main.run(args, o, e);
        }
        return new CliResult(code, out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
    }

    public static CliResult runCli(List<String> args) {
        return runCli(args.toArray(new String[0]));
    }

    public String path(String name) {
        return dir.resolve(name).toString();
    }

    /** What a build that warns of nothing says on standard error. */
    public static String wrote(String output) {
        return "wrote " + output + "\n";
    }

    public static String base() {
        return TestFiles.baseLauncher().toString();
    }

    public static byte[] baseLauncher() {
        return readBytes(TestFiles.baseLauncher().toString());
    }

    public static void writeBytes(String path, byte[] data) {
        try {
            Files.write(Path.of(path), data);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    public static void writeText(String path, String text) {
        writeBytes(path, text.getBytes(StandardCharsets.UTF_8));
    }

    public static byte[] readBytes(String path) {
        try {
            return Files.readAllBytes(Path.of(path));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    public static boolean exists(String path) {
        return Files.exists(Path.of(path));
    }

    public List<String> folderContents() {
        TreeSet<String> names = new TreeSet<>();
        try (var entries = Files.list(dir)) {
            entries.forEach(p -> names.add(p.getFileName().toString()));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return new ArrayList<>(names);
    }

    public static String repeat(char c, int n) {
        return String.valueOf(c).repeat(n);
    }

    /** Little-endian bytes appended to a growing file. */
    public static final class Bytes {
        public final ByteArrayOutputStream b = new ByteArrayOutputStream();

        public Bytes put16(long v) {
            b.write((int) v);
            b.write((int) (v >> 8));
            return this;
        }

        public Bytes put32(long v) {
            put16(v);
            return put16(v >> 16);
        }

        public Bytes put(byte[] data) {
            b.write(data, 0, data.length);
            return this;
        }

        public Bytes put(String ascii) {
            return put(ascii.getBytes(StandardCharsets.ISO_8859_1));
        }

        public Bytes putByte(int v) {
            b.write(v);
            return this;
        }

        public int size() {
            return b.size();
        }

        public byte[] bytes() {
            return b.toByteArray();
        }
    }

    public static byte[] makeBmp(int width, int height) {
        return makeBmp(width, height, 24, 0, 0);
    }

    /** A 24-bit BMP: bits per pixel, compression and a cut make the broken kinds. */
    public static byte[] makeBmp(int width, int height, int bits, int compression, int cut) {
        int stride = (width * 3 + 3) & ~3;
        int pixels = stride * Math.abs(height);
        Bytes b = new Bytes().put("BM").put32(54 + pixels).put32(0).put32(54).put32(40).put32(width)
                .put32(height).put16(1).put16(bits).put32(compression).put32(pixels).put32(2835)
                .put32(2835).put32(0).put32(0);
        for (int i = 0; i < pixels; i++)
            b.putByte(i * 7);
        byte[] all = b.bytes();
        return java.util.Arrays.copyOf(all, all.length - cut);
    }

    public static byte[] makeIco() {
        return makeIco(1);
    }

    /** An .ico with count 16x16 32-bit images. */
    public static byte[] makeIco(int count) {
        Bytes header = new Bytes().put32(40).put32(16).put32(32).put16(1).put16(32);
        for (int i = 0; i < 6; i++)
            header.put32(0);
        byte[] image = java.util.Arrays.copyOf(header.bytes(), 40 + 16 * 16 * 4 + 16 * 4);
        java.util.Arrays.fill(image, 40, image.length, (byte) 0x55);
        Bytes ico = new Bytes().put16(0).put16(1).put16(count);
        for (int i = 0; i < count; i++)
            ico.putByte(16).putByte(16).putByte(0).putByte(0).put16(1).put16(32).put32(image.length)
                    .put32(6 + 16 * count + (long) image.length * i);
        for (int i = 0; i < count; i++)
            ico.put(image);
        return ico.bytes();
    }

    public static byte[] makeZip(Map<String, String> entries) {
        return makeZip(entries, "");
    }

    /** A zip of stored entries, as small as a reader accepts; entries in the map's order. */
    public static byte[] makeZip(Map<String, String> entries, String comment) {
        Bytes zip = new Bytes(), central = new Bytes();
        for (Map.Entry<String, String> entry : entries.entrySet()) {
            int local = zip.size();
            byte[] name = entry.getKey().getBytes(StandardCharsets.UTF_8);
            byte[] data = entry.getValue().getBytes(StandardCharsets.ISO_8859_1);
            zip.put32(0x04034B50).put16(10).put16(0).put16(0).put32(0).put32(0).put32(data.length)
                    .put32(data.length).put16(name.length).put16(0).put(name).put(data);
            central.put32(0x02014B50).put16(20).put16(10).put16(0).put16(0).put16(0).put32(0).put32(0)
                    .put32(data.length).put32(data.length).put16(name.length).put16(0).put16(0).put16(0)
                    .put16(0).put32(0).put32(local).put(name);
        }
        int centralStart = zip.size();
        byte[] c = central.bytes();
        byte[] note = comment.getBytes(StandardCharsets.ISO_8859_1);
        zip.put(c).put32(0x06054B50).put16(0).put16(0).put16(entries.size()).put16(entries.size())
                .put32(c.length).put32(centralStart).put16(note.length).put(note);
        return zip.bytes();
    }

    /**
     * sign.py in the test's folder: signs its one file in place as a real tool would: pads to 8
     * bytes, appends a certificate table of 1200 bytes and points the security directory at it.
     */
    public void signTool() {
        writeText(path("sign.py"), "import struct, sys\n"
                + "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                + "data += bytes(-len(data) % 8)\n"
                + "start = len(data)\n"
                + "data += struct.pack('<IHH', 1200, 0x200, 2) + bytes(1192)\n"
                + "pe = struct.unpack_from('<I', data, 0x3C)[0]\n"
                + "struct.pack_into('<II', data, pe + 24 + 96 + 32, start, 1200)\n"
                + "open(sys.argv[1], 'wb').write(data)\n");
    }
}
