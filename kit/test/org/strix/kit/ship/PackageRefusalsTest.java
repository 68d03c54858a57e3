package org.strix.kit.ship;

import org.strix.kit.io.Leftovers;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;

/** Every refusal of package: FILE:LINE: and a hint where one helps, exit 2, and nothing written to OUTDIR. */
class PackageRefusalsTest extends PackageFixture {
    /** A case: what to do to the project, and a line stderr must hold. */
    private interface Change {
        void apply() throws IOException;
    }

    private static final class Case {
        final String name;
        final Change change;
        final String expected;

        Case(String name, Change change, String expected) {
            this.name = name;
            this.change = change;
            this.expected = expected;
        }
    }

    private Change line(String start, String with) {
        return () -> ini(edit(readText(), start, with));
    }

    private String readText() {
        return new String(readBytes(path("app.ini")), java.nio.charset.StandardCharsets.UTF_8);
    }

    private Change add(String text) {
        return () -> ini(readText() + text);
    }

    private List<Case> cases() {
        return List.of(
                new Case("no appName", line("appName", null), "app.ini:1: package needs appName in [launcher]"),
                new Case("appName Windows cannot hold", line("appName", "appName = Harbor: Ledger"),
                        "app.ini:2: appName = Harbor: Ledger: ':' in the name"),
                new Case("appName outside 1252", line("appName", "appName = Harbor Ledger\u0414"),
                        "app.ini:2: appName: '\u0414' is not in Windows-1252"),
                new Case("companyName outside 1252", line("companyName", "companyName = Harbor \u4E2D"),
                        "app.ini:11: companyName: '\u4E2D' is not in Windows-1252"),
                new Case("no productVersion", line("productVersion", null), "app.ini:12: package needs productVersion"),
                new Case("SNAPSHOT version", line("productVersion", "productVersion = 1.2.0-SNAPSHOT"),
                        "app.ini:10: productVersion = 1.2.0-SNAPSHOT: expected one to four dotted numbers"),
                new Case("one number", line("productVersion", "productVersion = 1"),
                        "app.ini:10: productVersion = 1: an installer's version is two to four numbers"),
                new Case("major over 255", line("productVersion", "productVersion = 256.0.0"),
                        "app.ini:10: productVersion = 256.0.0: an installer's version"),
                new Case("build over 65535", line("productVersion", "productVersion = 1.2.65536"),
                        "app.ini:10: productVersion = 1.2.65536: expected one to four dotted numbers"),
                new Case("no company, no upgrade code", line("companyName", null),
                        "app.ini:12: the installer needs an upgrade code"),
                new Case("upgrade code no GUID", add("upgradeCode = 1234\n"), "app.ini:19: upgradeCode = 1234: expected a GUID"),
                new Case("unknown key", add("shortcut = 1\n"), "app.ini:19: unknown key 'shortcut' in [package]"),
                new Case("scope", add("scope = everyone\n"), "app.ini:19: scope = everyone: expected user or machine"),
                new Case("desktopShortcut", add("desktopShortcut = yes\n"), "app.ini:19: desktopShortcut = yes: expected 0 or 1"),
                new Case("extension without dot", line("fileTypes", "fileTypes = hlg"),
                        "app.ini:17: fileTypes: 'hlg' is not an extension"),
                new Case("extension twice", line("fileTypes", "fileTypes = .hlg, .HLG"),
                        "app.ini:17: fileTypes: .HLG is named twice"),
                new Case("empty list entry", line("fileTypes", "fileTypes = .hlg,, .hlgx"), "app.ini:17: fileTypes = .hlg,, .hlgx: an empty entry"),
                new Case("description alone", line("fileTypes", null),
                        "app.ini:17: fileTypeDescription without fileTypes"),
                new Case("description outside 1252", line("fileTypeDescription", "fileTypeDescription = \u0414 document"),
                        "app.ini:18: fileTypeDescription: '\u0414' is not in Windows-1252"),
                new Case("glob matches nothing", line("lib", "lib = target/*.jar"), "app.ini:14: lib: target/*.jar matches no file"),
                new Case("missing file", line("lib", "lib = helper.jar"), "app.ini:14: lib: cannot read helper.jar"),
                new Case("folder in lib", line("lib", "lib = libs"), "app.ini:14: lib: libs is a folder"),
                new Case("two jars of one name", () -> {
                    Files.createDirectories(dir.resolve("more"));
                    writeText(path("more/Common.jar"), "other");
                    ini(edit(readText(), "lib", "lib = libs/*.jar, more/*.jar"));
                }, "both give the name Common.jar"),
                new Case("file name outside 1252", () -> {
                    writeText(path("a\u0414.txt"), "x");
                    ini(edit(readText(), "files", "files = a\u0414.txt"));
                }, "app.ini:15: files: "),
                new Case("file takes the exe's place", () -> {
                    writeText(path("harbor ledger.EXE"), "x");
                    ini(edit(readText(), "files", "files = harbor ledger.EXE"));
                }, "would take the place of the launcher"),
                new Case("an INI over 1 MiB", add(";" + " ".repeat(1 << 20) + "\n"),
                        "app.ini: more than 1 MiB, which no launcher's INI is"),
                new Case("no runtime folder", line("runtime", "runtime = jre17"), "app.ini:16: runtime = jre17: no such folder"),
                new Case("no javaw.exe", () -> Files.delete(dir.resolve("rt/bin/javaw.exe")),
                        "app.ini:16: runtime = rt holds no bin/javaw.exe"),
                new Case("java.exe no PE file", () -> writeText(path("rt/bin/java.exe"), "#!/bin/sh\n"),
                        "app.ini:16: runtime = rt: bin/java.exe is not a Windows program"),
                new Case("other machine", line("mainClass", "mainClass = org.example.Main\njavaArchitecture = 64"),
                        "app.ini:17: runtime = rt: bin/java.exe is built for x86, but javaArchitecture = 64 asks for x64"),
                new Case("link outside", () -> Files.createSymbolicLink(dir.resolve("rt/lib/tz"), dir.resolve("README.txt")),
                        "app.ini:16: runtime = rt: lib/tz is a link to "),
                new Case("link to nowhere", () -> Files.createSymbolicLink(dir.resolve("rt/lib/gone"), dir.resolve("nothing")),
                        "app.ini:16: runtime = rt: lib/gone is a link that leads nowhere"),
                new Case("names by case", () -> writeText(path("rt/lib/MODULES"), "x"),
                        "app.ini:16: runtime = rt: lib/MODULES and lib/modules differ only in case"),
                new Case("OUTDIR inside the runtime", () -> ini(edit(readText(), "runtime", "runtime = out/..")),
                        "app.ini:16: runtime = out/.. holds the output folder"),
                new Case("app folder of someone else's", () -> Files.createDirectories(dir.resolve("out/" + APP)),
                        "out/Harbor Ledger: an app folder that no Harbor Ledger-*.wxs of strix-kit package records"),
                new Case("a WiX source of someone else's", () -> {
                    Files.createDirectories(dir.resolve("out"));
                    writeText(path("out/" + APP + "-1.2.0.wxs"), "<Wix/>\n");
                }, "Harbor Ledger-1.2.0.wxs: not written by strix-kit package"),
                new Case("a zip without the record", () -> {
                    Files.createDirectories(dir.resolve("out"));
                    writeText(path("out/" + APP + "-1.2.0.zip"), "zip");
                }, "Harbor Ledger-1.2.0.zip: there already, and no Harbor Ledger-1.2.0.wxs"));
    }

