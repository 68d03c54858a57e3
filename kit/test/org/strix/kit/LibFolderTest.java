package org.strix.kit;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/**
 * The project's dependencies beside the launcher: what a build copies into its lib folder, the
 * warning for a required folder that nobody fills, and the files a build reads (a build tool's
 * inputs).
 */
class LibFolderTest extends KitFixture {
    private static final String WARNS = "this build does not fill it: the launcher ends with message 1010";

    private BuildResult build(String classpath, List<Path> lib, String folder) throws IOException, KitFailure {
        Files.createDirectories(dir.resolve("out"));
        writeText(path("app.ini"), "[launcher]\nmainClass = M\nclasspath = " + classpath + "\n[splash]\n");
        BuildRequest request = new BuildRequest(dir.resolve("app.ini")).output(dir.resolve("out/App.exe"))
                .base(Path.of(base()));
        if (lib != null)
            request.lib(folder, lib);
        return Kit.build(request);
    }

    private Path jar(String name) throws IOException {
        Path file = dir.resolve("deps").resolve(name);
        Files.createDirectories(file.getParent());
        Files.write(file, makeZip(Map.of("x.txt", name)));
        return file;
    }

    @Test
    void aRequiredFolderNobodyFillsIsAWarning() throws IOException, KitFailure {
        Files.createDirectories(dir.resolve("out/there"));
        List<Path> one = List.of(jar("a.jar"));
        // classpath, the files the build copies (null: none), whether it warns
        Object[][] cases = {
            {"S1.\\lib;", null, true},
            {"S1.\\lib;", List.of(), true},
            {"S1.\\lib;", one, false},
            {"D1lib;", one, false},
            {"D1.\\classes;", one, true},
            {"S1..\\shared\\lib;", null, true},
            {"S1.\\there;", null, false},
            {"S0.\\lib;", null, false},
            {"D0.\\lib;", null, false},
            {"A1.\\lib\\a.jar;", null, false},
            {"S1C:\\apps\\lib;", null, false},
            {"S1\\\\server\\lib;", null, false},
            {"S1%APPDATA%\\lib;", null, false},
            {"E1CP;", null, false},
        };
        for (Object[] c : cases) {
            @SuppressWarnings("unchecked")
            List<Path> lib = (List<Path>) c[1];
            BuildResult result = build((String) c[0], lib, null);
            String warned = String.join("\n", result.warnings());
            assertEquals((boolean) c[2], warned.contains(WARNS), c[0] + " with " + lib + ": " + warned);
            if ((boolean) c[2]) {
                assertTrue(warned.startsWith(path("app.ini") + ":3: warning: classpath entry '" + c[0].toString()
                        .replace(";", "") + "'"), warned);
                assertTrue(warned.contains("hint: put the jars there"), warned);
            }
        }
    }

    @Test
    void theFilesAreCopiedIntoTheFolderBesideTheLauncher() throws IOException, KitFailure {
        Path a = jar("a.jar"), b = jar("b-1.0.jar");
        Files.createDirectories(dir.resolve("out/deps"));
        Files.writeString(dir.resolve("out/deps/b-1.0.jar"), "an older copy");
        BuildResult result = build("S1.\\deps;", List.of(a, b), "deps");
        assertEquals(List.of(), result.warnings());
        assertArrayEquals(Files.readAllBytes(a), Files.readAllBytes(dir.resolve("out/deps/a.jar")));
        assertArrayEquals(Files.readAllBytes(b), Files.readAllBytes(dir.resolve("out/deps/b-1.0.jar")));
        assertTrue(Files.isRegularFile(dir.resolve("out/App.exe")));
        // The default folder is lib; a file already in place is left as it is.
        Path inPlace = dir.resolve("out/lib/c.jar");
        Files.createDirectories(inPlace.getParent());
        Files.writeString(inPlace, "in place");
        build("S1.\\lib;", List.of(a, inPlace), null);
        assertEquals("in place", Files.readString(inPlace));
        assertTrue(Files.isRegularFile(dir.resolve("out/lib/a.jar")));
    }

