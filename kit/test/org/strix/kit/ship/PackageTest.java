package org.strix.kit.ship;

import org.strix.kit.IniProperties;
import org.strix.kit.KitFailure;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.TreeMap;
import java.util.UUID;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import org.junit.jupiter.api.Test;

/** What package writes: the app folder, the zip of it, the MSI and its record, and how a later run replaces them. */
class PackageTest extends PackageFixture {
    private Path out(String name) {
        return dir.resolve("out").resolve(name);
    }

    @Test
    void theAppFolderHoldsTheLauncherLibTheFilesAndTheRuntime() {
        CliResult r = pack();
        assertEquals(0, r.code, r.toString());
        assertEquals(List.of("wrote " + path("out") + "/" + APP, "wrote " + path("out") + "/" + APP + "-1.2.0.zip",
                "wrote " + path("out") + "/" + APP + "-1.2.0.msi", "wrote " + path("out") + "/" + APP + "-1.2.0.wxs"),
                r.err.lines().filter(l -> l.startsWith("wrote ")).collect(java.util.stream.Collectors.toList()));
        TreeMap<String, String> app = contents(out(APP));
        assertEquals(List.of(APP + ".exe", "README.txt", "jre/", "jre/bin/", "jre/bin/java.exe", "jre/bin/javaw.exe",
                "jre/lib/", "jre/lib/empty/", "jre/lib/modules", "lib/", "lib/common.jar", "lib/harbor-ledger.jar"),
                List.copyOf(app.keySet()));
        assertEquals(digest(readBytes(path("libs/common.jar"))), app.get("lib/common.jar"));
        assertEquals(digest(readBytes(path("rt/lib/modules"))), app.get("jre/lib/modules"));
        // Only the outputs are left in OUTDIR: the folder the run worked in is gone.
        assertEquals(List.of(APP, APP + "-1.2.0.msi", APP + "-1.2.0.wxs", APP + "-1.2.0.zip"),
                List.copyOf(new java.util.TreeSet<>(names(dir.resolve("out")))));
    }

