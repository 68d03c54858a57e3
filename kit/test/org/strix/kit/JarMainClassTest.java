package org.strix.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.jar.Attributes;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * An INI that leaves mainClass out takes the Main-Class of the jar that jar = names; written
 * empty it still means none; a jar that names no class keeps the refusal, with a hint at the
 * manifest.
 */
class JarMainClassTest {
    @TempDir
    Path temp;

    private static final String MAIN = "org.harbor.ledger.Main";

    /** A jar whose manifest names main (none when null), or with no manifest at all. */
    private Path jar(String name, String main, boolean manifest) throws IOException {
        Path p = temp.resolve(name);
        try (OutputStream out = Files.newOutputStream(p)) {
            ZipOutputStream zip;
            if (manifest) {
                Manifest m = new Manifest();
                m.getMainAttributes().put(Attributes.Name.MANIFEST_VERSION, "1.0");
                if (main != null)
                    m.getMainAttributes().put(Attributes.Name.MAIN_CLASS, main);
                zip = new JarOutputStream(out, m);
            } else {
                zip = new ZipOutputStream(out);
            }
            zip.putNextEntry(new ZipEntry("org/harbor/ledger/readme.txt"));
            zip.write("a jar of the test's making".getBytes(StandardCharsets.UTF_8));
            zip.closeEntry();
            zip.finish();
        }
        return p;
    }

    static Stream<Arguments> cases() {
        String splash = "\n[splash]\n";
        return Stream.of(
                // INI, jar's Main-Class (null: none), manifest?, exit code, what show or the refusal says
                Arguments.of("[launcher]\njar = app.jar\n" + splash, MAIN, true, 0,
                        "\nmainClass = " + MAIN + "\n"),
                Arguments.of("[launcher]\nmainClass = org.harbor.Other\njar = app.jar\n" + splash,
                        MAIN, true, 0, "\nmainClass = org.harbor.Other\n"),
                Arguments.of("[launcher]\nmainClass =\njar = app.jar\n" + splash, MAIN, true, 0,
                        "\nmainClass =\n"),
                Arguments.of("[launcher]\njar = app.jar\n" + splash, null, true, 2,
                        "[launcher] names no mainClass and the jar "),
                Arguments.of("[launcher]\njar = app.jar\n" + splash, null, false, 2,
                        "has no manifest (META-INF/MANIFEST.MF)"),
                Arguments.of("[launcher]\nappName = Harbor\n" + splash, MAIN, true, 2,
                        "ini:1: [launcher] names no mainClass: Java would start with no class"));
    }

    @ParameterizedTest
    @MethodSource("cases")
    void theMainClassComesFromTheKeyOrTheJar(String ini, String main, boolean manifest, int code,
            String says) throws IOException {
        Path jar = jar("app.jar", main, manifest);
        Path file = temp.resolve("app.ini");
        Files.writeString(file, ini);
        Path exe = temp.resolve("app.exe");
        KitFixture.CliResult built = KitFixture.runCli("build", file.toString(), "-o", exe.toString());
        assertEquals(code, built.code, built.err);
        if (code != 0) {
            assertTrue(built.err.contains(says), built.err);
            if (main == null)
                assertTrue(built.err.contains("give the jar a manifest whose Main-Class names it"),
                        built.err);
            assertFalse(Files.exists(exe));
            assertTrue(Files.exists(jar));
            return;
        }
        KitFixture.CliResult shown = KitFixture.runCli("show", exe.toString());
        assertEquals(0, shown.code, shown.err);
        assertTrue(shown.out.contains(says), shown.out);
    }
}
