package org.strix.kit;

import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/** A wrong configuration ends with its line named, exit code 2 and nothing written; a right one builds. */
class ConfigTest extends KitFixture {
    @BeforeEach
    void pictures() {
        writeBytes(path("art.bmp"), makeBmp(40, 30));
        writeBytes(path("art8.bmp"), makeBmp(40, 30, 8, 0, 0));
        writeBytes(path("rle.bmp"), makeBmp(40, 30, 24, 1, 0));
        writeBytes(path("short.bmp"), makeBmp(40, 30, 24, 0, 100));
        writeBytes(path("app.ico"), makeIco());
        writeText(path("text.ico"), "not an icon at all");
        byte[] ico = makeIco();
        writeBytes(path("short.ico"), java.util.Arrays.copyOf(ico, ico.length - 10));
    }

    CliResult build(String ini) {
        writeText(path("app.ini"), ini);
        return runCli("build", path("app.ini"), "-o", path("out.exe"), "--base", base());
    }

    static Object[] bad(String ini, int line, String words) {
        return new Object[] {ini, line, words};
    }

    @Test
    void eachWrongLineIsNamedAndNothingIsWritten() {
        Object[][] cases = {
            bad("[launcher]\nappName\n", 2, "expected 'key = value'"),
            bad("appName = x\n", 1, "outside a section"),
            bad("[launcher\nappName = x\n", 1, "must end with ']'"),
            bad("[launcher]\n\n; note\nbogus = 1\n", 4, "unknown key 'bogus' in [launcher]"),
            bad("[launcher]\nappName = a\nappName = b\n", 3, "again (first at line 2)"),
            bad("[Launcher]\n", 1, "unknown section [Launcher]"),
            bad("[launcher]\n[launcher]\n", 2, "section [launcher] again"),
            bad("[launcher]\nshowSplash = yes\n", 2, "expected a flag"),
            bad("[launcher]\nshowSplash = 1 0\n", 2, "expected a flag"),
            bad("[launcher]\nstatusTextX = 1.5\n", 2, "expected an integer"),
            bad("[launcher]\nstatusFontSize = 99999999999\n", 2, "expected an integer"),
            bad("[launcher]\nstatusTextColor = 1,2\n", 2, "expected a colour"),
            bad("[launcher]\nstatusTextColor = 1,2,256\n", 2, "expected a colour"),
            bad("[launcher]\nstatusTextColor = 1,2,3,4\n", 2, "expected a colour"),
            bad("[launcher]\nversionTextColor = 1,,3\n", 2, "expected a colour"),
            bad("[launcher]\nversionTextColor = -1,2,3\n", 2, "expected a colour"),
            bad("[launcher]\nminJavaVersion = 1.x\n", 2, "expected a Java version"),
            bad("[launcher]\nmaxJavaVersion = 1..4\n", 2, "expected a Java version"),
            bad("[launcher]\nstatusFontName = 0123456789012345678901234567890X\n", 2,
                    "32 bytes in Windows-1252, at most 31"),
            bad("[launcher]\nappName = \u00c3(\n".replace("\u00c3", "\udc00"), 2, "not valid UTF-8"),
            bad("[launcher]\njavaDownloadUrl = file:///c:/setup.exe\n", 2, "expected a web address"),
            bad("[launcher]\njavaDownloadUrl = www.example.com\n", 2, "expected a web address"),
            bad("[launcher]\njavaDownloadUrl = https://\n", 2, "expected a web address"),
            bad("[launcher]\njavaDownloadUrl = \" https://x\"\n", 2, "expected a web address"),
            bad("[launcher]\njavaArchitecture = 86\n", 2, "javaArchitecture = 86: expected 32 (or x86), 64 (or x64) or arm64"),
            bad("[launcher]\njavaArchitecture = 064\n", 2, "64 (or x64) or arm64"),
            bad("[launcher]\njavaArchitecture = aarch64\n", 2, "64 (or x64) or arm64"),
            bad("[launcher]\nsingleInstance = a\\b\n", 2, "the name holds a backslash"),
            bad("[launcher]\nexePathProperty = on\n", 2, "expected a flag"),
            bad("[launcher]\nrestartExitCode = 0\n", 2, "expected an exit code from 1 to 255"),
            bad("[launcher]\nrestartExitCode = 256\n", 2, "expected an exit code from 1"),
            bad("[launcher]\nrestartExitCode = -1\n", 2, "expected an exit code from 1"),
            bad("[launcher]\nmainClass = M\nforwardSecondStarts = 1\n", 3, "forwardSecondStarts = 1 without singleInstance"),
            bad("[launcher]\nmainClass = M\nforwardSecondStarts = 2\nsingleInstance =\n", 3, "without singleInstance"),
            bad("[messages]\n1002 = x\n", 2, "unknown message '1002'"),
            bad("[version]\nproductVersion = 1.2.3.4.5\n", 2, "dotted numbers"),
            bad("[version]\nproductVersion = 70000\n", 2, "dotted numbers"),
            bad("[version]\ncopyright = x\n", 2, "unknown key 'copyright' in [version]"),
            bad("[manifest]\nutf8 = yes\n", 2, "utf8 = yes: expected 0 or 1"),
            bad("[manifest]\ndpiAware = true\n", 2, "expected none, system or permonitorv2"),
            bad("[manifest]\nexecutionLevel = admin\n", 2, "expected none, asInvoker"),
            bad("[manifest]\nsupportedOS = win7, vista\n", 2, "unknown system 'vista'"),
            bad("[manifest]\nsupportedOS = win10 win10\n", 2, "win10 is named twice"),
            bad("[manifest]\nuiAccess = 1\n", 2, "unknown key 'uiAccess' in [manifest]"),
            bad("[splash]\nbitmap = missing.bmp\n", 2, "cannot read the bitmap"),
            bad("[splash]\nbitmap = art8.bmp\n", 2, "uncompressed (BI_RGB) 24-bit"),
            bad("[splash]\nbitmap = rle.bmp\n", 2, "uncompressed (BI_RGB) 24-bit"),
            bad("[splash]\nbitmap = short.bmp\n", 2, "cut short"),
            bad("[splash]\nbitmap = app.ico\n", 2, "neither a BMP nor a PNG file"),
            bad("[splash]\nicon = text.ico\n", 2, "not an icon"),
            bad("[splash]\nicon = short.ico\n", 2, "outside the file"),
            bad("[splash]\nsound = a.wav\n", 2, "unknown key 'sound' in [splash]"),
            bad("[launcher]\nsplashWidth = 41\n[splash]\nbitmap = art.bmp\n", 2,
                    "splashWidth = 41 differs from the bitmap's width 40"),
            bad("[launcher]\nsplashHeight = 500\n", 2, "differs from the bitmap's height 339"),
        };
        List<Executable> checks = new ArrayList<>();
        for (Object[] c : cases) {
            String ini = (String) c[0];
            CliResult r = ini.indexOf('\udc00') >= 0 ? buildBytes(ini) : build(ini);
            String expected = path("app.ini") + ":" + c[1] + ": ";
            checks.add(() -> {
                assertEquals(2, r.code, ini + r);
                assertTrue(r.err.startsWith(expected), ini + r);
                assertTrue(r.err.contains((String) c[2]), ini + r);
                assertEquals("", r.out, ini);
                assertFalse(exists(path("out.exe")), ini);
                assertEquals(List.of(), temporaries(), ini);
            });
        }
        assertAll(checks);
    }

