package org.strix.kit;

import org.strix.kit.cli.Main;
import org.strix.kit.config.ConfigTable;
import org.strix.kit.config.Ini;
import org.strix.kit.config.VersionInfo;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.Resource;
import org.strix.kit.pe.StringTable;
import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermission;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * What the launcher would misread is refused when the launcher is built, with the line and a
 * hint; what it would show differently is warned about; no input is ever harmed and an output
 * is always whole.
 */
class SafetyTest extends KitFixture {
    /** 1,020 characters of two bytes each in UTF-8, then twelve of one. */
    static final String LONG_UTF8 = "\u00e9".repeat(1020) + " --last-flag";
    static final String OK = "[splash]\n"; // a valid INI ends with this

    @BeforeEach
    void pictures() {
        writeBytes(path("art.bmp"), makeBmp(40, 30));
        writeBytes(path("app.ico"), makeIco());
        writeBytes(path("wide.bmp"), makeBmp(4097, 1));
        writeBytes(path("tall.bmp"), makeBmp(1, 4097));
        writeBytes(path("edge.bmp"), makeBmp(4096, 1));
    }

    CliResult build(String ini, String out) {
        writeText(path("app.ini"), ini);
        return runCli("build", path("app.ini"), "-o", path(out), "--base", base());
    }

    CliResult build(String ini) {
        return build(ini, "out.exe");
    }

    CliResult buildBytes(byte[] ini) {
        writeBytes(path("app.ini"), ini);
        return runCli("build", path("app.ini"), "-o", path("out.exe"), "--base", base());
    }

    /** The text of a string of the built launcher, or "(none)". */
    String builtText(int id, String out) {
        try {
            byte[] bytes = readBytes(path(out));
            TreeMap<Integer, String> texts = StringTable.read(Pe.read(bytes, bytes.length).resources);
            return texts.getOrDefault(id, "(none)");
        } catch (Refusal r) {
            return "(unreadable)";
        }
    }

    String builtText(int id) {
        return builtText(id, "out.exe");
    }

    /** Whether text has a line that begins with start and holds words. */
    static boolean hasLine(String text, String start, String words) {
        for (String line : text.split("\n"))
            if (line.startsWith(start) && line.indexOf(words, start.length()) >= 0)
                return true;
        return false;
    }

    static Object[] refusal(Object ini, int line, String words, String hint) {
        return new Object[] {ini, line, words, hint};
    }

