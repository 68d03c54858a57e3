package org.strix.kit.imports;

import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The warnings of one import, each CONFIG:LINE: element: what happens instead. An element's
 * name is warned about once, with a count of the warnings after the first: a file that repeats
 * an element many times gets one line for it, not one line each.
 */
final class Report {
    /** One warning; line 0 when the file as a whole is meant. */
    static final class Warning {
        final int line;
        final String element;
        final String text;
        /** Whether an earlier warning is about the same element's name, and stands for this one. */
        final boolean repeated;
        private int more;
        private int lastLine;

        Warning(int line, String element, String text, boolean repeated) {
            this.line = line;
            this.element = element;
            this.text = text;
            this.repeated = repeated;
            this.lastLine = line;
        }

        /** The text as the INI's comment beside the key says it. */
        String comment() {
            return element + ": " + text;
        }

        /** The comment with the count of the warnings it stands for. */
        String counted() {
            if (more == 0)
                return comment();
            return comment() + " (and " + more + " more warning" + (more == 1 ? "" : "s")
                    + " about " + element + ", the last at line " + lastLine + ")";
        }
    }

    private final String source;
    private final List<Warning> warnings = new ArrayList<>();
    private final Map<String, Warning> first = new HashMap<>();

    Report(String source) {
        this.source = source;
    }

    String source() {
        return source;
    }

    Warning warn(int line, String element, String text) {
        Warning earlier = first.get(element);
        if (earlier != null) {
            earlier.more++;
            earlier.lastLine = Math.max(earlier.lastLine, line);
            return new Warning(line, element, text, true);
        }
        Warning w = new Warning(line, element, text, false);
        first.put(element, w);
        warnings.add(w);
        return w;
    }

    List<Warning> warnings() {
        return Collections.unmodifiableList(warnings);
    }

    /** The stderr lines, in the file's order. */
    List<String> lines() {
        List<Warning> sorted = new ArrayList<>(warnings);
        sorted.sort((a, b) -> Integer.compare(a.line, b.line));
        List<String> out = new ArrayList<>();
        for (Warning w : sorted)
            out.add((w.line > 0 ? source + ":" + w.line : source) + ": " + w.counted());
        return out;
    }
}
