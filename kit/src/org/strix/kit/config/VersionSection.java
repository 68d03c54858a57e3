package org.strix.kit.config;

import org.strix.kit.io.Le;
import java.util.ArrayList;
import java.util.List;

/** The [version] section: the texts Explorer shows, the dotted product version and the language. */
final class VersionSection {
    /** productVersion also gives FileVersion and the numbers of the fixed part. */
    static final String[][] KEYS = {{"productName", "ProductName"},
        {"productVersion", "ProductVersion"}, {"companyName", "CompanyName"},
        {"legalCopyright", "LegalCopyright"}, {"fileDescription", "FileDescription"},
        {"trademarks", "LegalTrademarks"}};

    private VersionSection() {
    }

    /** A Windows language id in four hexadecimal digits, such as 0409; 0000 is neutral. */
    private static void readLanguage(Ini.Entry e, Config config, List<Problem> problems) {
        int language = 0;
        boolean ok = e.value.length() == 4;
        for (int i = 0; i < e.value.length(); i++) {
            int digit = Le.hexDigit(e.value.charAt(i));
            ok = ok && digit >= 0;
            language = language * 16 + Math.max(digit, 0);
        }
        if (!ok) {
            problems.add(new Problem(e.line, "language = " + e.value
                    + ": expected a language id of four hexadecimal digits, such as 0409"));
            return;
        }
        config.version.language = language & 0xFFFF;
    }

    /** One to four dotted numbers 0..65535; null otherwise. */
    static int[] parseDottedVersion(String s) {
        int[] parts = new int[4];
        int start = 0;
        for (int i = 0; i < 4; i++) {
            int dot = s.indexOf('.', start);
            String piece = s.substring(start, dot < 0 ? s.length() : dot);
            if (piece.isEmpty() || piece.charAt(0) == '-' || piece.charAt(0) == '+')
                return null;
            Long v = Rules.parseInteger(piece, 0, 65535);
            if (v == null)
                return null;
            parts[i] = (int) (long) v;
            if (dot < 0)
                return parts;
            start = dot + 1;
        }
        return null;
    }

    static void read(Ini.Section section, Config config, List<Problem> problems) {
        config.hasVersion = true;
        List<String> keys = new ArrayList<>();
        for (String[] k : KEYS)
            keys.add(k[0]);
        keys.add("language");
        for (Ini.Entry e : section.entries) {
            String[] key = null;
            for (String[] k : KEYS)
                if (e.key.equals(k[0]))
                    key = k;
            if (e.key.equals("language")) {
                readLanguage(e, config, problems);
                continue;
            }
            if (key == null) {
                problems.add(new Problem(e.line, "unknown key '" + e.key + "' in [version] (productName, "
                        + "productVersion, companyName, legalCopyright, fileDescription, trademarks, language)",
                        Suggest.hint(e.key, keys)));
                continue;
            }
            // The line of every key written, refused or not, so that no later check calls it missing.
            config.versionLines.put(e.key, e.line);
            // Version texts are stored in UTF-16 and read as such.
            if (e.value.length() > Config.MAX_TEXT_UNITS) {
                problems.add(new Problem(e.line, e.key + ": " + e.value.length() + " characters, at most "
                        + Config.MAX_TEXT_UNITS + " allowed"));
                continue;
            }
            if (e.key.equals("productVersion")) {
                int[] parts = parseDottedVersion(e.value);
                if (parts == null) {
                    problems.add(new Problem(e.line, "productVersion = " + e.value
                            + ": expected one to four dotted numbers 0..65535, such as 2.1.0"));
                    continue;
                }
                System.arraycopy(parts, 0, config.version.parts, 0, 4);
                config.version.strings.put("FileVersion", e.value);
            }
            config.version.strings.put(key[1], e.value);
        }
    }
}