    @Test
    void whatTheLauncherWouldMisreadIsRefusedWithItsLineAndAHint() {
        Object[][] cases = {
            refusal("[launcher]\nmainClass = M\nclasspath = lib\\core.jar;lib\\ui.jar\n", 3,
                    "classpath entry 'lib\\core.jar' has no kind letter", "A1.\\lib\\app.jar;S0.\\lib;"),
            refusal("[launcher]\nmainClass = M\nclasspath = X1.\\lib;\n", 3,
                    "classpath entry 'X1.\\lib': X1 takes no path", "each entry is D (a folder)"),
            refusal("[launcher]\nmainClass = M\nclasspath = D0lib;X1;\n", 3,
                    "classpath entry 'X1': the launcher would hold no jar (no jar = here, none in the base), "
                            + "so every start would end with message " + ConfigTable.MSG_CLASSPATH_MISSING,
                    "name the jar with jar = FILE in [launcher], or write X0"),
            refusal("[launcher]\nmainClass = M\nclasspath = D1.\\lib;D2.\\more;\n", 3,
                    "'D2.\\more': the kind letter D must be followed by 1 (required) or 0", "each entry is D"),
            refusal("[launcher]\nmainClass = M\nclasspath = E\n", 3, "the kind letter E must be followed by 1",
                    "each entry is D"),
            refusal("[launcher]\nmainClass = M\njvmSearchSequence = JAVA_HOME;\n", 3,
                    "jvmSearchSequence entry 'JAVA_HOME' is not one the launcher knows",
                    "write EJAVA_HOME for the variable JAVA_HOME"),
            refusal("[launcher]\nmainClass = M\njvmSearchSequence = EJAVA_HOME;SY;\n", 3, "entry 'SY' is not one",
                    "entries are E<variable> (EJAVA_HOME), A<folder> or R<folder>"),
            refusal("[launcher]\nmainClass = M\njvmSearchSequence = E;\n", 3, "entry 'E' is not one",
                    "entries are E<variable>"),
            refusal("[launcher]\nappName = A\n", 1, "[launcher] names no mainClass",
                    "or write mainClass = with nothing after it"),
            refusal("[messages]\nnoJvm = x\n", 0, "no [launcher] with mainClass", "name the class whose main runs"),
            refusal("[launcher]\nmainClass = M\nminJavaVersion = 17\n", 3,
                    "minJavaVersion = 17: without modernJava = 1 the launcher compares versions as text",
                    "add modernJava = 1 to [launcher]"),
            refusal("[launcher]\nmainClass = M\nmodernJava = 0\nmaxJavaVersion = 2.0\n", 4,
                    "maxJavaVersion = 2.0: without modernJava = 1", "add modernJava = 1"),
            refusal("[launcher]\nmainClass = M\n[messages]\nnoJvm = No \\q here\n", 4, "noJvm: unknown escape '\\q'",
                    "the escapes are \\n, \\r, \\t and \\\\"),
            refusal("[launcher]\nmainClass = M\n[messages]\nerrorTitle = ends in \\\n", 4,
                    "errorTitle: a backslash at the end", "the escapes are"),
            refusal("[launcher]\nmainClass = M\n[splash]\nbitmap = wide.bmp\n", 4,
                    "is 4097x1 pixels, at most 4096 a side allowed", "scale it down"),
            refusal("[launcher]\nmainClass = M\n[splash]\nbitmap = tall.bmp\n", 4, "is 1x4097 pixels", "scale it down"),
            refusal("[launcher]\nmainClass = M\nappArguments = " + LONG_UTF8 + "\n[manifest]\nutf8 = 1\n", 3,
                    "appArguments: 2052 bytes in UTF-8, at most 2047 allowed",
                    "a character outside ASCII takes two to four"),
            refusal(new byte[] {(byte) 0xFF, (byte) 0xFE, '[', 0, 'l', 0}, 0, "the file is in UTF-16, not UTF-8",
                    "save it as UTF-8"),
            refusal(new byte[] {'[', 0, 'l', 0, 'a', 0, 'u', 0, 'n', 0, 'c', 0, 'h', 0, 'e', 0, 'r', 0, ']', 0}, 0,
                    "in UTF-16", "save it as UTF-8"),
            refusal(latin1("[launcher]\nmainClass = M\nappName = Caf\u00e9\n"), 3,
                    "not valid UTF-8: the file looks like Latin-1 or Windows-1252", "save it as UTF-8"),
        };
        List<Executable> checks = new ArrayList<>();
        for (Object[] c : cases) {
            CliResult r = c[0] instanceof String ? build((String) c[0]) : buildBytes((byte[]) c[0]);
            List<String> contents = folderContents();
            int line = (int) c[1];
            String where = path("app.ini") + (line != 0 ? ":" + line : "") + ": ";
            checks.add(() -> {
                assertEquals(2, r.code, c[2] + r.toString());
                assertTrue(hasLine(r.err, where, (String) c[2]), r.err);
                assertTrue(hasLine(r.err, where + "hint: ", (String) c[3]), r.err);
                assertEquals(List.of("app.ico", "app.ini", "art.bmp", "edge.bmp", "tall.bmp", "wide.bmp"), contents);
            });
        }
        assertAll(checks);
    }

    static byte[] latin1(String text) {
        return text.getBytes(StandardCharsets.ISO_8859_1);
    }

