package org.strix.kit.cli;

import org.strix.kit.KitFixture;
import org.strix.kit.KitFixture.CliResult;
import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

class CommandLineTest {
    /** Every command words a command line it cannot take one way, then prints its own usage. */
    @Test
    void aWrongCommandLineIsWordedOneWay() {
        String[][] cases = {
            {"build -o", "build: -o needs a file name"},
            {"build app.ini --bas x", "build: unknown option '--bas'"},
            {"build a.ini b.ini -o o.exe", "build: one INI only ('a.ini' and 'b.ini')"},
            {"build -o o.exe", "build: name the INI file"},
            {"build a.ini", "build: name the output with -o OUT.exe"},
            {"init --name", "init: --name needs a value"},
            {"init --nam x", "init: unknown option '--nam'"},
            {"init a.ini b.ini", "init: one INI only ('a.ini' and 'b.ini')"},
            {"show", "show: name the launcher"},
            {"show a.exe b.exe", "show: one launcher only ('a.exe' and 'b.exe')"},
            {"sign a.exe", "sign: name the launcher, then -- and the signing command"},
            {"sign a.exe --", "sign: name the launcher, then -- and the signing command"},
            {"sign -- tool {in}", "sign: name the launcher, then -- and the signing command"},
            {"sign a.exe -x -- tool {in}", "sign: unknown option '-x'"},
            {"import", "import: name the configuration to import"},
            {"import c.xml -o", "import: -o needs a file name"},
            {"import c.xml --jr x", "import: unknown option '--jr'"},
            {"import a.xml b.xml", "import: one configuration only ('a.xml' and 'b.xml')"},
            {"package a.ini", "package: name the output folder with -o OUTDIR"},
            {"package a.ini -o", "package: -o needs a folder name"},
            {"package a.ini -o out --sign", "package: --sign takes -- and the signing command, last"},
            {"package a.ini -o out -- tool {in}", "package: --sign takes -- and the signing command, last"},
            {"version x", "version: takes nothing more ('x')"},
            {"help bild", "help: unknown command 'bild'"},
        };
        List<Executable> checks = new ArrayList<>();
        for (String[] c : cases) {
            CliResult r = KitFixture.runCli(c[0].split(" "));
            String command = c[0].split(" ")[0];
            String said = "strix-kit: " + c[1] + "\nusage: strix-kit " + command;
            checks.add(() -> {
                assertEquals(2, r.code, c[0]);
                assertEquals("", r.out, c[0]);
                assertTrue(r.err.startsWith(said) && " \n".indexOf(r.err.charAt(said.length())) >= 0, r.err);
            });
        }
        assertAll(checks);
    }

    @Test
    void anEmptyOrBrokenValueIsMissingWhereOneIsNeeded() {
        CliResult empty = KitFixture.runCli("import", "c.xml", "-o", "");
        assertEquals(2, empty.code);
        assertTrue(empty.err.startsWith("strix-kit: import: -o needs a file name\n"), empty.err);
        CliResult broken = KitFixture.runCli("import", "c.xml", "--main-class", "a\nb");
        assertEquals(2, broken.code);
        assertTrue(broken.err.startsWith("strix-kit: import: --main-class holds a line break\n"), broken.err);
    }

    @Test
    void anUnknownCommandGivesEveryCommandsUsage() {
        CliResult r = KitFixture.runCli("bild", "app.ini");
        assertEquals(2, r.code);
        assertTrue(r.err.startsWith("strix-kit: unknown command 'bild'\nusage: strix-kit init "), r.err);
        for (Command c : Commands.TABLE)
            assertTrue(r.err.contains(c.synopsisLine() + "\n"), c.name);
    }

    @Test
    void theVersionIsTheBuildsOwn() throws IOException {
        String version = Files.readString(Path.of(System.getenv("STRIX_ROOT"), "VERSION")).strip();
        for (String[] args : new String[][] {{"--version"}, {"version"}}) {
            CliResult r = KitFixture.runCli(args);
            assertEquals(0, r.code, args[0]);
            assertEquals("strix-kit " + version + "\n", r.out, args[0]);
            assertEquals("", r.err, args[0]);
        }
    }
}
