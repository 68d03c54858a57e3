package org.strix.kit.imports;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The INI an import writes: keys in the order of init's INI, each with the
 * comments that explain it; a value the kit would refuse is written
 * commented out, so that the file still builds.
 */
final class IniDraft {
    static final String LAUNCHER = "launcher";
    static final String SPLASH = "splash";
    static final String MESSAGES = "messages";
    static final String VERSION = "version";

    // init's INI first (name, main class, jar, classpath, search, versions,
    // javaw, window), then what it does not write, near its kin.
    private static final Map<String, List<String>> ORDER = new LinkedHashMap<>();
    static {
        ORDER.put(LAUNCHER, List.of("appName", "console", "mainClass", "jar", "classpath",
                "jvmSearchSequence", "modernJava", "minJavaVersion", "maxJavaVersion",
                "javaArchitecture", "vmParameters", "appArguments", "workingDirectory", "useJavaw",
                "exitOnAppWindow", "waitForJava", "singleInstance", "singleInstanceWindow",
                "javaDownloadUrl", "supportUrl", "showSplash", "splashTimeout",
                "splashTimeoutError"));
        ORDER.put(SPLASH, List.of("bitmap", "icon"));
        ORDER.put(MESSAGES, List.of("errorTitle", "noJvm", "directoryJvmDamaged", "jvmNotStarted",
                "internalError"));
        ORDER.put(VERSION, List.of("productName", "productVersion", "companyName",
                "legalCopyright", "fileDescription", "trademarks", "language"));
    }

    static final class Entry {
        final String section;
        final String key;
        final String value;
        final List<String> comments = new ArrayList<>();
        boolean commentedOut;

        Entry(String section, String key, String value) {
            this.section = section;
            this.key = key;
            this.value = value;
        }

        Entry comment(String text) {
            comments.add(text);
            return this;
        }
    }

    private final List<String> header = new ArrayList<>();
    private final List<Report.Warning> notCarried = new ArrayList<>();
    private final Map<String, Entry> entries = new LinkedHashMap<>();
    private final Map<String, List<String>> sectionNotes = new LinkedHashMap<>();

    void header(String line) {
        header.add(line);
    }

    /** A setting with no key to sit beside: listed under the header, with its count. */
    void notCarried(Report.Warning warning) {
        notCarried.add(warning);
    }

    /** A note at the top of a section, which is then written even when empty. */
    void sectionNote(String section, String text) {
        sectionNotes.computeIfAbsent(section, s -> new ArrayList<>()).add(text);
    }

    Entry put(String section, String key, String value) {
        if (!ORDER.get(section).contains(key))
            throw new IllegalArgumentException("no key " + key + " in [" + section + "]");
        Entry e = new Entry(section, key, value);
        entries.put(section + "." + key, e);
        return e;
    }

    /** Comments where a key would be, for a key left out on purpose. */
    Entry note(String section, String key, String text) {
        return put(section, key, null).comment(text);
    }

    Entry get(String section, String key) {
        return entries.get(section + "." + key);
    }

    /** The value a key will hold in the INI, or null when it is absent or commented out. */
    String value(String section, String key) {
        Entry e = get(section, key);
        return e == null || e.commentedOut ? null : e.value;
    }

    String render() {
        StringBuilder out = new StringBuilder();
        for (String line : header)
            commentLines(out, line);
        if (!notCarried.isEmpty()) {
            out.append(";\n; Not carried over:\n");
            for (Report.Warning w : notCarried)
                commentLines(out, "  " + w.counted());
        }
        for (Map.Entry<String, List<String>> section : ORDER.entrySet()) {
            StringBuilder body = new StringBuilder();
            for (String note : sectionNotes.getOrDefault(section.getKey(), List.of()))
                commentLines(body, note);
            boolean any = sectionNotes.containsKey(section.getKey());
            for (String key : section.getValue()) {
                Entry e = get(section.getKey(), key);
                if (e == null)
                    continue;
                any = true;
                for (String c : e.comments)
                    commentLines(body, c);
                if (e.value == null)
                    continue;
                String written = IniText.quote(e.value, section.getKey().equals(MESSAGES));
                if (e.commentedOut || written == null)
                    body.append("; ").append(key).append(" = ").append(IniText.oneLine(e.value))
                            .append('\n');
                else
                    body.append(key).append(" = ").append(written).append('\n');
            }
            if (any)
                out.append("\n[").append(section.getKey()).append("]\n").append(body);
        }
        return out.toString();
    }

    /**
     * A comment, wrapped near 80 columns at blanks; a long word stays whole. A comment that
     * starts with blanks goes on indented by two more.
     */
    private static void commentLines(StringBuilder out, String text) {
        final int width = 78;
        final String prefix = "; ";
        String rest = IniText.oneLine(text);
        int lead = 0;
        while (lead < rest.length() && rest.charAt(lead) == ' ')
            lead++;
        String indent = rest.substring(0, lead) + (lead > 0 ? "  " : "");
        while (prefix.length() + rest.length() > width) {
            // A cut among the blanks the line starts with would write no word, and the same
            // line would come back for ever.
            int cut = rest.lastIndexOf(' ', width - prefix.length());
            if (cut <= lead)
                cut = rest.indexOf(' ', width - prefix.length());
            if (cut <= lead)
                break;
            out.append(prefix).append(rest, 0, cut).append('\n');
            rest = indent + rest.substring(cut + 1).stripLeading();
            lead = indent.length();
        }
        out.append(prefix).append(rest).append('\n');
    }
}