    @Test
    void whatTheLauncherReadsAsMeantIsAccepted() throws IOException {
        writeBytes(path("app.jar"), makeZip(Map.of("M.class", "main")));
        // The folder the required entries name is there beside the launcher.
        Files.createDirectory(dir.resolve("lib"));
        String[] cases = {
            "[launcher]\nmainClass = M\njar = app.jar\nclasspath = D1.\\lib;A0x.jar;E0CP;S1.\\lib;X1;X0\n",
            // Optional: a launcher without a jar starts without it.
            "[launcher]\nmainClass = M\nclasspath = X0;D0lib;\n",
            "[launcher]\nmainClass = M\njvmSearchSequence = R.\\jre;EJAVA_HOME;V;Y;S;AC:\\jdk\n",
            "[launcher]\nmainClass = M\nminJavaVersion = 1.8\nmaxJavaVersion = 1.9\n",
            "[launcher]\nmainClass = M\nmodernJava = 1\nminJavaVersion = 17\nmaxJavaVersion = 21\n",
            "[launcher]\nmainClass =\n",
            "[launcher]\nmainClass = M\n[messages]\nnoJvm = a\\nb\\\\c \\t\n",
            "[launcher]\nmainClass = M\n[splash]\nbitmap = edge.bmp\n",
            // 2,047 bytes in UTF-8; without the manifest one byte a character.
            "[launcher]\nmainClass = M\nappArguments = " + LONG_UTF8.substring(0, 1020 + 7) + "\n[manifest]\nutf8 = 1\n",
            "[launcher]\nmainClass = M\nappArguments = " + repeat('x', 2047) + "\n",
            "[launcher]\nmainClass = M\nappName = " + LONG_UTF8.substring(0, 1020) + repeat('x', 1027) + "\n",
        };
        for (String ini : cases) {
            CliResult r = build(ini.contains("[splash]") ? ini : ini + OK);
            String label = ini.substring(0, Math.min(120, ini.length()));
            assertEquals(0, r.code, label + r);
            assertEquals(wrote(path("out.exe")), r.err, label);
            Files.deleteIfExists(dir.resolve("out.exe"));
        }
    }

    @Test
    void warningsGoToStandardErrorAndTheLauncherIsMade() throws IOException {
        Object[][] cases = {
            {"[launcher]\nmainClass = M\nappName = Hafen-B\u00fcro \u6e2f\u53e3\n" + OK, 3,
                "warning: appName holds characters Windows-1252 lacks (\u6e2f \u53e3); the launcher shows them as '?'",
                "add [manifest] utf8 = 1 to keep them"},
            {"[launcher]\nmainClass = M\n[messages]\nnoJvm = \u20ac \u2192\n" + OK, 4,
                "warning: noJvm holds characters Windows-1252 lacks (\u2192)", "utf8 = 1"},
            {"[launcher]\nmainClass = M\n", 0,
                "warning: no [splash] section: the launcher keeps the base's splash bitmap and icon",
                "or write an empty [splash] to keep the base's on purpose"},
            // Java itself ends with 1 on an uncaught exception: a crash would restart.
            {"[launcher]\nmainClass = M\nrestartExitCode = 1\n" + OK, 3,
                "warning: restartExitCode = 1: Java itself ends with 1 on any uncaught exception, so an"
                    + " application that crashes is started again",
                "take a code of the application's own, such as 3"},
            {"[launcher]\nmainClass = M\nrestartExitCode = 3\n" + OK, 0, "", ""},
            {"[launcher]\nmainClass = M\nappName = \u6e2f\n[manifest]\nutf8 = 1\n" + OK, 0, "", ""},
            {"[launcher]\nmainClass = M\nappName = Caf\u00e9 \u2014 \u20ac\n" + OK, 0, "", ""},
        };
        for (Object[] c : cases) {
            CliResult r = build((String) c[0]);
            assertEquals(0, r.code, r.toString());
            assertTrue(exists(path("out.exe")));
            if (((String) c[2]).isEmpty()) {
                assertEquals(wrote(path("out.exe")), r.err);
            } else {
                int line = (int) c[1];
                String where = path("app.ini") + (line != 0 ? ":" + line : "") + ": ";
                assertTrue(hasLine(r.err, where, (String) c[2]), r.err);
                assertTrue(hasLine(r.err, where + "hint: ", (String) c[3]), r.err);
            }
            Files.deleteIfExists(dir.resolve("out.exe"));
        }
    }