    /** The console launcher has no splash to time out: both items are refused on their lines. */
    @Test
    void aConsoleLauncherRefusesTheSplashTimeOuts() {
        String ini = "[launcher]\nmainClass = org.example.Main\nsplashTimeout = 5\nsplashTimeoutError = 1\n";
        writeText(path("app.ini"), "[launcher]\nconsole = 1\n" + ini.substring("[launcher]\n".length()));
        CliResult console = runCli("build", path("app.ini"), "-o", path("out.exe"), "--base",
                TestFiles.consoleLauncher().toString());
        boolean written = exists(path("out.exe"));
        CliResult gui = build(ini);
        assertAll(() -> assertEquals(2, console.code, console.toString()),
                () -> assertTrue(console.err.contains(path("app.ini") + ":4: splashTimeout = 5: a console launcher "
                        + "has no splash to time out"), console.toString()),
                () -> assertTrue(console.err.contains(path("app.ini") + ":5: splashTimeoutError = 1: "),
                        console.toString()),
                () -> assertFalse(written),
                () -> assertEquals(0, gui.code, gui.toString()));
    }

    /** The INI with the marker \udc00 written as the lone byte 0xC3, which is no UTF-8. */
    CliResult buildBytes(String ini) {
        byte[] text = ini.replace('\udc00', 'Q').getBytes(java.nio.charset.StandardCharsets.UTF_8);
        for (int i = 0; i < text.length; i++)
            if (text[i] == 'Q')
                text[i] = (byte) 0xC3;
        writeBytes(path("app.ini"), text);
        return runCli("build", path("app.ini"), "-o", path("out.exe"), "--base", base());
    }

