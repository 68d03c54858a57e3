package org.strix.kit.imports;

import org.strix.kit.config.Ini;














/** Values written as the kit's INI reader takes them back, by the reader's own rule. */
final class IniText {
    private IniText() {
    }

    /** A value to write that reads back as {@code value}, or null when none can. */
    static String quote(String value, boolean escapes) {
        return Ini.quote(value, escapes, new String[1]);
    }

    /** A value shown in a comment line: on one line, whatever it holds. */
    static String oneLine(String value) {
        return value.replace("\r", "\\r").replace("\n", "\\n");
    }
}