    @Test
    void quotesComeOffOnlyWhereNothingElseInsideIsAQuote() {
        String[][] cases = {
            {"\"  Starting up \"", "  Starting up "},
            {"\"x\"", "x"},
            {"\"\"", ""},
            {"\"\"quoted\"\"", "\"quoted\""},
            {"\"-Ddata=C:\\Harbor Data\" -Xmx256m \"-Dtitle=Harbor Ledger\"",
                "\"-Ddata=C:\\Harbor Data\" -Xmx256m \"-Dtitle=Harbor Ledger\""},
            {"\"a\"b\"", "\"a\"b\""},
            {"\"\"\"", "\"\"\""},
            {"--open \"x y\"", "--open \"x y\""},
            {"\"x y\" --last", "\"x y\" --last"},
        };
        for (String[] c : cases) {
            assertEquals(c[1], Ini.stripQuotes(c[0]), c[0]);
            // What is read is written back so that it reads the same.
            String[] why = new String[1];
            String again = Ini.quote(c[1], false, why);
            assertNotNull(again, c[0] + ": " + why[0]);
            assertEquals(c[1], Ini.stripQuotes(again), again);
        }
        String[] why = new String[1];
        assertEquals(null, Ini.quote(" a\"b ", false, why));
        assertEquals("has blanks at its ends and holds a quote", why[0]);

        // The command line reaches the launcher as written and show gives it back.
        String parameters = "\"-Ddata=C:\\Harbor Data\" -Xmx256m \"-Dtitle=Harbor Ledger\"";
        assertEquals(0, build("[launcher]\nmainClass = M\nvmParameters = " + parameters + "\n" + OK).code);
        assertEquals(parameters, builtText(ConfigTable.ITEM_VM_PARAMETERS));
        CliResult shown = runCli("show", path("out.exe"));
        assertTrue(shown.out.contains("\nvmParameters = " + parameters + "\n"), shown.out);
    }

    /** Rows in the order a top-down file stores them, bottom row first in the other. */
    static byte[] topDown(byte[] bottomUp, int width, int height) {
        byte[] b = bottomUp.clone();
        Le.set32(b, 22, -height);
        int stride = (width * 3 + 3) & ~3;
        for (int row = 0; row < height; row++)
            System.arraycopy(bottomUp, 54 + stride * (height - 1 - row), b, 54 + stride * row, stride);
        return b;
    }

    @Test
    void aTopDownBitmapIsStoredAsTheBottomUpFileIs() throws Refusal {
        byte[] bottomUp = makeBmp(41, 7);
        writeBytes(path("up.bmp"), bottomUp);
        writeBytes(path("down.bmp"), topDown(bottomUp, 41, 7));
        byte[][] stored = new byte[2][];
        for (int i = 0; i < 2; i++) {
            CliResult r = build("[launcher]\nmainClass = M\n[splash]\nbitmap = " + (i == 1 ? "down.bmp" : "up.bmp") + "\n");
            assertEquals(0, r.code, r.toString());
            byte[] bytes = readBytes(path("out.exe"));
            Resource bitmap = Pe.find(Pe.read(bytes, bytes.length).resources, Resource.Name.of(Resource.RT_BITMAP),
                    Resource.Name.of(ConfigTable.SPLASH_BITMAP_NAME));
            assertNotNull(bitmap);
            stored[i] = bitmap.data;
            assertEquals("7", builtText(ConfigTable.ITEM_SPLASH_HEIGHT));
        }
        assertArrayEquals(stored[0], stored[1]);
        assertEquals(7, (int) Le.get32(stored[1], 8));
    }

