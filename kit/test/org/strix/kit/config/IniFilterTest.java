package org.strix.kit.config;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class IniFilterTest {
    private static final Map<String, String> PROPERTIES = Map.of(
            "project.version", "2.1.0",
            "project.name", "Harbor Ledger",
            "vendor", "Harbor & Sons",
            "self", "${self}",
            "twoLines", "a\nb",
            "backToLine", "a\rb",
            "tools", "D:\\tools\\new",
            "tabbed", "a\tb\\");

    private static IniFilter.Outcome filter(String text) {
        return IniFilter.filter(text, PROPERTIES::get);
    }

    private static List<String> problems(String text) {
        return filter(text).problems().stream().map(p -> p.line + ": " + p.text).collect(Collectors.toList());
    }

    @Test
    void fillsInValuesOnlyAndKeepsEveryLineInItsPlace() {
        String[][] cases = {
            {"productVersion = ${project.version}", "productVersion = 2.1.0"},
            {"a = ${project.name} ${project.version}!", "a = Harbor Ledger 2.1.0!"},
            {"companyName=${vendor}", "companyName=Harbor & Sons"},
            {"  key = x=${vendor}", "  key = x=Harbor & Sons"},
            // The text put in is not searched again.
            {"a = ${self}", "a = ${self}"},
            // Comments, sections and keys are not values.
            {"; ${nothing}", "; ${nothing}"},
            {"  # ${nothing}", "  # ${nothing}"},
            {"[${nothing}]", "[${nothing}]"},
            {"no value ${nothing}", "no value ${nothing}"},
            {"", ""},
            {"\uFEFF; ${nothing}\nb = ${vendor}", "\uFEFF; ${nothing}\nb = Harbor & Sons"},
            {"\uFEFFa = ${vendor}", "\uFEFFa = Harbor & Sons"},
            // Line ends stay as they were, the last line's absence of one too.
            {"[version]\r\nproductVersion = ${project.version}\r\n", "[version]\r\nproductVersion = 2.1.0\r\n"},
            {"a = $1 $ {x} $", "a = $1 $ {x} $"},
        };
        for (String[] c : cases) {
            IniFilter.Outcome outcome = filter(c[0]);
            assertEquals(List.of(), outcome.problems(), c[0]);
            assertEquals(c[1], outcome.text(), c[0]);
        }
    }

    @Test
    void namesTheLineOfEveryValueThatCannotBeFilledIn() {
        String text = "[launcher]\n; ${fine in a comment}\nappName = ${missing}\n"
                + "statusText = ${project.description} ${\nversionText = ${}\n"
                + "a = ${twoLines}\nb = ${backToLine}\n";
        assertEquals(List.of(
                "3: '${missing}' has no value in this build",
                "3: hint: define it under <properties> in the POM or pass -Dmissing=VALUE",
                "4: '${project.description}' has no value in this build",
                "4: hint: set it in the POM or pass -Dproject.description=VALUE",
                "4: '${' without a closing '}'",
                "5: '${}' names no property",
                "6: '${twoLines}' holds a line break, which an INI value cannot hold",
                "7: '${backToLine}' holds a line break, which an INI value cannot hold"), problems(text));
    }

    @Test
    void aToolOfItsOwnGivesItsOwnHint() {
        IniFilter.Outcome outcome = IniFilter.filter("[version]\nproductVersion = ${maker}\n", PROPERTIES::get,
                name -> "the plugin fills in ${version}, not ${" + name + "}");
        assertEquals(List.of("x.ini:2: '${maker}' has no value in this build",
                "x.ini:2: hint: the plugin fills in ${version}, not ${maker}"), outcome.problemLines("x.ini"));
    }

    @Test
    void leavesToTheKitTheLineEndsItRefuses() {
        assertTrue(IniFilter.hasBareCarriageReturn("[launcher]\rappName = ${project.name}\r"));
        assertTrue(IniFilter.hasBareCarriageReturn("a = 1\r\nb = 2\r"));
        assertFalse(IniFilter.hasBareCarriageReturn("a = 1\r\nb = 2\r\n"));
        assertFalse(IniFilter.hasBareCarriageReturn("a = 1\nb = 2"));
    }

    /** What [messages] holds is read back through its escapes: the text put in must survive them. */
    @Test
    void escapesWhatItPutsIntoMessagesOnly() {
        String text = "[launcher]\nvmParameters = -Dtools=${tools}\n[ messages ]\n"
                + "noJvm = Install Java into ${tools}, see\\n${project.name}\n"
                + "jvmNotStarted = ${twoLines} ${tabbed}\n[version]\ncompanyName = ${tools}\n";
        IniFilter.Outcome outcome = filter(text);
        assertEquals(List.of(), outcome.problems());
        List<Problem> problems = new ArrayList<>();
        Map<String, String> values = new HashMap<>();
        for (Ini.Section section : Ini.parse(outcome.text(), problems))
            for (Ini.Entry e : section.entries)
                values.put(section.name + "." + e.key, section.name.equals("messages")
                        ? Ini.unescape(e.value, new String[1]) : e.value);
        assertEquals(List.of(), problems);
        assertEquals(Map.of("launcher.vmParameters", "-Dtools=D:\\tools\\new",
                "messages.noJvm", "Install Java into D:\\tools\\new, see\nHarbor Ledger",
                "messages.jvmNotStarted", "a\nb a\tb\\",
                "version.companyName", "D:\\tools\\new"), values);
    }

    /** The text to fill in is the kit's to read: a file the kit refuses is left to its words. */
    @Test
    void leavesToTheKitTheFilesItRefuses(@TempDir Path dir)
            throws IOException {
        Path ini = dir.resolve("app.ini");
        String[][] cases = {
            {"[version]\nproductVersion = ${project.version}\n", "filled"},
            {"[version]\nproductVersion = 1.0\n", null},
            {"[version]\rproductVersion = ${project.version}\r", null},
            {"[version]\nproductVersion = ${project.version}\n;" + " ".repeat(Ini.MAX_BYTES), null},
        };
        for (String[] c : cases) {
            Files.writeString(ini, c[0]);
            assertEquals(c[1] == null ? null : c[0], IniFilter.textToFill(ini), c[0].substring(0, 20));
        }
        Files.write(ini, new byte[] {'a', '=', '$', '{', (byte) 0xE9, '}'});
        assertEquals(null, IniFilter.textToFill(ini));
        assertEquals(null, IniFilter.textToFill(dir.resolve("none.ini")));
    }
}
