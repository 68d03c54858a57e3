package org.strix.kit.imports;

import org.strix.kit.cli.Main;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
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

    /** The kit's command line, in this process. */
    static Result kit(String... args) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        int code;
        try (PrintStream o = new PrintStream(out, true, StandardCharsets.UTF_8);
                PrintStream e = new PrintStream(err, true, StandardCharsets.UTF_8)) {
            code = Main.run(args, o, e);
        }
        return new Result(code, out.toString(StandardCharsets.UTF_8),
                err.toString(StandardCharsets.UTF_8));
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
     * mainClassFromJar: the class the build takes from the jar's manifest.
     */
    static Map<String, String> buildAndShow(Path ini, Workspace.Imported imported,
            String mainClassFromJar) {
        Path exe = ini.resolveSibling(ini.getFileName() + ".exe");
        Result built = kit("build", ini.toString(), "-o", exe.toString());
        if (built.code != 0)
            fail("strix-kit build refused the import:\n" + built.err + "\n" + imported.ini);
        Result shown = kit("show", exe.toString());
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
            fail("the launcher differs from the import: " + missing + "\n" + imported.ini
                    + "\nshow:\n" + shown.out);
        return launcher;
    }
}