    @Test
    void anOutputThatIsAnInputIsRefusedHoweverItIsReached() throws IOException {
        String ini = "[launcher]\nmainClass = M\n[splash]\nbitmap = art.bmp\nicon = app.ico\n";
        writeText(path("app.ini"), ini);
        writeBytes(path("base.exe"), baseLauncher());
        Files.createDirectory(dir.resolve("sub"));
        for (String input : new String[] {"app.ini", "base.exe", "art.bmp", "app.ico"}) {
            byte[] before = readBytes(path(input));
            Files.createSymbolicLink(dir.resolve("link.exe"), dir.resolve(input));
            for (String out : new String[] {path("link.exe"), path("sub") + "/../" + input, dir + "/./" + input}) {
                CliResult r = runCli("build", path("app.ini"), "-o", out, "--base", path("base.exe"));
                assertEquals(2, r.code, out + r);
                assertTrue(r.err.contains("the output would overwrite an input"), r.err);
                assertArrayEquals(before, readBytes(path(input)), out);
            }
            Files.delete(dir.resolve("link.exe"));
            assertEquals(List.of("app.ico", "app.ini", "art.bmp", "base.exe", "edge.bmp", "sub", "tall.bmp", "wide.bmp"),
                    folderContents());
        }
        // A folder is not replaced, empty or not.
        CliResult r = runCli("build", path("app.ini"), "-o", path("sub"), "--base", path("base.exe"));
        assertEquals(2, r.code);
        assertTrue(r.err.contains("is a folder"), r.err);
        assertTrue(Files.isDirectory(dir.resolve("sub")));
    }

    @Test
    void theOutputIsExecutableAndItsVersionNamesIt() throws IOException, Refusal {
        CliResult r = build("[launcher]\nmainClass = M\n[splash]\n[version]\nproductName = Harbor\n", "Harbor Ledger.exe");
        assertEquals(0, r.code, r.toString());
        assertTrue(Files.getPosixFilePermissions(dir.resolve("Harbor Ledger.exe")).contains(PosixFilePermission.OWNER_EXECUTE));
        byte[] bytes = readBytes(path("Harbor Ledger.exe"));
        Resource version = Pe.find(Pe.read(bytes, bytes.length).resources, Resource.Name.of(Resource.RT_VERSION),
                Resource.Name.of(1));
        assertNotNull(version);
        String[] why = new String[1];
        VersionInfo info = VersionInfo.read(version.data, why);
        assertNotNull(info, why[0]);
        assertEquals("Harbor Ledger.exe", info.strings.get("OriginalFilename"));
        assertEquals("Harbor Ledger", info.strings.get("InternalName"));
    }

    @Test
    void unreadableFilesAreReportedWithTheSystemsReason() {
        CliResult r = build("[launcher]\nmainClass = M\n[splash]\nbitmap = gone.bmp\nicon = gone.ico\n");
        assertEquals(2, r.code);
        assertTrue(r.err.contains(":4: cannot read the bitmap " + path("gone.bmp") + ": No such file or directory"), r.err);
        assertTrue(r.err.contains(":5: cannot read the icon " + path("gone.ico") + ": No such file or directory"), r.err);
        writeText(path("app.ini"), "[launcher]\nmainClass = M\n" + OK);
        r = runCli("build", path("app.ini"), "-o", path("no/such/out.exe"), "--base", base());
        assertEquals(1, r.code);
        assertTrue(r.err.contains("cannot create a file in the output's folder"), r.err);
        assertTrue(r.err.contains("No such file or directory"), r.err);
    }

    /** The kit's classes and the tests' (kit/build.sh names them; the JUnit launcher's own class path does not). */
    static String classPath() {
        String named = System.getenv("STRIX_TEST_CLASSPATH");
        return named != null ? named : System.getProperty("java.class.path");
    }

    /** A JVM of its own running the kit's command line rounds times (0: until stopped). */
    Process kitLoop(int rounds, String... args) throws IOException {
        List<String> command = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-cp", classPath(), KitLoop.class.getName(), String.valueOf(rounds)));
        command.addAll(List.of(args));
        return KitProcess.withDefaultSigint(command).directory(dir.toFile()).redirectErrorStream(true).start();
    }

