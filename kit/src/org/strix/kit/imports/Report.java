package org.strix.kit.imports;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The warnings of one import, each CONFIG:LINE: element: what happens instead. */
final class Report {
    /** One warning; line 0 when the file as a whole is meant. */
    static final class Warning {
        final int line;
        final String element;
        final String text;

        Warning(int line, String element, String text) {
            this.line = line;
            this.element = element;
            this.text = text;
        }

        /** The text as the INI's comment beside the key says it. */
        String comment() {
            return element + ": " + text;
        }
    }

    private final String source;
    private final List<Warning> warnings = new ArrayList<>();

    Report(String source) {
        this.source = source;
    }

    String source() {
        return source;
    }

    Warning warn(int line, String element, String text) {
        Warning w = new Warning(line, element, text);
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
            out.add((w.line > 0 ? source + ":" + w.line : source) + ": " + w.comment());
        return out;
    }
}