    @Test
    void whatCannotGoIntoTheFolderIsRefusedBeforeAnythingIsWritten() throws IOException {
        Path a = jar("a.jar");
        Path other = dir.resolve("other/A.JAR");
        Files.createDirectories(other.getParent());
        Files.writeString(other, "another");
        // the files, what the refusal says
        Object[][] cases = {
            {List.of(a, other), other + ": " + a + " has the same name in lib"},
            {List.of(dir.resolve("deps")), dir.resolve("deps") + ": not a regular file: only files are copied"},
            {List.of(dir.resolve("gone.jar")), dir.resolve("gone.jar") + ": not found: only files are copied"},
        };
        for (Object[] c : cases) {
            @SuppressWarnings("unchecked")
            List<Path> lib = (List<Path>) c[0];
            KitFailure failure = assertThrows(KitFailure.class, () -> build("S1.\\lib;", lib, null));
            assertEquals(ExitCode.WRONG, failure.exitCode());
            assertTrue(String.join("\n", failure.lines()).contains((String) c[1]), failure.lines().toString());
            assertFalse(Files.exists(dir.resolve("out/App.exe")), "a launcher was written for " + lib);
            assertFalse(Files.exists(dir.resolve("out/lib")), "lib was made for " + lib);
        }
    }

    @Test
    void noCopyLandsOnTheLauncherOrOnAFileTheBuildReads() throws IOException {
        Files.createDirectories(dir.resolve("out/lib"));
        Path picture = dir.resolve("out/lib/splash.bmp");
        writeBytes(picture.toString(), makeBmp(4, 4));
        byte[] pictureBytes = Files.readAllBytes(picture);
        Path otherPicture = dir.resolve("deps/splash.bmp");
        Files.createDirectories(otherPicture.getParent());
        Files.writeString(otherPicture, "another picture");
        Path otherExe = dir.resolve("deps/App.exe");
        Files.writeString(otherExe, "another launcher");
        // the INI, the file to copy, the folder, what the refusal says
        Object[][] cases = {
            {"[launcher]\nmainClass = M\n[splash]\nbitmap = out/lib/splash.bmp\n", otherPicture, "lib",
                "it would overwrite an input (" + picture + ")"},
            {"[launcher]\nmainClass = M\n[splash]\n", otherExe, ".", "it would overwrite the launcher"},
        };
        for (Object[] c : cases) {
            writeText(path("app.ini"), (String) c[0]);
            BuildRequest request = new BuildRequest(dir.resolve("app.ini")).output(dir.resolve("out/App.exe"))
                    .base(Path.of(base())).lib((String) c[2], List.of((Path) c[1]));
            KitFailure failure = assertThrows(KitFailure.class, () -> Kit.build(request));
            assertTrue(String.join("\n", failure.lines()).contains((String) c[3]), failure.lines().toString());
            assertArrayEquals(pictureBytes, Files.readAllBytes(picture));
            assertFalse(Files.exists(dir.resolve("out/App.exe")));
        }
    }

    @Test
    void theFilesABuildReadsAreTheInisPicturesAndJar() throws IOException {
        writeText(path("app.ini"), "[launcher]\nmainClass = M\njar = app.jar\n[splash]\nbitmap = s.png\n"
                + "bitmap150 = s150.png\nicon = pics/app.ico\n");
        BuildRequest request = new BuildRequest(dir.resolve("app.ini")).base(dir.resolve("base.exe"))
                .defaultJar(dir.resolve("unused.jar"));
        List<Path> expected = new ArrayList<>();
        for (String name : new String[] {"base.exe", "s.png", "pics/app.ico", "s150.png", "app.jar"})
            expected.add(dir.resolve(name));
        assertEquals(expected, Kit.reads(request));

        // Without jar =, the default jar; a filtered text stands in for the file.
        request = new BuildRequest(dir.resolve("app.ini")).iniText("[launcher]\nmainClass = M\n")
                .defaultJar(dir.resolve("target/app.jar"));
        assertEquals(List.of(dir.resolve("target/app.jar")), Kit.reads(request));
        // An INI that cannot be read names nothing: the build says why.
        assertEquals(List.of(), Kit.reads(new BuildRequest(dir.resolve("missing.ini"))));
        writeBytes(path("latin1.ini"), "[launcher]\nappName = caf\u00e9\n".getBytes(StandardCharsets.ISO_8859_1));
        assertEquals(List.of(), Kit.reads(new BuildRequest(dir.resolve("latin1.ini"))));
    }

    @Test
    void initWithTheJarInsideNeedsNoLibFolder() {
        writeBytes(path("Harbor.jar"), makeZip(Map.of("M.class", "main")));
        CliResult r = runCli("init", path("harbor.ini"), "--name", "Harbor", "--main-class", "M");
        assertEquals(0, r.code, r.toString());
        String ini = new String(readBytes(path("harbor.ini")), StandardCharsets.UTF_8);
        assertTrue(ini.contains("\njar = Harbor.jar\n") && ini.contains("\nclasspath = X1;S0.\\lib;\n"), ini);
        r = runCli("build", path("harbor.ini"), "-o", path("Harbor.exe"), "--base", base());
        assertEquals(0, r.code, r.toString());
        assertEquals(wrote(path("Harbor.exe")), r.err);
    }
}
