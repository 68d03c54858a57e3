package org.strix.kit.imports;

/**
 * Values as the kit's INI reader takes them back: values are trimmed, a
 * value wrapped in quotes loses them when nothing else inside is a quote or
 * when it is wrapped twice, and [messages] spells line breaks, tabs and
 * backslashes as escapes.
 */
final class IniText {
    private IniText() {
    }

    /** A value to write that reads back as {@code value}, or null when none can. */
    static String quote(String value, boolean escapes) {
        StringBuilder out = new StringBuilder();
        for (char c : value.toCharArray()) {
            if (!escapes) {
                if (c == '\n' || c == '\r')
                    return null;
                out.append(c);
            } else if (c == '\n') {
                out.append("\\n");
            } else if (c == '\r') {
                out.append("\\r");
            } else if (c == '\t') {
                out.append("\\t");
            } else if (c == '\\') {
                out.append("\\\\");
            } else {
                out.append(c);
            }
        }
        String plain = out.toString();
        boolean blankEnds = !plain.isEmpty() && (isBlank(plain.charAt(0))
                || isBlank(plain.charAt(plain.length() - 1)));
        if (!blankEnds && stripQuotes(plain).equals(plain))
            return plain;
        String quoted = "\"" + plain + "\"";
        return stripQuotes(quoted).equals(plain) ? quoted : null;
    }

    /** What the reader makes of a written value. */
    static String stripQuotes(String value) {
        if (!wrapped(value))
            return value;
        String inner = value.substring(1, value.length() - 1);
        if (inner.indexOf('"') < 0 || wrapped(inner))
            return inner;
        return value;
    }

    private static boolean wrapped(String v) {
        return v.length() >= 2 && v.charAt(0) == '"' && v.charAt(v.length() - 1) == '"';
    }

    private static boolean isBlank(char c) {
        return c == ' ' || c == '\t';
    }

    /** A value shown in a comment line: on one line, whatever it holds. */
    static String oneLine(String value) {
        return value.replace("\r", "\\r").replace("\n", "\\n");
    }
}