    static String readyLine(Process p) throws IOException {
        return new BufferedReader(new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8)).readLine();
    }

    static boolean readsBackWhole(Path file, String[] appName) {
        try {
            byte[] bytes = Files.readAllBytes(file);
            TreeMap<Integer, String> texts = StringTable.read(Pe.read(bytes, bytes.length).resources);
            appName[0] = texts.get(ConfigTable.ITEM_APP_NAME);
            return true;
        } catch (IOException | Refusal e) {
            return false;
        }
    }

    @Test
    void concurrentBuildsToOneOutputBothEndWellAndLeaveItWhole() throws IOException, InterruptedException {
        Process[] children = new Process[2];
        for (int i = 0; i < 2; i++) {
            String ini = path(i == 1 ? "b.ini" : "a.ini");
            writeText(ini, "[launcher]\nmainClass = M\nappName = " + (i == 1 ? "B" : "A") + "\n" + OK);
            children[i] = kitLoop(15, "build", ini, "-o", path("out.exe"), "--base", base());
        }
        for (Process child : children) {
            String output = new String(child.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            assertEquals(0, child.waitFor(), output);
        }
        String[] name = new String[1];
        assertTrue(readsBackWhole(dir.resolve("out.exe"), name));
        assertTrue(name[0].equals("A") || name[0].equals("B"), name[0]);
        assertEquals(List.of("a.ini", "app.ico", "art.bmp", "b.ini", "edge.bmp", "out.exe", "tall.bmp", "wide.bmp"),
                folderContents());
    }

    @Test
    void anInterruptedBuildLeavesNothingBehind() throws IOException, InterruptedException {
        writeText(path("app.ini"), "[launcher]\nmainClass = M\nappName = A\n" + OK);
        for (String signal : new String[] {"TERM", "INT"}) {
            for (int delayMs : new int[] {5, 20, 60}) {
                String label = "SIG" + signal + " after " + delayMs + " ms";
                Process child = kitLoop(0, "build", path("app.ini"), "-o", path("out.exe"), "--base", base());
                assertEquals("looping", readyLine(child), label);
                Thread.sleep(delayMs);
                new ProcessBuilder("kill", "-" + signal, String.valueOf(child.pid())).start().waitFor();
                int status = child.waitFor();
                assertEquals(128 + (signal.equals("TERM") ? 15 : 2), status, label);
                for (String name : folderContents())
                    assertFalse(name.startsWith(".") || name.contains("strix-kit"), label + ": " + name);
                String[] appName = new String[1];
                if (exists(path("out.exe")))
                    assertTrue(readsBackWhole(dir.resolve("out.exe"), appName), label);
            }
        }
    }

    @Test
    void helpGoesToStandardOutput() {
        // Every command's line for the kit's help; one command's own usage for its help.
        String[][] cases = {
            {"--help"}, {"-h"}, {"help"},
            {"build", "--help"}, {"help", "build"}, {"init", "-h"}, {"show", "--help"},
            {"sign", "--help"}, {"help", "sign"}, {"import", "-h"}, {"package", "--help"}, {"version", "--help"},
            {"help", "help"},
        };
        for (String[] args : cases) {
            CliResult r = runCli(args);
            String command = args.length == 1 ? "init" : args[0].equals("help") ? args[1] : args[0];
            assertEquals(0, r.code, String.join(" ", args));
            assertTrue(r.out.startsWith("usage: strix-kit " + command), r.out);
            assertEquals(args.length == 1, r.out.contains("\n       strix-kit build "), r.out);
            assertEquals("", r.err);
        }
    }

    @Test
    void initThenBuildGivesALauncherForTodaysJava() throws IOException {
        CliResult r = runCli("init", path("new.ini"), "--name", "Harbor Ledger", "--main-class", "org.harbor.Main",
                "--min-java", "21");
        assertEquals(0, r.code, r.toString());
        // The INI names lib beside the launcher, required: the jars go there first.
        Files.createDirectory(dir.resolve("lib"));
        r = runCli("build", path("new.ini"), "-o", path("Harbor.exe"), "--base", base());
        assertEquals(0, r.code, r.toString());
        assertEquals(wrote(path("Harbor.exe")), r.err);
        Object[][] expected = {
            {ConfigTable.ITEM_APP_NAME, "Harbor Ledger"},
            {ConfigTable.ITEM_MAIN_CLASS, "org.harbor.Main"},
            {ConfigTable.ITEM_MIN_JAVA_VERSION, "21"},
            {ConfigTable.ITEM_MODERN_JAVA, "1"},
            {ConfigTable.ITEM_USE_JAVAW, "1"},
            {ConfigTable.ITEM_EXIT_ON_APP_WINDOW, "1"},
            {ConfigTable.ITEM_SHOW_SPLASH, "1"},
            {ConfigTable.ITEM_CLASSPATH, "S1.\\lib;"},
            {ConfigTable.ITEM_JVM_SEARCH_SEQUENCE, "R.\\jre;EJAVA_HOME;V;Y;S;"},
        };
        for (Object[] e : expected)
            assertEquals(e[1], builtText((int) e[0], "Harbor.exe"), "item " + e[0]);
        CliResult shown = runCli("show", path("Harbor.exe"));
        assertTrue(shown.out.contains("[manifest]\nutf8 = 1\ndpiAware = system\n"), shown.out);
        assertTrue(shown.out.contains("a 480x300 splash bitmap\n# and an icon of 3 image(s)"), shown.out);

        // Nothing is written over: not the INI, not the pictures.
        byte[] ini = readBytes(path("new.ini"));
        writeText(path("icon.ico"), "mine");
        Files.delete(dir.resolve("splash.bmp"));
        r = runCli("init", path("new.ini"));
        assertEquals(2, r.code);
        assertTrue(r.err.contains("exists already"), r.err);
        assertArrayEquals(ini, readBytes(path("new.ini")));
        r = runCli("init", path("other.ini"));
        assertEquals(0, r.code, r.toString());
        assertTrue(r.err.contains("kept " + path("icon.ico")), r.err);
        assertTrue(r.err.contains("wrote " + path("splash.bmp")), r.err);
        assertEquals("mine", new String(readBytes(path("icon.ico")), StandardCharsets.UTF_8));
    }

    /** The kit's command line in a JVM of its own started in the test's folder: its exit code, stdout and stderr. */
    CliResult runInFolder(String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-cp", classPath(), Main.class.getName()));
        command.addAll(List.of(args));
        Path err = dir.resolve("..").resolve(dir.getFileName() + ".err");
        Process p = new ProcessBuilder(command).directory(dir.toFile()).redirectError(err.toFile()).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        int code = p.waitFor();
        String errText = Files.readString(err, StandardCharsets.UTF_8);
        Files.delete(err);
        return new CliResult(code, out, errText);
    }

    @Test
    void initToStandardOutputAndItsOptions() throws IOException, InterruptedException {
        CliResult r = runInFolder("init", "--name", "Hafen-B\u00fcro \u6e2f\u53e3");
        CliResult wrong = runInFolder("init", "--min-java", "1.x");
        CliResult empty = runInFolder("init", "--name", "");
        assertEquals(0, r.code, r.toString());
        assertTrue(r.out.contains("\nappName = Hafen-B\u00fcro \u6e2f\u53e3\n"), r.out);
        assertTrue(r.out.contains("\nmainClass = com.example.hafenbro.Main\n"), r.out);
        assertTrue(r.out.contains("\nminJavaVersion = 17\n"), r.out);
        assertTrue(exists(path("splash.bmp")) && exists(path("icon.ico")));
        writeText(path("std.ini"), r.out);
        Files.createDirectory(dir.resolve("lib"));
        CliResult built = runCli("build", path("std.ini"), "-o", path("out.exe"), "--base", base());
        assertEquals(0, built.code, built.toString());
        assertEquals(wrote(path("out.exe")), built.err);

        assertEquals(2, wrong.code);
        assertTrue(wrong.err.contains("init: minJavaVersion = 1.x: expected a Java version"), wrong.err);
        assertEquals("", wrong.out);
        assertEquals(2, empty.code);
        assertTrue(empty.err.contains("--name needs a name"), empty.err);
    }
}
