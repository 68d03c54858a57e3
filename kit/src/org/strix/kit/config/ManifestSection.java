package org.strix.kit.config;

import java.util.Arrays;
import java.util.List;

/** The [manifest] section: UTF-8, DPI awareness, the execution level and the systems supported. */
final class ManifestSection {
    private static final List<String> KEYS = Arrays.asList("utf8", "dpiAware", "executionLevel", "supportedOS");

    private ManifestSection() {
    }

    private static int wordIndex(String value, String[] words) {
        for (int i = 0; i < words.length; i++)
            if (value.equals(words[i]))
                return i;
        return -1;
    }

    /** supportedOS: names separated by commas and/or blanks; null, or bad[0] says what is wrong. */
    private static boolean parseSystems(String value, Manifest m, String[] bad) {
        m.systems = 0;
        int at = 0;
        while (at < value.length()) {
            int end = at;
            while (end < value.length() && value.charAt(end) != ',' && value.charAt(end) != ' ')
                end++;
            String word = value.substring(at, end);
            at = end == value.length() ? value.length() : end + 1;
            if (word.isEmpty())
                continue;
            int found = wordIndex(word, Manifest.SYSTEM_WORDS);
            if (found < 0 || (m.systems & (1 << found)) != 0) {
                bad[0] = found >= 0 ? word + " is named twice" : "unknown system '" + word + "'";
                return false;
            }
            m.systems |= 1 << found;
        }
        return true;
    }

    static void read(Ini.Section section, Config config, List<Problem> problems) {
        config.hasManifest = true;
        Manifest m = config.manifest;
        for (Ini.Entry e : section.entries) {
            int index;
            String[] bad = {""};
            if (e.key.equals("utf8")) {
                if (!e.value.equals("0") && !e.value.equals("1"))
                    problems.add(new Problem(e.line, "utf8 = " + e.value + ": expected 0 or 1"));
                m.utf8 = e.value.equals("1");
            } else if (e.key.equals("dpiAware")) {
                if ((index = wordIndex(e.value, Manifest.DPI_WORDS)) < 0)
                    problems.add(new Problem(e.line, "dpiAware = " + e.value + ": expected none, system or permonitorv2"));
                else
                    m.dpi = index;
            } else if (e.key.equals("executionLevel")) {
                if ((index = wordIndex(e.value, Manifest.LEVEL_WORDS)) < 0)
                    problems.add(new Problem(e.line, "executionLevel = " + e.value
                            + ": expected none, asInvoker, highestAvailable or requireAdministrator"));
                else
                    m.level = index;
            } else if (e.key.equals("supportedOS")) {
                if (!parseSystems(e.value, m, bad))
                    problems.add(new Problem(e.line, "supportedOS = " + e.value + ": " + bad[0]
                            + " (win7, win8, win81, win10)"));
            } else {
                problems.add(new Problem(e.line, "unknown key '" + e.key + "' in [manifest] (utf8, "
                        + "dpiAware, executionLevel, supportedOS)", Suggest.hint(e.key, KEYS)));
            }
        }
    }
}
