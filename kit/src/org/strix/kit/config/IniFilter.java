package org.strix.kit.config;

import org.strix.kit.io.FileIo;
import org.strix.kit.io.Refusal;
import org.strix.kit.io.Utf;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.function.Function;

/**
 * Fills in {@code ${name}} in the values of a kit INI, for the build tools that know the
 * project's properties. Every line keeps its place, so the kit's {@code FILE:LINE:} messages
 * about the filtered text still point at the INI as written. Section lines, comments and keys
 * are left alone: only what follows the first {@code =} of a line is a value. The text put in
 * is not searched again. In {@code [messages]}, where a backslash starts an escape, the text put
 * in is escaped, so that it reads back as it was.
 */
public final class IniFilter {
    private static final String OPEN = "${";
    private static final char CLOSE = '}';
    private static final String PROJECT = "project.";
    private static final String BYTE_ORDER_MARK = "\uFEFF";
    /** The section whose values the kit unescapes. */
    private static final String ESCAPED_SECTION = "messages";

    /** The filtered text, or the problems when there are any. */
    public static final class Outcome {
        private final String text;
        private final List<Problem> problems;

        Outcome(String text, List<Problem> problems) {
            this.text = text;
            this.problems = Collections.unmodifiableList(problems);
        }

        public String text() {
            return text;
        }

        /** Each line that cannot be filled in, numbered from 1 as the kit numbers it. */
        public List<Problem> problems() {
            return problems;
        }

        /** The problems as the kit words its own: {@code FILE:LINE: what}. */
        public List<String> problemLines(String file) {
            List<String> lines = new ArrayList<>();
            for (Problem p : problems)
                lines.add(file + ":" + p.line + ": " + p.text);
            return lines;
        }
    }

    private IniFilter() {
    }

    /**
     * The INI's text to fill in, or null when the kit is to read the file itself, which says
     * why in its own words: it cannot be read, it is over {@link Ini#MAX_BYTES} (and is not
     * read further), it is not UTF-8, its lines end in a bare carriage return, or it names no
     * property at all.
     */
    public static String textToFill(Path ini) {
        byte[] bytes;
        try {
            bytes = FileIo.readAtMost(ini, Ini.MAX_BYTES);
        } catch (Refusal r) {
            return null;
        }
        if (bytes.length > Ini.MAX_BYTES)
            return null;
        String text = Utf.decode(bytes);
        if (text == null || !mentionsProperties(text) || hasBareCarriageReturn(text))
            return null;
        return text;
    }

    /** Whether the text needs filling in at all. */
    public static boolean mentionsProperties(String text) {
        return text.contains(OPEN);
    }

    /**
     * Whether a carriage return stands anywhere but before a line feed: the kit refuses such
     * line ends, and the lines would be numbered apart.
     */
    public static boolean hasBareCarriageReturn(String text) {
        for (int i = text.indexOf('\r'); i >= 0; i = text.indexOf('\r', i + 1))
            if (i + 1 == text.length() || text.charAt(i + 1) != '\n')
                return true;
        return false;
    }

    /**
     * Filled in from a Maven project: the hint for a property without a value names the POM and -D.
     * @param lookup the value of a property, or null when it is not defined
     */
    public static Outcome filter(String text, Function<String, String> lookup) {
        return filter(text, lookup, IniFilter::mavenHint);
    }

    /** What to do about a property without a value, in Maven's words: the POM or -D. */
    public static String mavenHint(String name) {
        return (name.startsWith(PROJECT) ? "set it in the POM" : "define it under <properties> in the POM")
                + " or pass -D" + name + "=VALUE";
    }

    /**
     * @param lookup the value of a property, or null when it is not defined
     * @param hint what to do about a property without a value, in the words of the tool that fills in
     */
    public static Outcome filter(String text, Function<String, String> lookup, Function<String, String> hint) {
        StringBuilder out = new StringBuilder(text.length());
        List<Problem> problems = new ArrayList<>();
        int lineNumber = 1;
        int start = 0;
        String section = "";
        while (start <= text.length()) {
            int end = text.indexOf('\n', start);
            String line = text.substring(start, end < 0 ? text.length() : end);
            String named = sectionName(line);
            if (named != null)
                section = named;
            int valueAt = valueStart(line);
            if (valueAt < 0) {
                out.append(line);
            } else {
                out.append(line, 0, valueAt);
                fillIn(line.substring(valueAt), lineNumber, lookup, hint,
                        section.equals(ESCAPED_SECTION), out, problems);
            }
            if (end < 0)
                break;
            out.append('\n');
            start = end + 1;
            lineNumber++;
        }
        return new Outcome(out.toString(), problems);
    }

    /** The name of a section line as the kit reads it, or null for any other line. */
    private static String sectionName(String line) {
        String s = Ini.trim(line.startsWith(BYTE_ORDER_MARK) ? line.substring(1) : line);
        if (s.endsWith("\r"))
            s = Ini.trim(s.substring(0, s.length() - 1));
        if (s.length() < 2 || s.charAt(0) != '[' || s.charAt(s.length() - 1) != ']')
            return null;
        return Ini.trim(s.substring(1, s.length() - 1));
    }

    /**
     * Where the value of a key line begins, or -1 for any other line. Blanks are spaces and
     * tabs, as for the kit; the first line may begin with a byte-order mark.
     */
    private static int valueStart(String line) {
        int at = line.startsWith(BYTE_ORDER_MARK) ? 1 : 0;
        while (at < line.length() && (line.charAt(at) == ' ' || line.charAt(at) == '\t'))
            at++;
        if (at == line.length() || line.charAt(at) == ';' || line.charAt(at) == '#'
                || line.charAt(at) == '[')
            return -1;
        int equals = line.indexOf('=', at);
        return equals < 0 ? -1 : equals + 1;
    }

    private static void fillIn(String value, int lineNumber, Function<String, String> lookup,
            Function<String, String> hint, boolean escaped, StringBuilder out, List<Problem> problems) {
        int from = 0;
        while (true) {
            int open = value.indexOf(OPEN, from);
            if (open < 0) {
                out.append(value, from, value.length());
                return;
            }
            out.append(value, from, open);
            int close = value.indexOf(CLOSE, open + OPEN.length());
            if (close < 0) {
                problems.add(new Problem(lineNumber, "'${' without a closing '}'"));
                out.append(value, open, value.length());
                return;
            }
            String name = value.substring(open + OPEN.length(), close);
            String found = name.isBlank() ? null : lookup.apply(name);
            if (name.isBlank()) {
                problems.add(new Problem(lineNumber,
                        "'" + value.substring(open, close + 1) + "' names no property"));
            } else if (found == null) {
                problems.add(new Problem(lineNumber, "'${" + name + "}' has no value in this build"));
                problems.add(new Problem(lineNumber, "hint: " + hint.apply(name)));
            } else if (!escaped && (found.indexOf('\n') >= 0 || found.indexOf('\r') >= 0)) {
                problems.add(new Problem(lineNumber, "'${" + name
                        + "}' holds a line break, which an INI value cannot hold"));
            }
            if (found == null)
                out.append(value, open, close + 1);
            else
                out.append(escaped ? Ini.escape(found) : found);
            from = close + 1;
        }
    }
}
