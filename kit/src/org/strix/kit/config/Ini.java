package org.strix.kit.config;

import org.strix.kit.io.Utf;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The kit's INI reader: [section] lines, key = value lines, comments that start a line with ';'
 * or '#'. Values are trimmed. A value wrapped in double quotes loses them when nothing else
 * inside is a quote, so it keeps its blanks; one that begins and ends with two quotes loses one
 * pair; any other value is kept exactly as written. Backslashes are taken as they are; only
 * texts that may hold line breaks (messages) go through {@link #unescape}.
 */
public final class Ini {
    /** Far more than any launcher's INI: the launcher holds a few dozen texts of 2 KiB. */
    public static final int MAX_BYTES = 1 << 20;

    private Ini() {
    }

    /** The refusal of an INI over {@link #MAX_BYTES}, as a problem of the whole file. */
    public static Problem tooLarge() {
        return new Problem(0, "more than " + (MAX_BYTES >> 20) + " MiB, which no launcher's INI is");
    }

    static final class Entry {
        final String key;
        final String value;
        final int line;

        Entry(String key, String value, int line) {
            this.key = key;
            this.value = value;
            this.line = line;
        }
    }

    public static final class Section {
        final String name;
        final int line;
        final List<Entry> entries = new ArrayList<>();
        /** The line of each key's first entry. */
        private final Map<String, Integer> firstLines = new HashMap<>();

        public Section(String name, int line) {
            this.name = name;
            this.line = line;
        }
    }

    private static boolean isBlank(char c) {
        return c == ' ' || c == '\t';
    }

    static String trim(String s) {
        int b = 0, e = s.length();
        while (b < e && isBlank(s.charAt(b)))
            b++;
        while (e > b && isBlank(s.charAt(e - 1)))
            e--;
        return s.substring(b, e);
    }

    /** The unescaped text, or null with bad[0] naming the escape. */
    static String unescape(String s, String[] bad) {
        final String from = "nrt\\", to = "\n\r\t\\";
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c != '\\') {
                out.append(c);
                continue;
            }
            int known = i + 1 < s.length() ? from.indexOf(s.charAt(i + 1)) : -1;
            if (known < 0) {
                bad[0] = i + 1 < s.length() ? s.substring(i, i + 2) : "a backslash at the end";
                return null;
            }
            out.append(to.charAt(known));
            i++;
        }
        return out.toString();
    }

    private static boolean wrapped(String v) {
        return v.length() >= 2 && v.charAt(0) == '"' && v.charAt(v.length() - 1) == '"';
    }

    public static String stripQuotes(String value) {
        if (!wrapped(value))
            return value;
        String inner = value.substring(1, value.length() - 1);
        if (inner.indexOf('"') < 0 || wrapped(inner))
            return inner;
        return value;
    }

    private static boolean startsWith(byte[] text, int... bytes) {
        if (text.length < bytes.length)
            return false;
        for (int i = 0; i < bytes.length; i++)
            if ((text[i] & 0xFF) != bytes[i])
                return false;
        return true;
    }

    /**
     * Names an encoding other than UTF-8: "UTF-16" (a byte-order mark or zero bytes), "Latin-1
     * or Windows-1252" (bytes UTF-8 cannot hold; line[0] is the first such line), or null.
     */
    public static String foreignEncoding(byte[] text, int[] line) {
        line[0] = 0;
        long zeros = 0;
        for (byte c : text)
            zeros += c == 0 ? 1 : 0;
        if (startsWith(text, 0xFF, 0xFE) || startsWith(text, 0xFE, 0xFF)
                || (zeros > 0 && zeros * 3 >= text.length))
            return "UTF-16";
        int start = startsWith(text, 0xEF, 0xBB, 0xBF) ? 3 : 0;
        int number = 0;
        while (start < text.length) {
            int end = start;
            while (end < text.length && text[end] != '\n')
                end++;
            number++;
            if (Utf.decode(text, start, end) == null) {
                line[0] = number;
                return "Latin-1 or Windows-1252";
            }
            start = end + 1;
        }
        return null;
    }

    /** Whether the lines end in a carriage return alone: CRs and not one line feed. */
    public static boolean hasOnlyCarriageReturns(String text) {
        int cr = text.indexOf('\r');
        return cr >= 0 && cr < text.length() - 1 && text.indexOf('\n') < 0;
    }

    private static boolean validName(String name) {
        if (name.isEmpty())
            return false;
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            boolean ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '-' || c == '.';
            if (!ok)
                return false;
        }
        return true;
    }

    /** Reads text; every malformed line adds a problem, the lines that are fine are still read. */
    public static List<Section> parse(String text, List<Problem> problems) {
        List<Section> doc = new ArrayList<>();
        Map<String, Integer> firstSections = new HashMap<>();
        int pos = text.startsWith("\uFEFF") ? 1 : 0;
        int line = 0;
        Section current = null;
        while (pos < text.length()) {
            int end = text.indexOf('\n', pos);
            if (end < 0)
                end = text.length();
            String raw = text.substring(pos, end);
            pos = end + 1;
            line++;
            if (!raw.isEmpty() && raw.charAt(raw.length() - 1) == '\r')
                raw = raw.substring(0, raw.length() - 1);
            if (raw.indexOf('\0') >= 0) {
                problems.add(new Problem(line, "a zero byte in the line"));
                continue;
            }
            if (raw.indexOf('\r') >= 0) {
                problems.add(new Problem(line, "a carriage return inside the line"));
                continue;
            }
            String s = trim(raw);
            if (s.isEmpty() || s.charAt(0) == ';' || s.charAt(0) == '#')
                continue;
            if (s.charAt(0) == '[')
                current = sectionLine(s, line, doc, firstSections, problems);
            else
                keyLine(s, line, current, problems);
        }
        return doc;
    }

    /** A [section] line: the section it opens, or null when it is malformed (a problem then). */
    private static Section sectionLine(String s, int line, List<Section> doc, Map<String, Integer> firstSections,
            List<Problem> problems) {
        if (s.charAt(s.length() - 1) != ']') {
            problems.add(new Problem(line, "a section line must end with ']'"));
            return null;
        }
        String name = s.length() >= 2 ? trim(s.substring(1, s.length() - 1)) : "";
        if (!validName(name)) {
            problems.add(new Problem(line, "malformed section name '" + name + "'"));
            return null;
        }
        Integer first = firstSections.putIfAbsent(name, line);
        if (first != null)
            problems.add(new Problem(line, "section [" + name + "] again (first at line " + first + ")"));
        Section section = new Section(name, line);
        doc.add(section);
        return section;
    }

    /** A key = value line, into the current section (null: none, or a malformed one). */
    private static void keyLine(String s, int line, Section current, List<Problem> problems) {
        int eq = s.indexOf('=');
        if (eq < 0) {
            problems.add(new Problem(line, "expected 'key = value', '[section]' or a comment"));
            return;
        }
        String key = trim(s.substring(0, eq));
        String value = trim(s.substring(eq + 1));
        if (!validName(key)) {
            problems.add(new Problem(line, "malformed key '" + key + "'"));
            return;
        }
        if (current == null) {
            problems.add(new Problem(line, "key '" + key + "' outside a section"));
            return;
        }
        Integer first = current.firstLines.putIfAbsent(key, line);
        if (first != null) {
            problems.add(new Problem(line, "key '" + key + "' again (first at line " + first + ")"));
            return;
        }
        current.entries.add(new Entry(key, stripQuotes(value), line));
    }

    /** The text with each character that unescape reads back written as its escape. */
    static String escape(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\\':
                out.append("\\\\");
                break;
            default:
                out.append(c);
            }
        }
        return out.toString();
    }

    /**
     * The value as it has to be written so that parse (and unescape when escapes is set) reads
     * it back; null, with why[0], when no writing can.
     */
    public static String quote(String value, boolean escapes, String[] why) {
        if (!escapes && (value.indexOf('\n') >= 0 || value.indexOf('\r') >= 0)) {
            why[0] = "holds a line break";
            return null;
        }
        String o = escapes ? escape(value) : value;
        boolean blankEnds = !o.isEmpty() && (isBlank(o.charAt(0)) || isBlank(o.charAt(o.length() - 1)));
        if (!blankEnds && stripQuotes(o).equals(o))
            return o;
        String quoted = "\"" + o + "\"";
        if (!stripQuotes(quoted).equals(o)) {
            why[0] = "has blanks at its ends and holds a quote";
            return null;
        }
        return quoted;
    }
}
