package org.strix.kit.imports;

import java.util.List;
import java.util.Locale;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * What every part of the mapping shares: the configuration, the warnings,
 * the INI being written, and the helpers that keep a value the kit would
 * refuse out of the INI's active keys.
 */
final class Mapping {
    /** What the launcher holds of a text, as the kit counts it (the terminator aside). */
    static final int TEXT_LIMIT = 2047;
    static final int INSTANCE_NAME_LIMIT = 199;
    private static final Pattern VARIABLE = Pattern.compile("%([^%]+)%");
    /** The variables the launcher fills in, in vmParameters and appArguments. */
    static final List<String> LAUNCHER_VARIABLES = List.of("EXEDIR", "EXEFILE");

    final XmlElement root;
    final Report report;
    final IniDraft ini;
    final ConfigPaths paths;
    final ImportRequest request;
    final boolean maven;
    boolean console;
    /**
     * Where the plugin copied the project's dependencies, as the classpath now names them, for the
     * strix-maven-plugin's libFolder; null: not said. dependenciesOff: they were not copied.
     */
    String dependencyFolder;
    boolean dependenciesOff;

    Mapping(XmlElement root, Report report, IniDraft ini, ConfigPaths paths, ImportRequest request,
            boolean maven) {
        this.root = root;
        this.report = report;
        this.ini = ini;
        this.paths = paths;
        this.request = request;
        this.maven = maven;
    }

    /** A child of the configuration's root, marked as mapped. */
    XmlElement take(String name) {
        return take(root, name);
    }

    static XmlElement take(XmlElement parent, String name) {
        if (parent == null)
            return null;
        XmlElement e = parent.child(name);
        if (e != null)
            e.use();
        return e;
    }

    String where(XmlElement e) {
        return e.path(root);
    }

    /** A warning on stderr, whose text the caller also puts beside its key. */
    String warn(XmlElement e, String text) {
        return report.warn(e.line(), where(e), text).comment();
    }

    /** A warning for a setting with no key: listed at the top of the INI, once for its name. */
    void notCarried(XmlElement e, String text) {
        Report.Warning w = report.warn(e.line(), where(e), text);
        if (!w.repeated)
            ini.notCarried(w);
    }

    /** Puts a key, or writes it commented out when the INI cannot hold the value. */
    IniDraft.Entry set(String section, String key, String value, XmlElement from) {
        IniDraft.Entry entry = ini.put(section, key, value);
        if (from == null)
            return entry;
        if (ConfigPaths.hasProperty(value)) {
            property(entry, from);
            return entry;
        }
        boolean escapes = section.equals(IniDraft.MESSAGES);
        if (IniText.quote(value, escapes) == null)
            refuse(entry, from, value.indexOf('\n') >= 0 || value.indexOf('\r') >= 0
                    ? "holds a line break, which an INI value cannot: written commented out"
                    : "has blanks at its ends and holds a quote, which an INI value cannot:"
                            + " written commented out");
        else if (value.length() > limit(key))
            refuse(entry, from, value.length() + " characters, more than the " + limit(key)
                    + " the launcher holds: written commented out");
        return entry;
    }

    private static int limit(String key) {
        return key.equals("singleInstance") ? INSTANCE_NAME_LIMIT : TEXT_LIMIT;
    }

    /** Keeps a Maven property as written; the Maven plugin fills it in. */
    void property(IniDraft.Entry entry, XmlElement from) {
        if (!request.standalone)
            return;
        entry.comment(warn(from, "a Maven property, kept as written: the Maven plugin fills it"
                + " in; strix-kit build alone cannot"));
    }

    /** The value stays in the INI as a comment, so that the file builds. */
    void refuse(IniDraft.Entry entry, XmlElement from, String why) {
        entry.commentedOut = true;
        entry.comment(warn(from, why));
    }

    void warnOn(IniDraft.Entry entry, XmlElement from, String text) {
        entry.comment(warn(from, text));
    }

    /** true, false, or null (with a warning) for anything else. */
    Boolean flag(XmlElement e) {
        if (e == null)
            return null;
        String v = e.text().toLowerCase(Locale.ROOT);
        if (v.equals("true"))
            return Boolean.TRUE;
        if (v.equals("false"))
            return Boolean.FALSE;
        if (ConfigPaths.hasProperty(e.text())) {
            notCarried(e, "a Maven property where true or false is expected: left out");
            return null;
        }
        notCarried(e, "'" + e.text() + "' is neither true nor false: left out");
        return null;
    }

    /** The variables of a text (%NAME%), in order. */
    static List<String> variables(String text) {
        Matcher m = VARIABLE.matcher(text);
        List<String> names = new java.util.ArrayList<>();
        while (m.find())
            names.add(m.group(1));
        return names;
    }

    /** The variables of a text that the launcher does not fill in. */
    static List<String> unfilled(String text) {
        List<String> names = new java.util.ArrayList<>();
        for (String name : variables(text))
            if (!LAUNCHER_VARIABLES.contains(name))
                names.add("%" + name + "%");
        return names;
    }

    /** A whole %NAME%, or null. */
    static String wholeVariable(String text) {
        Matcher m = VARIABLE.matcher(text);
        return m.matches() ? m.group(1) : null;
    }

    /** The text without a leading %EXEDIR%\ (run-time paths are relative to the exe already). */
    static String withoutExeDir(String path) {
        String upper = path.toUpperCase(Locale.ROOT);
        if (upper.startsWith("%EXEDIR%\\") || upper.startsWith("%EXEDIR%/"))
            return path.substring("%EXEDIR%\\".length());
        return path;
    }
}
