package org.strix.kit.imports;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;

/**
 * Builds an imported INI with strix-kit build and reads the launcher back
 * with show: the launcher must hold exactly what the import wrote.
 */
final class KitCheck {
    /** Keys the kit derives or keeps outside the string table. */
    private static final Set<String> DERIVED = Set.of("launcher.splashWidth",
            "launcher.splashHeight");
    private static final Set<String> NOT_SHOWN = Set.of("launcher.jar", "launcher.console",
            "splash.bitmap", "splash.icon");

    private KitCheck() {
    }

    static Path kit() {
        String root = System.getProperty("strix.root");
        Path dir = root != null ? Paths.get(root) : Paths.get("").toAbsolutePath();
        for (Path d = dir; d != null; d = d.getParent())
            if (Files.isRegularFile(d.resolve("dist/strix-kit")))
                return d.resolve("dist/strix-kit");
        fail("no dist/strix-kit: run make first");
        return null;
    }

    static Result kit(Path cwd, String... args) throws IOException, InterruptedException {
        String[] command = new String[args.length + 1];
        command[0] = kit().toString();
        System.arraycopy(args, 0, command, 1, args.length);
        Process p = new ProcessBuilder(command).directory(cwd.toFile())
                .redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null")))
                .start();
        byte[] out = p.getInputStream().readAllBytes();
        byte[] err = p.getErrorStream().readAllBytes();
        return new Result(p.waitFor(), new String(out, StandardCharsets.UTF_8),
                new String(err, StandardCharsets.UTF_8));
    }

    static final class Result {
        final int code;
        final String out;
        final String err;

        Result(int code, String out, String err) {
            this.code = code;
            this.out = out;
            this.err = err;
        }
    }

    /**
     * Builds the INI and returns what show reads back; fails when the build
     * refuses or the launcher holds anything the INI did not say.
     */
    static Map<String, String> buildAndShow(Path ini, Workspace.Imported imported,
            String mainClassFromJar) throws IOException, InterruptedException {
        Path exe = ini.resolveSibling(ini.getFileName() + ".exe");
        Result built = kit(ini.getParent(), "build", ini.toString(), "-o", exe.toString());
        if (built.code != 0)
            fail("strix-kit build refused the import:\n" + built.err + "\n" + imported.ini);
        Result shown = kit(ini.getParent(), "show", exe.toString());
        assertEquals(0, shown.code, shown.err);
        Map<String, String> launcher = new LinkedHashMap<>();
        IniFile.read(shown.out, launcher, new LinkedHashMap<>());
        Map<String, String> expected = new LinkedHashMap<>(imported.keys);
        expected.keySet().removeAll(NOT_SHOWN);
        // show names the console build, and says the gui build in a comment.
        if ("1".equals(imported.keys.get("launcher.console")))
            expected.put("launcher.console", "1");
        if (mainClassFromJar != null)
            expected.put("launcher.mainClass", mainClassFromJar);
        Set<String> missing = new TreeSet<>();
        for (Map.Entry<String, String> e : expected.entrySet())
            if (!e.getValue().equals(launcher.get(e.getKey())))
                missing.add(e.getKey() + " = " + e.getValue() + " (the launcher: "
                        + launcher.get(e.getKey()) + ")");
        for (String key : launcher.keySet())
            if (!expected.containsKey(key) && !DERIVED.contains(key))
                missing.add("the launcher holds " + key + " = " + launcher.get(key));
        if (!missing.isEmpty())
            fail("the launcher differs from the import: " + missing + "\n" + imported.ini);
        return launcher;
    }
}