    private static List<String> names(Path folder) {
        try (var list = Files.list(folder)) {
            return list.map(p -> p.getFileName().toString()).sorted().collect(java.util.stream.Collectors.toList());
        } catch (IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
    }

    @Test
    void theZipHoldsTheFolderUnderOneTopFolderWithTheSameNamesAndBytes() throws IOException {
        assertEquals(0, pack().code);
        TreeMap<String, String> zipped = new TreeMap<>();
        try (ZipInputStream in = new ZipInputStream(Files.newInputStream(out(APP + "-1.2.0.zip")))) {
            for (ZipEntry e; (e = in.getNextEntry()) != null;)
                zipped.put(e.getName(), e.isDirectory() ? "" : digest(in.readAllBytes()));
        }
        TreeMap<String, String> expected = new TreeMap<>();
        expected.put(APP + "/", "");
        contents(out(APP)).forEach((k, v) -> expected.put(APP + "/" + k, v));
        assertEquals(expected, zipped);
    }

    @Test
    void theLauncherFindsLibAndTheRuntimeAndShowSaysNothingOfPackage() {
        assertEquals(0, pack().code);
        CliResult shown = runCli("show", out(APP + "/" + APP + ".exe").toString());
        assertEquals(0, shown.code, shown.toString());
        assertTrue(shown.out.contains("classpath = S1.\\lib;\n"), shown.out);
        assertTrue(shown.out.contains("jvmSearchSequence = R.\\jre;\n"), shown.out);
        assertFalse(shown.out.contains("[package]"), shown.out);
        assertFalse(shown.out.contains("runtime"), shown.out);
    }

    @Test
    void classpathAndSearchGainLibAndJreOnlyWhenTheyNameNeither() {
        String[][] classpaths = {
            {"", "S1.\\lib;"},
            {"X1;", "X1;S1.\\lib;"},
            {"X0;D1.\\conf;", "X0;S1.\\lib;D1.\\conf;"},
            {"D1.\\conf;X1;", "D1.\\conf;X1;S1.\\lib;"},
            {"S0lib;", null},
            {"A1.\\LIB\\app.jar;", null},
            {"S1./lib/;", null},
            {"S1.\\library;", "S1.\\lib;S1.\\library;"},
            {"E1LIB;", "S1.\\lib;E1LIB;"},
        };
        for (String[] c : classpaths)
            assertEquals(c[1], Plan.classpathNamesLib(c[0]) ? null : Plan.withLib(c[0]), c[0]);
        String[][] searches = {{"", "false"}, {"R.\\jre;", "true"}, {"Ajre\\;", "true"}, {"EJAVA_HOME;R.\\jre17;", "false"},
            {"RJRE;", "true"}};
        for (String[] c : searches)
            assertEquals(Boolean.parseBoolean(c[1]), Plan.searchNamesJre(c[0]), c[0]);
    }

    @Test
    void theCodesAreNameBasedAndStable() {
        UUID upgrade = Uuid5.of(Uuid5.NAMESPACE, "Harbor Co/Harbor Ledger");
        assertEquals("984b7657-93f4-5d42-b2e9-b1fb246ed45c", upgrade.toString());
        assertEquals("4d768819-760b-5466-99c5-7c8faf5f4700", Uuid5.of(upgrade, "1.2.0").toString());
        assertEquals("f8bc6d44-0ef8-59cc-a27c-4f21377c4e8f", Uuid5.of(upgrade, "1.3.0").toString());
        assertEquals("8f219f5c-af61-5056-835c-998435baef96", Uuid5.of(upgrade, "user/file:lib/harbor-ledger.jar").toString());
        Product p = new Product();
        p.upgradeCode = upgrade;
        for (String v : new String[] {"1.2", "1.2.0", "1.2.0.7"}) {
            p.version = v;
            assertEquals("4d768819-760b-5466-99c5-7c8faf5f4700", p.productCode().toString(), v);
        }
        assertEquals(upgrade, Uuid5.parse("{984B7657-93F4-5D42-B2E9-B1FB246ED45C}"));
        assertEquals(null, Uuid5.parse("984b7657-93f4-5d42-b2e9-b1fb246ed45"));
    }

    @Test
    void theWxsUsesTheGivenUpgradeCodeAndRecordsEveryFile() throws IOException {
        ini(INI + "upgradeCode = {2f1c6b0e-5a7d-4c1b-9e3a-6d8f0b2c4a17}\nscope = machine\ndesktopShortcut = 1\n");
        assertEquals(0, pack().code);
        String wxs = Files.readString(out(APP + "-1.2.0.wxs"));
        assertTrue(wxs.contains("UpgradeCode=\"2F1C6B0E-5A7D-4C1B-9E3A-6D8F0B2C4A17\""), wxs);
        assertTrue(wxs.contains("InstallScope=\"perMachine\""), wxs);
        assertTrue(wxs.contains("<Directory Id=\"ProgramFilesFolder\">"), wxs);
        assertTrue(wxs.contains("<Directory Id=\"DesktopFolder\">"), wxs);
        assertTrue(wxs.contains("Root=\"HKLM\" Key=\"Software\\Harbor Co\\Harbor Ledger\""), wxs);
        Record record = Record.read(Files.readAllBytes(out(APP + "-1.2.0.wxs")), APP);
        java.util.Set<String> files = new java.util.TreeSet<>(), folders = new java.util.TreeSet<>();
        contents(out(APP)).keySet().forEach(k -> (k.endsWith("/") ? folders : files).add(k.endsWith("/") ? k.substring(0, k.length() - 1) : k));
        assertEquals(files, new java.util.TreeSet<>(record.files));
        assertEquals(folders, new java.util.TreeSet<>(record.folders));
    }

    @Test
    void formattedTextsKeepTheirBracketsAndNamesTheirMarkup() {
        Product p = new Product();
        p.appName = "A&B";
        p.productName = "A & B [beta]";
        p.company = "<Co>";
        p.version = "1.0";
        p.upgradeCode = Uuid5.NAMESPACE;
        p.fileTypes.add(".ab");
        p.fileTypeDescription = "#1 [Ledger] & <doc> \"x\" {y} 100%";
        Tree app = new Tree("A&B");
        app.files.add("A&B.exe");
        String wxs = Wxs.write(p, app);
        assertTrue(wxs.contains("Value=\"#1 [\\[]Ledger[\\]] &amp; &lt;doc&gt; &quot;x&quot; {y} 100%\""), wxs);
        assertTrue(wxs.contains("Name=\"A &amp; B [beta]\""), wxs);
        assertTrue(wxs.contains("DowngradeErrorMessage=\"A newer version of A &amp; B [\\[]beta[\\]] is already installed.\""), wxs);
        assertTrue(wxs.contains("Key=\"Co.AB.ab\""), wxs);
        assertTrue(wxs.contains("Source=\"A&amp;B/A&amp;B.exe\""), wxs);
    }

    @Test
    void aFourthNumberIsAWarning() {
        ini(edit(INI, "productVersion", "productVersion = 1.2.0.7"));
        CliResult r = pack();
        assertEquals(0, r.code, r.toString());
        assertTrue(r.err.contains("app.ini:10: warning: productVersion = 1.2.0.7: Windows Installer ignores the fourth number"), r.err);
        assertTrue(Files.isRegularFile(out(APP + "-1.2.0.7.msi")));
    }

    @Test
    void aRunReplacesWhatItsRecordNamesAndAnUpgradeDropsAnOldJar() throws IOException {
        assertEquals(0, pack().code);
        assertEquals(0, pack().code, "the same version again");
        Files.delete(dir.resolve("libs/common.jar"));
        ini(edit(INI, "productVersion", "productVersion = 1.3.0"));
        CliResult r = pack();
        assertEquals(0, r.code, r.toString());
        assertFalse(Files.exists(out(APP + "/lib/common.jar")));
        assertTrue(Files.isRegularFile(out(APP + "-1.2.0.msi")), "the older version's outputs stay");
        assertTrue(Files.isRegularFile(out(APP + "-1.3.0.msi")));
        writeText(out(APP + "/notes.txt").toString(), "mine");
        var before = contents(dir.resolve("out"));
        r = pack();
        assertEquals(2, r.code, r.toString());
        assertTrue(r.err.contains(APP + "/notes.txt: not written by strix-kit package"), r.err);
        assertEquals(before, contents(dir.resolve("out")));
    }

    private static Path script(Path folder, String name, String body) throws IOException {
        Path p = folder.resolve(name);
        Files.createDirectories(folder);
        Files.writeString(p, "#!/bin/sh\n" + body);
        p.toFile().setExecutable(true);
        return p;
    }

    private PackageRequest request() {
        return new PackageRequest(dir.resolve("app.ini")).outDir(dir.resolve("out"));
    }

    @Test
    void withoutWixlOrWhenItFailsNothingIsWritten() throws IOException {
        assertEquals(0, pack().code);
        var before = contents(dir.resolve("out"));
        ini(edit(INI, "productVersion", "productVersion = 1.3.0"));
        String[][] wixls = {
            {null, "strix-kit package: no wixl on the path, which makes the MSI: install the package wixl"},
            {"exit 0\n", "strix-kit package: wixl wrote no MSI; nothing was written"},
            {"echo '(wixl:1): GLib-CRITICAL **: x' >&2; : > \"$2\"\n", "strix-kit package: wixl reported a critical error"},
            {"echo 'wix.vala:218: unhandled child Product node UI' >&2; exit 133\n", "wixl: wix.vala:218: unhandled child"},
            {"echo not an msi > \"$2\"\n", "strix-kit package: wixl wrote an MSI that does not read as one"},
        };
        for (String[] w : wixls) {
            Path bin = dir.resolve("bin-" + w[1].length());
            if (w[0] != null)
                script(bin, "wixl", w[0]);
            else
                Files.createDirectories(bin);
            KitFailure f = org.junit.jupiter.api.Assertions.assertThrows(KitFailure.class,
                    () -> Packager.pack(request().searchPath(bin.toString())));
            assertEquals(1, f.exitCode(), String.join("\n", f.lines()));
            assertTrue(String.join("\n", f.lines()).contains(w[1]), String.join("\n", f.lines()));
            assertEquals(before, contents(dir.resolve("out")), w[1]);
        }
    }

    @Test
    void signingSignsTheLauncherAndTheMsiAndChecksTheMsiOnItsOwn() throws IOException, Msi.Unreadable,
            InterruptedException {
        Path keys = dir.resolve("keys");
        Files.createDirectories(keys);
        Process p = new ProcessBuilder("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                keys.resolve("key.pem").toString(), "-out", keys.resolve("cert.pem").toString(), "-days", "2", "-subj",
                "/CN=Harbor Test").redirectErrorStream(true).redirectOutput(ProcessBuilder.Redirect.DISCARD).start();
        assertEquals(0, p.waitFor());
        List<String> sign = List.of("osslsigncode", "sign", "-certs", keys.resolve("cert.pem").toString(), "-key",
                keys.resolve("key.pem").toString(), "-n", "Harbor", "-in", "{in}", "-out", "{out}");
        PackageResult result;
        try {
            result = Packager.pack(request().signCommand(sign));
        } catch (KitFailure f) {
            throw new AssertionError(String.join("\n", f.lines()));
        }
        assertEquals(4, result.written().size());
        assertTrue(Msi.names(out(APP + "-1.2.0.msi")).contains(Msi.SIGNATURE_STREAM));
        byte[] exe = readBytes(out(APP + "/" + APP + ".exe").toString());
        assertTrue(new String(exe, StandardCharsets.ISO_8859_1).contains("Harbor Test"), "the launcher is signed");
        // A command that signs the launcher but only copies the MSI: the MSI's own check refuses it.
        Path copying = script(dir.resolve("signer"), "sign", "for a; do case \"$a\" in *.exe) exec \"$@\";; esac; done\n"
                + "while [ \"$1\" != -in ]; do shift; done; cp \"$2\" \"$4\"\n");
        var before = contents(dir.resolve("out"));
        List<String> half = new java.util.ArrayList<>(sign);
        half.set(0, copying.toString());
        half.add(1, "osslsigncode");
        KitFailure f = org.junit.jupiter.api.Assertions.assertThrows(KitFailure.class,
                () -> Packager.pack(request().signCommand(half)));
        assertEquals(1, f.exitCode());
        assertTrue(String.join("\n", f.lines()).contains("wrote an installer without a signature"), f.lines().toString());
        assertEquals(before, contents(dir.resolve("out")));
    }

    @Test
    void theBuildToolsLibStandsInOnlyWhenTheIniNamesNone() throws IOException, KitFailure {
        Path dep = dir.resolve("deps/dep-1.0.jar");
        Files.createDirectories(dep.getParent());
        Files.writeString(dep, "dep");
        Packager.pack(request().defaultLib(List.of(dep)));
        assertFalse(Files.exists(out(APP + "/lib/dep-1.0.jar")), "the INI's lib wins");
        ini(edit(INI, "lib", null));
        Packager.pack(request().defaultLib(List.of(dep)));
        assertEquals(List.of("dep-1.0.jar"), names(out(APP + "/lib")));
    }

    @Test
    void theBuildToolsPropertiesAreFilledInFirstAndAFailureIsWordedUnderTheKitsHeading() throws IOException, KitFailure {
        java.util.Map<String, String> values = java.util.Map.of("name", APP, "version", "1.2.0");
        IniProperties properties = new IniProperties(values::get, name -> "the test fills in ${name} and ${version}");
        ini(edit(edit(INI, "appName", "appName = ${name}"), "productVersion", "productVersion = ${version}"));
        Packager.pack(request().properties(properties));
        assertTrue(Files.isRegularFile(out(APP + "-1.2.0.msi")), "the app's name and version filled in");
        var before = contents(dir.resolve("out"));
        ini(edit(INI, "companyName", "companyName = ${vendor}"));
        KitFailure f = org.junit.jupiter.api.Assertions.assertThrows(KitFailure.class,
                () -> Packager.pack(request().properties(properties)));
        assertTrue(f.isRefusal(), f.getMessage());
        String nl = System.lineSeparator();
        assertEquals("strix-kit did not package into " + dir.resolve("out") + ":" + nl
                + dir.resolve("app.ini") + ":11: '${vendor}' has no value in this build" + nl
                + dir.resolve("app.ini") + ":11: hint: the test fills in ${name} and ${version}", f.getMessage());
        assertEquals(before, contents(dir.resolve("out")));
    }
}
