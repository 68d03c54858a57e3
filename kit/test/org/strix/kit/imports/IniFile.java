package org.strix.kit.imports;

import java.util.Map;

/** The keys of an INI as the kit reads them, and those written commented out. */
final class IniFile {
    private IniFile() {
    }

    static void read(String text, Map<String, String> keys, Map<String, String> commentedOut) {
        String section = "";
        for (String raw : text.split("\n")) {
            String line = raw.strip();
            if (line.startsWith("[") && line.endsWith("]")) {
                section = line.substring(1, line.length() - 1);
                continue;
            }
            boolean commented = line.startsWith("; ") && line.matches("; [A-Za-z0-9]+ = .*");
            if (commented)
                line = line.substring(2);
            else if (line.isEmpty() || line.startsWith(";") || line.startsWith("#"))
                continue;
            int eq = line.indexOf('=');
            if (eq < 0)
                continue;
            String key = section + "." + line.substring(0, eq).strip();
            String value = org.strix.kit.config.Ini.stripQuotes(line.substring(eq + 1).strip());
            if (section.equals("messages") && !commented)
                value = unescape(value);
            (commented ? commentedOut : keys).put(key, value);
        }
    }

    private static String unescape(String v) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < v.length(); i++) {
            char c = v.charAt(i);
            if (c != '\\' || i + 1 == v.length()) {
                out.append(c);
                continue;
            }
            char n = v.charAt(++i);
            out.append(n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n);
        }
        return out.toString();
    }
}