    List<String> temporaries() {
        List<String> left = new ArrayList<>();
        for (String name : folderContents())
            if (name.startsWith("."))
                left.add(name);
        return left;
    }

    @Test
    void textLimitIsExact() throws IOException {
        for (int length : new int[] {2047, 2048}) {
            for (String key : new String[] {"[launcher]\nappName", "[messages]\nnoJvm"}) {
                String rest = key.charAt(1) == 'l' ? "mainClass = M\n" : "[launcher]\nmainClass = M\n";
                CliResult r = build(key + " = " + repeat('x', length) + "\n" + rest);
                assertEquals(length == 2047 ? 0 : 2, r.code, key + " " + length + r);
                if (length == 2048)
                    assertTrue(r.err.contains(":2: "), r.toString());
                Files.deleteIfExists(Path.of(path("out.exe")));
            }
        }
        assertEquals(0, build("[launcher]\nmainClass = M\nstatusFontName = " + repeat('f', 31) + "\n").code);
    }

    @Test
    void valuesTheLauncherReadsNarrowlyPass() throws IOException {
        String[] values = {
            "javaDownloadUrl = https://example.com/java",
            "javaDownloadUrl = HTTP://example.com",
            "javaArchitecture = 32",
            "javaArchitecture = 64",
            "javaArchitecture = x86",
            "javaArchitecture = x64",
            "javaArchitecture = arm64",
            "singleInstance = Kestrel Notes/2",
            "vmOptionsFile = app.options",
            "exePathProperty = 1",
            "singleInstanceWindow = Kestrel",
            "restartExitCode = 1",
            "restartExitCode = 255",
            "forwardSecondStarts = 0",
            "singleInstance = Kestrel\nforwardSecondStarts = 1",
        };
        for (String value : values) {
            CliResult r = build("[launcher]\nmainClass = org.kestrel.Main\n" + value + "\n");
            assertEquals(0, r.code, value + r);
            Files.deleteIfExists(Path.of(path("out.exe")));
        }
    }

    @Test
    void everyProblemIsReportedInLineOrder() {
        CliResult r = build("[launcher]\nbogus = 1\nshowSplash = x\n[extra]\n");
        assertEquals(2, r.code);
        String file = path("app.ini");
        assertEquals(file + ":2: unknown key 'bogus' in [launcher]\n" + file
                + ":3: showSplash = x: expected a flag (an integer such as 0 or 1)\n" + file
                + ":4: unknown section [extra] (launcher, splash, messages, version, manifest, package)\n" + file
                + ":1: [launcher] names no mainClass: Java would start with no class\n" + file
                + ":1: hint: name the class whose main runs (mainClass = org.example.Main), or "
                + "write mainClass = with nothing after it to build a launcher that names none "
                + "on purpose\n", r.err);
    }

