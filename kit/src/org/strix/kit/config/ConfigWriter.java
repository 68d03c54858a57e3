package org.strix.kit.config;

import org.strix.kit.io.Utf;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Map;

/** The INI that reads back into the same items, messages and version information. */
public final class ConfigWriter {
    private ConfigWriter() {
    }

    /** As a text prints: an unpaired surrogate becomes U+FFFD. */
    private static String printable(String text) {
        return new String(Utf.encode(text), StandardCharsets.UTF_8);
    }

    /** key = value, or a comment saying why the value cannot be written. */
    private static String line(String key, String value, boolean escapes, List<String> unwritable) {
        String[] why = {""};
        String quoted = Ini.quote(printable(value), escapes, why);
        if (quoted != null)
            return key + " = " + quoted + "\n";
        unwritable.add(key + " " + why[0]);
        return "# " + key + " " + why[0] + ", which an INI value cannot\n";
    }

    /** Keys whose value holds a line break become comments and are listed in unwritable. */
    public static String ini(Map<Integer, String> texts, VersionInfo version, String splashNote,
            List<String> unwritable) {
        unwritable.clear();
        StringBuilder out = new StringBuilder("[launcher]\n");
        for (ConfigTable.Item row : ConfigTable.ITEMS) {
            String value = texts.get(row.id);
            if (value != null)
                out.append(line(row.key, value, false, unwritable));
            else if (row.id == ConfigTable.ITEM_MAIN_CLASS)
                out.append(row.key).append(" =\n"); // none, on purpose
        }
        if (!splashNote.isEmpty())
            out.append("\n[splash]\n").append(splashNote);
        StringBuilder messages = new StringBuilder();
        for (ConfigTable.Message m : ConfigTable.MESSAGES) {
            String text = texts.getOrDefault(m.id, "");
            if (!text.equals(m.defaultText))
                messages.append(line(m.key, text, true, unwritable));
        }
        if (messages.length() > 0)
            out.append("\n[messages]\n").append(messages);
        if (version != null) {
            out.append("\n[version]\n");
            for (String[] k : VersionSection.KEYS) {
                String value = version.strings.get(k[1]);
                if (value != null)
                    out.append(line(k[0], value, false, unwritable));
            }
            if (version.language != 0)
                out.append(String.format("language = %04x\n", version.language));
        }
        return out.toString();
    }
}
