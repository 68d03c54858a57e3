package org.strix.kit.imports;

import org.strix.kit.KitFixture;
import org.strix.kit.KitFixture.CliResult;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.fail;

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

    /**
     * Builds the INI and returns what show reads back; fails when the build
     * refuses or the launcher holds anything the INI did not say.
     * mainClassFromJar: the class the build takes from the jar's manifest.
     */
    static Map<String, String> buildAndShow(Path ini, Workspace.Imported imported,
            String mainClassFromJar) {
        Path exe = ini.resolveSibling(ini.getFileName() + ".exe");
        CliResult built = KitFixture.runCli("build", ini.toString(), "-o", exe.toString());
        if (built.code != 0)
            fail("strix-kit build refused the import:\n" + built.err + "\n" + imported.ini);
        CliResult shown = KitFixture.runCli("show", exe.toString());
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
