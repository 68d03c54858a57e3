package org.strix.kit.ship;

import org.strix.kit.KitFixture;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;

/**
 * A small application to package: an INI with [package], two jars, a README and a runtime
 * whose programs are PE files (copies of the base launcher, so x86).
 */
abstract class PackageFixture extends KitFixture {
    static final String APP = "Harbor Ledger";
    static final String INI = "[launcher]\n"
            + "appName = Harbor Ledger\n"
            + "mainClass = org.example.Main\n"
            + "supportUrl = https://harbor.example/support\n"
            + "\n"
            + "[splash]\n"
            + "\n"
            + "[version]\n"
            + "productName = Harbor Ledger\n"
            + "productVersion = 1.2.0\n"
            + "companyName = Harbor Co\n"
            + "\n"
            + "[package]\n"
            + "lib = libs/*.jar\n"
            + "files = README.txt\n"
            + "runtime = rt\n"
            + "fileTypes = .hlg, .hlgx\n"
            + "fileTypeDescription = Harbor Ledger document\n";

    @BeforeEach
    void makeProject() throws IOException {
        Files.createDirectories(dir.resolve("libs"));
        Files.createDirectories(dir.resolve("rt/bin"));
        Files.createDirectories(dir.resolve("rt/lib/empty"));
        writeBytes(path("rt/bin/java.exe"), baseLauncher());
        writeBytes(path("rt/bin/javaw.exe"), baseLauncher());
        writeText(path("rt/lib/modules"), "modules");
        writeText(path("libs/harbor-ledger.jar"), "jar one");
        writeText(path("libs/common.jar"), "jar two");
        writeText(path("README.txt"), "Read me.\n");
        ini(INI);
    }

    void ini(String text) {
        writeText(path("app.ini"), text);
    }

    /** The INI with one line replaced (matched by its start), or removed when with is null. */
    static String edit(String ini, String start, String with) {
        StringBuilder out = new StringBuilder();
        boolean found = false;
        for (String line : ini.split("\n", -1)) {
            if (!found && line.startsWith(start)) {
                found = true;
                if (with != null)
                    out.append(with).append('\n');
                continue;
            }
            out.append(line).append('\n');
        }
        if (!found)
            throw new IllegalArgumentException("no line " + start);
        return out.substring(0, out.length() - 1);
    }

    CliResult pack(String... extra) {
        List<String> args = new ArrayList<>(List.of("package", path("app.ini"), "-o", path("out")));
        args.addAll(List.of(extra));
        return runCli(args);
    }

    /** Every file and folder under root, by relative path ("/" ends a folder), with a file's bytes. */
    static TreeMap<String, String> contents(Path root) {
        TreeMap<String, String> all = new TreeMap<>();
        if (!Files.exists(root))
            return all;
        try (Stream<Path> walk = Files.walk(root)) {
            for (Path p : (Iterable<Path>) walk::iterator) {
                if (p.equals(root))
                    continue;
                String rel = root.relativize(p).toString();
                all.put(Files.isDirectory(p) ? rel + "/" : rel, Files.isDirectory(p) ? "" : digest(Files.readAllBytes(p)));
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return all;
    }

    static String digest(byte[] data) {
        try {
            byte[] d = java.security.MessageDigest.getInstance("SHA-256").digest(data);
            return new java.math.BigInteger(1, d).toString(16);
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }
}
