package org.strix.kit;

import org.strix.kit.config.ConfigTable;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * Seeded random configurations, drawn from the table of items and messages with texts that
 * need quotes, escapes and more than ASCII: whatever the kit builds, show gives back as an INI
 * that builds the same launcher again; whatever it refuses, it refuses with the INI's lines.
 */
class IniRoundTripPropertyTest extends KitFixture {
    static final int ROUNDS = 120;
    static final String[] PIECES = {"a", "Z", "0", " ", "  ", "\"", "\\", "\\\\", "\\n", "\\t", "%EXEDIR%", "=", ";", "#",
        "\u00e9", "\u20ac", "\u6e2f", "x y", "-Dk=v", "'"};

    static String text(Random rnd, int most) {
        StringBuilder s = new StringBuilder();
        for (int n = rnd.nextInt(most); n > 0; n--)
            s.append(PIECES[rnd.nextInt(PIECES.length)]);
        return s.toString();
    }

    static String value(Random rnd, ConfigTable.Item row) {
        switch (row.kind) {
        case FLAG:
            return String.valueOf(rnd.nextInt(5) - 1);
        case NUMBER:
            return String.valueOf(rnd.nextInt(2000) - 100);
        case COLOUR:
            return rnd.nextInt(256) + "," + rnd.nextInt(256) + "," + rnd.nextInt(256);
        case FACE:
            return rnd.nextBoolean() ? "Tahoma" : "Courier New";
        case VERSION:
            return rnd.nextBoolean() ? "1." + rnd.nextInt(9) : "1.4.1_0" + rnd.nextInt(9);
        case URL:
            return "https://example.com/" + rnd.nextInt(100);
        case LIST:
            return row.key.equals("classpath") ? "D1.\\lib;S0.\\more;" : "EJAVA_HOME;V;S;";
        case PATH:
            return "logs\\" + text(rnd, 3).replace("\\", "").replace("\"", "") + "out.log";
        default:
            return text(rnd, 12);
        }
    }

    @Test
    void whatIsBuiltIsShownAsAnIniThatBuildsItAgain() throws IOException {
        int built = 0;
        for (int seed = 0; seed < ROUNDS; seed++) {
            Random rnd = new Random(seed);
            StringBuilder ini = new StringBuilder("[launcher]\nmainClass = org.example.Main\n");
            for (ConfigTable.Item row : ConfigTable.ITEMS) {
                if (row.key == null || row.key.isEmpty() || row.key.equals("mainClass") || row.key.startsWith("splash")
                        || rnd.nextInt(3) != 0)
                    continue;
                ini.append(row.key).append(" = ").append(value(rnd, row)).append('\n');
            }
            ini.append("[messages]\n");
            for (ConfigTable.Message row : ConfigTable.MESSAGES)
                if (rnd.nextInt(4) == 0)
                    ini.append(row.key).append(" = ").append(text(rnd, 10)).append('\n');
            if (rnd.nextBoolean())
                ini.append("[version]\nproductName = ").append(text(rnd, 6)).append("\nproductVersion = 1.2.")
                        .append(rnd.nextInt(99)).append('\n');
            ini.append("[splash]\n");
            if (rnd.nextBoolean())
                ini.append("[manifest]\nutf8 = 1\n");
            writeText(path("r.ini"), ini.toString());
            CliResult r = runCli("build", path("r.ini"), "-o", path("r.exe"), "--base", base());
            String label = "seed " + seed + "\n" + ini + r;
            if (r.code != 0) {
                assertEquals(2, r.code, label);
                for (String line : r.err.split("\n"))
                    assertTrue(line.startsWith(path("r.ini")), label);
                continue;
            }
            built++;
            CliResult shown = runCli("show", path("r.exe"));
            assertEquals(0, shown.code, label + shown);
            writeText(path("again.ini"), shown.out);
            Files.createDirectories(dir.resolve("again"));
            CliResult again = runCli("build", path("again.ini"), "-o", path("again/r.exe"), "--base", path("r.exe"));
            assertEquals(0, again.code, label + "\nshown:\n" + shown.out + again);
            assertArrayEquals(readBytes(path("r.exe")), readBytes(path("again/r.exe")), label + "\nshown:\n" + shown.out);
            Files.delete(dir.resolve("r.exe"));
        }
        assertTrue(built > ROUNDS / 8, "built " + built);
    }
}