    @Test
    void aRefusedProductVersionIsNotAlsoCalledMissing() throws IOException {
        // As a task that fills in nothing hands the INI over.
        line("productVersion", "productVersion = ${version}").apply();
        CliResult r = pack();
        assertEquals(2, r.code, r.toString());
        assertTrue(r.err.contains("app.ini:10: productVersion = ${version}: expected one to four dotted numbers"), r.err);
        assertFalse(r.err.contains("needs productVersion"), r.err);
    }

    @Test
    void eachRefusalNamesItsLineAndWritesNothing() throws IOException {
        for (Case c : cases()) {
            try (var children = Files.list(dir)) {
                for (Path p : (Iterable<Path>) children::iterator)
                    Leftovers.removeAll(p);
            }
            makeProject();
            Path out = dir.resolve("out");
            c.change.apply();
            var before = contents(out);
            CliResult r = pack();
            assertEquals(2, r.code, c.name + ": " + r);
            assertTrue(r.err.contains(c.expected), c.name + ": expected '" + c.expected + "' in\n" + r.err);
            assertTrue(r.err.lines().noneMatch(l -> l.startsWith("wrote ")), c.name + ": " + r.err);
            assertEquals(before, contents(out), c.name + ": OUTDIR changed");
            if (before.isEmpty())
                assertTrue(!Files.exists(out), c.name + ": OUTDIR made");
        }
    }
}
