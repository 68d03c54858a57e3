package org.strix.kit;

import org.strix.kit.config.Config;
import org.strix.kit.config.ConfigReader;
import org.strix.kit.config.ConfigTable;
import org.strix.kit.config.Problem;
import java.io.File;
import java.io.IOException;
import java.util.List;
import java.util.jar.Attributes;
import java.util.jar.JarFile;
import java.util.jar.Manifest;

/**
 * An INI that leaves the mainClass key out takes the Main-Class of the jar it wraps, as
 * java -jar would; mainClass written empty still means none, on purpose.
 */
final class JarMainClass {
    private JarMainClass() {
    }

    /** Puts the jar's Main-Class into the texts, or the problem of a launcher with no class. */
    static void settle(Config config, boolean jarRead, List<Problem> problems) {
        if (config.writtenItems.containsKey(ConfigTable.ITEM_MAIN_CLASS))
            return;
        if (config.jarPath.isEmpty()) {
            problems.add(ConfigReader.noMainClass(config, ""));
            return;
        }
        // A jar that cannot be read is reported already; what it names is not known, so the
        // refusal stays as it was before the jar could give a class.
        if (!jarRead) {
            problems.add(ConfigReader.noMainClass(config, ""));
            return;
        }
        String[] why = {""};
        String main = read(new File(config.jarPath), why);
        if (main == null) {
            problems.add(ConfigReader.noMainClass(config, "the jar " + config.jarPath + " " + why[0]));
            return;
        }
        if (main.length() > Config.MAX_TEXT_UNITS) {
            problems.add(new Problem(config.jarLine, "the Main-Class of " + config.jarPath + " is "
                    + main.length() + " characters long, more than the " + Config.MAX_TEXT_UNITS
                    + " the launcher holds", "name the class with mainClass = in [launcher]"));
            return;
        }
        config.texts.put(ConfigTable.ITEM_MAIN_CLASS, main);
        config.itemLines.put(ConfigTable.ITEM_MAIN_CLASS, config.jarLine);
    }

    /** The manifest's Main-Class, or null with why[0] saying what the jar lacks. */
    static String read(File jar, String[] why) {
        try (JarFile file = new JarFile(jar, false)) {
            Manifest manifest = file.getManifest();
            String main = manifest == null ? null
                    : manifest.getMainAttributes().getValue(Attributes.Name.MAIN_CLASS);
            if (main != null && !main.isBlank())
                return main.strip();
            why[0] = manifest == null ? "has no manifest (META-INF/MANIFEST.MF)"
                    : "has a manifest (META-INF/MANIFEST.MF) that names no Main-Class";
        } catch (IOException | SecurityException | IllegalArgumentException e) {
            why[0] = "has a manifest that cannot be read (" + e.getClass().getSimpleName()
                    + (e.getMessage() == null ? "" : ": " + e.getMessage().replace('\n', ' ')) + ")";
        }
        return null;
    }
}
