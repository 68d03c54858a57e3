package org.strix.kit.imports;

import org.strix.kit.KitFixture;
import org.strix.kit.KitFixture.CliResult;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.jar.Attributes;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import java.util.zip.ZipEntry;

/** A folder of configurations, jars and pictures of the tests' own making, and imports from it. */
final class Workspace {
    static final String MAIN = "org.harbor.Ledger";
    final Path dir;

    Workspace(Path dir) {
        this.dir = dir;
    }

    Path file(String name, String text) throws IOException {
        Path p = dir.resolve(name);
        Files.createDirectories(p.getParent());
        Files.write(p, text.getBytes(StandardCharsets.UTF_8));
        return p;
    }

    /** A Launch4j configuration: the elements given inside launch4jConfig. */
    Path config(String name, String body) throws IOException {
        return file(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<launch4jConfig>\n" + body
                + "\n</launch4jConfig>\n");
    }

    /** A jar whose manifest names mainClass (none when null). */
    Path jar(String name, String mainClass) throws IOException {
        Path p = dir.resolve(name);
        Files.createDirectories(p.getParent());
        Manifest manifest = new Manifest();
        manifest.getMainAttributes().put(Attributes.Name.MANIFEST_VERSION, "1.0");
        if (mainClass != null)
            manifest.getMainAttributes().put(Attributes.Name.MAIN_CLASS, mainClass);
        try (OutputStream out = Files.newOutputStream(p);
                JarOutputStream jar = new JarOutputStream(out, manifest)) {
            jar.putNextEntry(new ZipEntry("org/harbor/readme.txt"));
            jar.write("a jar of the tests' making".getBytes(StandardCharsets.UTF_8));
            jar.closeEntry();
        }
        return p;
    }

    /** An uncompressed 24-bit bitmap. */
    Path bitmap(String name, int width, int height) throws IOException {
        int stride = (width * 3 + 3) & ~3;
        ByteBuffer b = ByteBuffer.allocate(54 + stride * height).order(ByteOrder.LITTLE_ENDIAN);
        b.put((byte) 'B').put((byte) 'M').putInt(b.capacity()).putInt(0).putInt(54);
        b.putInt(40).putInt(width).putInt(height).putShort((short) 1).putShort((short) 24);
        b.putInt(0).putInt(stride * height).putInt(2835).putInt(2835).putInt(0).putInt(0);
        Path p = dir.resolve(name);
        Files.createDirectories(p.getParent());
        Files.write(p, b.array());
        return p;
    }

    /** An icon of one 16x16 32-bit image. */
    Path icon(String name) throws IOException {
        int side = 16;
        int imageSize = 40 + side * side * 4 + side * 4;
        ByteBuffer b = ByteBuffer.allocate(6 + 16 + imageSize).order(ByteOrder.LITTLE_ENDIAN);
        b.putShort((short) 0).putShort((short) 1).putShort((short) 1);
        b.put((byte) side).put((byte) side).put((byte) 0).put((byte) 0).putShort((short) 1)
                .putShort((short) 32).putInt(imageSize).putInt(22);
        b.putInt(40).putInt(side).putInt(side * 2).putShort((short) 1).putShort((short) 32);
        Path p = dir.resolve(name);
        Files.createDirectories(p.getParent());
        Files.write(p, b.array());
        return p;
    }

    /** An import's exit code, INI, standard error and the INI read back. */
    static final class Imported {
        final int code;
        final String ini;
        final List<String> err;
        final Map<String, String> keys = new LinkedHashMap<>();
        final Map<String, String> commentedOut = new LinkedHashMap<>();

        Imported(int code, String ini, String err) {
            this.code = code;
            this.ini = ini;
            this.err = err.isEmpty() ? List.of() : Arrays.asList(err.split("\n"));
            IniFile.read(ini, keys, commentedOut);
        }

        /** section.key, as in "launcher.classpath". */
        String get(String key) {
            return keys.get(key);
        }

        /** The INI with wrapped comment lines joined again. */
        String text() {
            return ini.replace("\n; ", " ");
        }

        String warnings() {
            return String.join("\n", err);
        }

        void assertWarned(String... parts) {
            for (String part : parts)
                assertTrue(warnings().contains(part), "no warning with '" + part + "' in\n"
                        + warnings());
        }

        void assertKey(String key, String value) {
            assertEquals(value, get(key), key + " in\n" + ini);
        }
    }

    /** strix-kit import with these arguments; the INI written with -o is read back. */
    Imported run(String... args) throws IOException {
        List<String> argv = new ArrayList<>(List.of("import"));
        argv.addAll(Arrays.asList(args));
        CliResult r = KitFixture.runCli(argv);
        String ini = r.out;
        List<String> list = new ArrayList<>(Arrays.asList(args));
        int o = list.indexOf("-o");
        if (o >= 0 && r.code == 0)
            ini = Files.readString(Path.of(list.get(o + 1)));
        return new Imported(r.code, ini, r.err.strip());
    }

    /** Imports the configuration into a new INI beside it. */
    Imported importTo(Path config, String ini, String... more) throws IOException {
        List<String> args = new ArrayList<>(List.of(config.toString(), "-o",
                dir.resolve(ini).toString()));
        args.addAll(Arrays.asList(more));
        return run(args.toArray(new String[0]));
    }
}
