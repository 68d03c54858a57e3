package org.strix.kit.imports;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Files no launcher can come of: exit 2, a line saying why (with the file's
 * line where there is one), nothing on standard output and no INI written.
 */
class RefusalsTest {
    @TempDir
    Path temp;

    /** A file to import, the arguments after it, and what standard error must say. */
    static final class Case {
        final String name;
        final String text;
        final List<String> args = new ArrayList<>();
        final List<String> says = new ArrayList<>();
        boolean oneLine;

        Case(String name, String text) {
            this.name = name;
            this.text = text;
        }

        Case args(String... more) {
            args.addAll(List.of(more));
            return this;
        }

        Case says(String... parts) {
            says.addAll(List.of(parts));
            return this;
        }

        /** Standard error holds that one line and nothing else. */
        Case oneLine() {
            oneLine = true;
            return this;
        }

        @Override
        public String toString() {
            return name;
        }
    }

    private static final String POM = "<project><build><plugins><plugin>"
            + "<artifactId>launch4j-maven-plugin</artifactId><executions>"
            + "<execution><id>gui</id><configuration><jar>app.jar</jar></configuration>"
            + "</execution></executions></plugin></plugins></build></project>";

    static Stream<Case> cases() {
        return Stream.of(
                new Case("not XML", "[launcher]\nmainClass = a.B\n").says("config.xml:1: not XML"),
                new Case("an empty file", "").says("config.xml", "not XML"),
                new Case("an element left open", "<launch4jConfig>\n<jar>app.jar</jar>\n")
                        .says("config.xml:3: not XML"),
                new Case("elements nested without end", "<project>\n"
                        + "<a>".repeat(XmlReader.MAX_DEPTH) + "</a>".repeat(XmlReader.MAX_DEPTH)
                        + "</project>").says("config.xml:2: not XML: elements nested deeper"),
                new Case("another root", "<?xml version=\"1.0\"?>\n<settings><jar>a.jar</jar>"
                        + "</settings>")
                        .says("config.xml:2: not a Launch4j configuration: the root element is"
                                + " <settings>", "hint: import reads a Launch4j file"),
                new Case("a pom without the plugin", "<project><build><plugins><plugin>"
                        + "<artifactId>maven-jar-plugin</artifactId></plugin></plugins></build>"
                        + "</project>").says("no launch4j-maven-plugin in this pom.xml"),
                new Case("another plugin alone", "<plugin><artifactId>maven-jar-plugin"
                        + "</artifactId></plugin>").says("a plugin other than the"),
                new Case("an execution that is not there", POM).args("--execution", "cli")
                        .says("--execution cli: no such execution (there are gui)"),
                new Case("--execution for a file without executions",
                        "<launch4jConfig><jar>app.jar</jar></launch4jConfig>")
                        .args("--execution", "gui").says("--execution picks one of a pom's"),
                new Case("no jar and no main class", "<launch4jConfig>\n"
                        + "<headerType>gui</headerType>\n<jar></jar>\n</launch4jConfig>")
                        .says("no jar and no main class", "--main-class CLASS"),
                new Case("a jar beside the exe that is not here, no classPath",
                        "<launch4jConfig>\n<dontWrapJar>true</dontWrapJar>\n"
                                + "<jar>C:\\Harbor\\app.jar</jar>\n</launch4jConfig>")
                        .says("config.xml:3: the configuration names no main class",
                                "--main-class CLASS"),
                new Case("a wrapped jar whose manifest names no class",
                        "<launch4jConfig>\n<jar>plain.jar</jar>\n</launch4jConfig>")
                        .says("config.xml:2:", "plain.jar has a manifest that names no"
                                + " Main-Class", "--main-class CLASS"),
                new Case("--jar that is not there", "<launch4jConfig><jar>app.jar</jar>"
                        + "</launch4jConfig>").args("--jar", "none.jar")
                        .says("--jar none.jar: no such file"),
                // Nothing outside the file is read: a document type is refused outright.
                new Case("a document type with an external entity", "<?xml version=\"1.0\"?>\n"
                        + "<!DOCTYPE launch4jConfig [<!ENTITY secret SYSTEM \"secret.txt\">]>\n"
                        + "<launch4jConfig><jar>app.jar</jar><errTitle>&secret;</errTitle>"
                        + "</launch4jConfig>").says("config.xml:2: a DOCTYPE is refused"),
                new Case("entities that grow", "<?xml version=\"1.0\"?>\n<!DOCTYPE l [\n"
                        + "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                        + "]>\n<launch4jConfig><errTitle>&b;&b;&b;</errTitle></launch4jConfig>")
                        .says("config.xml:2: a DOCTYPE is refused"),
                // Sizes no configuration comes near: refused before they cost memory or time.
                new Case("a file over 1 MiB", "<launch4jConfig><jar>app.jar</jar>"
                        + " ".repeat(1 << 20) + "</launch4jConfig>")
                        .says("config.xml: more than 1 MiB, which no configuration is").oneLine(),
                new Case("an element's text over 64 KiB", "<launch4jConfig><jar>app.jar</jar>\n"
                        + "<errTitle>" + "x".repeat((64 << 10) + 1) + "</errTitle>"
                        + "</launch4jConfig>")
                        .says("config.xml:2: errTitle: a text of more than 65536 characters,"
                                + " which no configuration holds").oneLine(),
                new Case("an element's text over 64 KiB in pieces", "<launch4jConfig>\n<jar>"
                        + "a&amp;".repeat(40000) + "</jar></launch4jConfig>")
                        .says("config.xml:2: jar: a text of more than 65536 characters").oneLine());
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void isRefusedWithExitCode2(Case c) throws Exception {
        Workspace w = new Workspace(temp);
        w.jar("app.jar", Workspace.MAIN);
        w.jar("plain.jar", null);
        w.file("secret.txt", "the secret text");
        Path config = w.file("config.xml", c.text);
        Path ini = temp.resolve("new.ini");
        List<String> args = new ArrayList<>(List.of(config.toString(), "-o", ini.toString()));
        args.addAll(c.args);
        Workspace.Imported imp = w.run(args.toArray(new String[0]));
        assertEquals(2, imp.code, imp.warnings());
        assertEquals("", imp.ini);
        assertFalse(Files.exists(ini), "an INI was written");
        imp.assertWarned(c.says.toArray(new String[0]));
        assertFalse(imp.warnings().contains("the secret text"), imp.warnings());
        assertFalse(imp.warnings().contains("Exception") || imp.warnings().contains("\tat "),
                imp.warnings());
        for (String line : imp.err)
            assertTrue(line.startsWith(config.toString()) || line.startsWith("--"), line);
        if (c.oneLine)
            assertEquals(1, imp.err.size(), imp.warnings());
    }

    @Test
    void anExistingFileIsNeitherReplacedNorTouched() throws Exception {
        Workspace w = new Workspace(temp);
        w.jar("app.jar", Workspace.MAIN);
        Path config = w.config("app.xml", "<jar>app.jar</jar>");
        Path ini = w.file("app.ini", "[launcher]\nmainClass = mine.Kept\n");
        byte[] before = Files.readAllBytes(ini);
        Workspace.Imported imp = w.run(config.toString(), "-o", ini.toString());
        assertEquals(2, imp.code);
        imp.assertWarned(ini + ": exists already; import writes only a new file");
        assertArrayEquals(before, Files.readAllBytes(ini));
    }

    /** An INI that cannot be written is named with the system's reason, as build names its output. */
    @Test
    void anIniThatCannotBeWrittenGivesTheSystemsReason() throws Exception {
        Workspace w = new Workspace(temp);
        w.jar("app.jar", Workspace.MAIN);
        Path config = w.config("app.xml", "<jar>app.jar</jar>");
        Path ini = temp.resolve("no such folder").resolve("app.ini");
        Workspace.Imported imp = w.run(config.toString(), "-o", ini.toString());
        assertEquals(1, imp.code, imp.warnings());
        assertEquals(List.of("cannot create " + ini + ": No such file or directory"), imp.err);
        assertFalse(Files.exists(ini.getParent()));
    }

    @Test
    void aMainClassGivenStandsInForTheMissingJar() throws Exception {
        Workspace w = new Workspace(temp);
        Path config = w.config("app.xml", "<headerType>console</headerType>");
        Workspace.Imported imp = w.importTo(config, "app.ini", "--main-class", "org.harbor.Cli");
        assertEquals(0, imp.code, imp.warnings());
        imp.assertKey("launcher.mainClass", "org.harbor.Cli");
        assertFalse(imp.keys.containsKey("launcher.jar"), imp.ini);
        KitCheck.buildAndShow(temp.resolve("app.ini"), imp, null);
        assertTrue(imp.text().startsWith("; Imported by strix-kit import from " + config), imp.ini);
    }
}