    /** Each repeat is named once, against the first of its name, in time linear in the lines. */
    @Test
    void repeatsAreNamedOnceAgainstTheFirst() {
        StringBuilder ini = new StringBuilder("[launcher]\nmainClass = M\n[splash]\n"
                + "[launcher]\n[launcher]\nappName = a\nappName = b\nappName = c\n");
        int repeats = 20000;
        for (int i = 0; i < repeats; i++)
            ini.append("[version]\n");
        CliResult r = build(ini.toString());
        assertEquals(2, r.code, r.toString());
        String file = path("app.ini");
        List<String> lines = List.of(r.err.split("\n"));
        assertEquals(List.of(file + ":4: section [launcher] again (first at line 1)",
                file + ":5: section [launcher] again (first at line 1)",
                file + ":7: key 'appName' again (first at line 6)",
                file + ":8: key 'appName' again (first at line 6)",
                file + ":10: section [version] again (first at line 9)"), lines.subList(0, 5));
        assertEquals(file + ":" + (9 + repeats - 1) + ": section [version] again (first at line 9)",
                lines.get(4 + repeats - 2));
        assertEquals(4 + repeats - 1, lines.size(), r.err.substring(0, 2000));
    }

    /** No launcher's INI comes near 1 MiB: a larger one is refused before it is read, as a file or a text. */
    @Test
    void anIniOverOneMebibyteIsRefused() throws Exception {
        String head = "[launcher]\nmainClass = M\n";
        String big = head + "; a comment line of a file that no launcher needs\n".repeat((1 << 20) / 40);
        assertTrue(big.length() > 1 << 20);
        String fits = head + " ".repeat((1 << 20) - head.length() - 1) + "\n";
        String why = path("app.ini") + ": more than 1 MiB, which no launcher's INI is\n";
        CliResult r = build(big);
        assertEquals(2, r.code, r.toString());
        assertEquals(why, r.err);
        assertFalse(exists(path("out.exe")));
        BuildRequest request = new BuildRequest(dir.resolve("app.ini")).output(dir.resolve("out.exe"))
                .base(TestFiles.baseLauncher()).iniText(big);
        KitFailure failure = org.junit.jupiter.api.Assertions.assertThrows(KitFailure.class,
                () -> Kit.build(request));
        assertEquals(List.of(why.strip()), failure.lines());
        assertEquals(0, build(fits).code);
    }

    @Test
    void commandLineMistakesAndUnusableFiles() {
        writeText(path("app.ini"), "[launcher]\nappName = A\nmainClass = M\n");
        writeText(path("junk.exe"), "MZ but nothing else");
        Object[][] cases = {
            {new String[] {}, 2, "usage:"},
            {new String[] {"build", path("app.ini")}, 2, "usage:"},
            {new String[] {"build", path("app.ini"), "-o"}, 2, "usage:"},
            {new String[] {"pack", path("app.ini")}, 2, "usage:"},
            {new String[] {"build", path("none.ini"), "-o", path("out.exe")}, 2, "cannot read"},
            {new String[] {"build", path("app.ini"), "-o", path("out.exe"), "--base", path("none.exe")}, 1,
                "cannot read the base launcher"},
            {new String[] {"build", path("app.ini"), "-o", path("out.exe"), "--base", path("junk.exe")}, 1,
                "not a Windows executable"},
            {new String[] {"build", path("app.ini"), "-o", path("junk.exe"), "--base", path("junk.exe")}, 2,
                "would overwrite an input"},
            {new String[] {"build", path("app.ini"), "-o", path("no/such/dir/out.exe"), "--base", base()}, 1,
                "cannot create"},
            {new String[] {"show", path("none.exe")}, 1, "cannot read"},
            {new String[] {"show", path("junk.exe")}, 1, "not a Windows executable"},
        };
        List<Executable> checks = new ArrayList<>();
        for (Object[] c : cases) {
            String[] args = (String[]) c[0];
            CliResult r = runCli(args);
            checks.add(() -> {
                assertEquals((int) c[1], r.code, String.join(" ", args) + r);
                assertTrue(r.err.contains((String) c[2]), String.join(" ", args) + r);
                assertFalse(exists(path("out.exe")));
            });
        }
        assertAll(checks);
        assertEquals("MZ but nothing else", new String(readBytes(path("junk.exe")),
                java.nio.charset.StandardCharsets.ISO_8859_1));
    }
}
