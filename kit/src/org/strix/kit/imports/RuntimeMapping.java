package org.strix.kit.imports;

import org.strix.kit.config.Rules;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/** The jre element: where Java is looked for, its versions, its architecture, its options. */
final class RuntimeMapping {
    /** After the configured folders: JAVA_HOME, today's installers, Java 1.x's, the path. */
    private static final List<String> DEFAULT_SEARCH = List.of("EJAVA_HOME", "V", "Y", "S");
    private static final int MAX_PERCENT = 100;
    private final Mapping m;
    private final List<String> vmOptions = new ArrayList<>();
    /** Warnings about vmParameters, written beside it once it is set. */
    private final List<XmlElement> optionWarningAt = new ArrayList<>();
    private final List<String> optionWarnings = new ArrayList<>();

    RuntimeMapping(Mapping m) {
        this.m = m;
    }

    void map() {
        XmlElement jre = m.take("jre");
        XmlElement min = Mapping.take(jre, "minVersion");
        XmlElement max = Mapping.take(jre, "maxVersion");
        searchSequence(jre, min != null || max != null);
        IniDraft.Entry modern = m.set(IniDraft.LAUNCHER, "modernJava", "1", null);
        modern.comment("Versions compared as numbers, as today's runtimes need.");
        String minimum = version(min, "minJavaVersion");
        String maximum = version(max, "maxJavaVersion");
        // The launcher's own rule, as the kit's build checks it: modernJava is always 1 here.
        if (minimum != null && maximum != null && Rules.boundsCross(minimum, maximum, true))
            m.refuse(m.ini.get(IniDraft.LAUNCHER, "maxJavaVersion"), max, "below minVersion "
                    + minimum + ": no runtime could ever be found; written commented out");
        architecture(jre);
        kind(jre);
        heap(jre);
        options(jre);
        if (vmOptions.isEmpty()) {
            for (int i = 0; i < optionWarnings.size(); i++)
                m.notCarried(optionWarningAt.get(i), optionWarnings.get(i));
            return;
        }
        IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "vmParameters", String.join(" ", vmOptions),
                jre == null ? m.root : jre);
        for (int i = 0; i < optionWarnings.size(); i++)
            m.warnOn(e, optionWarningAt.get(i), optionWarnings.get(i));
    }

    private void searchSequence(XmlElement jre, boolean bounded) {
        XmlElement path = Mapping.take(jre, "path");
        XmlElement fallback = Mapping.take(jre, "bundledJreAsFallback");
        Boolean asFallback = m.flag(fallback);
        XmlElement bits = Mapping.take(jre, "bundledJre64Bit");
        if (Boolean.TRUE.equals(m.flag(bits)))
            m.notCarried(bits, "the launcher checks the architecture of every runtime alike:"
                    + " use javaArchitecture = 64 to accept only 64-bit ones");
        List<String> folders = new ArrayList<>();
        if (path != null) {
            for (String piece : path.text().split(";")) {
                String p = piece.strip();
                if (p.isEmpty())
                    continue;
                String entry = searchEntry(p, path);
                if (entry != null && !folders.contains(entry))
                    folders.add(entry);
            }
        }
        List<String> rest = new ArrayList<>();
        for (String d : DEFAULT_SEARCH)
            if (!folders.contains(d))
                rest.add(d);
        List<String> sequence = new ArrayList<>();
        String note;
        // Before 3.50 a path with no version bound was the only runtime looked at; 3.50 always
        // searches the path first and the registry after it.
        if (path != null && !folders.isEmpty() && !bounded && !asFallback(asFallback)
                && !newNames(jre)) {
            sequence.addAll(folders);
            note = "Only the runtime the configuration names: with no version bound it ran no"
                    + " other.";
        } else if (asFallback(asFallback)) {
            // Only the bundled runtimes, the folders, fall back; the variables and the path the
            // configuration names are searched where it names them.
            List<String> bundled = new ArrayList<>();
            for (String entry : folders)
                (isFolder(entry) ? bundled : sequence).add(entry);
            sequence.addAll(rest);
            sequence.addAll(bundled);
            note = "The configured variables and path first, then JAVA_HOME, the runtimes"
                    + " installers record (V, Y) and the path (S), less those already named, then"
                    + " the configured folders, as bundledJreAsFallback asked.";
        } else {
            sequence.addAll(folders);
            sequence.addAll(rest);
            note = path == null ? "JAVA_HOME, the runtimes installers record (V, Y), then the path"
                    + " (S)." : "The configured runtimes first, then JAVA_HOME, the runtimes"
                    + " installers record (V, Y) and the path (S), less those already named.";
        }
        if (sequence.isEmpty())
            sequence.addAll(DEFAULT_SEARCH);
        StringBuilder value = new StringBuilder();
        for (String s : sequence)
            value.append(s).append(';');
        IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "jvmSearchSequence", value.toString(),
                path != null ? path : jre != null ? jre : m.root);
        e.comments.add(0, note);
    }

    private static boolean asFallback(Boolean b) {
        return Boolean.TRUE.equals(b);
    }

    /** An entry of a folder the configuration names (A, R), not a variable (E) or the path (S). */
    private static boolean isFolder(String entry) {
        return entry.startsWith("A") || entry.startsWith("R");
    }

    /**
     * 3.50 searches after the path whatever the bounds; a configuration sets one of its new
     * names to tell. The editor writes every flag, and a false one is absent, as it is everywhere.
     */
    private static boolean newNames(XmlElement jre) {
        return jre != null && (isTrue(jre.child("requires64Bit")) || isTrue(jre.child("requiresJdk")));
    }

    private static boolean isTrue(XmlElement e) {
        return e != null && e.text().equalsIgnoreCase("true");
    }

    private String searchEntry(String raw, XmlElement from) {
        String variable = Mapping.wholeVariable(raw);
        if (variable != null) {
            String upper = variable.toUpperCase(Locale.ROOT);
            if (upper.equals("PATH"))
                return "S";
            if (upper.equals("EXEDIR"))
                return "R.";
            return "E" + variable;
        }
        String path = Mapping.withoutExeDir(raw);
        if (!Mapping.variables(path).isEmpty()) {
            m.notCarried(from, raw + ": the launcher fills in no variable inside a runtime's path:"
                    + " the entry is left out");
            return null;
        }
        String folder = ConfigPaths.windows(path);
        while (folder.length() > 1 && folder.endsWith("\\") && !folder.endsWith(":\\"))
            folder = folder.substring(0, folder.length() - 1);
        boolean absolute = ConfigPaths.isWindowsAbsolute(folder) || folder.startsWith("\\");
        return (absolute ? "A" : "R") + folder;
    }

    private String version(XmlElement e, String key) {
        if (e == null)
            return null;
        IniDraft.Entry entry = m.set(IniDraft.LAUNCHER, key, e.text(), e);
        if (ConfigPaths.hasProperty(e.text()))
            return null;
        if (!Rules.validJavaVersion(e.text())) {
            m.refuse(entry, e, "'" + e.text() + "' is not a version the launcher compares (dotted"
                    + " numbers such as 1.8.0 or 17): written commented out");
            return null;
        }
        return entry.commentedOut ? null : e.text();
    }

    private void architecture(XmlElement jre) {
        XmlElement bits = Mapping.take(jre, "runtimeBits");
        XmlElement requires = Mapping.take(jre, "requires64Bit");
        if (Boolean.TRUE.equals(m.flag(requires))) {
            m.set(IniDraft.LAUNCHER, "javaArchitecture", "64", requires);
            return;
        }
        if (bits == null)
            return;
        switch (bits.text()) {
        case "64":
        case "32":
            m.set(IniDraft.LAUNCHER, "javaArchitecture", bits.text(), bits);
            break;
        case "64/32":
        case "32/64":
            m.notCarried(bits, bits.text() + ": runtimes of either architecture are accepted; the"
                    + " preference for " + bits.text().substring(0, 2) + "-bit is not kept");
            break;
        default:
            m.notCarried(bits, "'" + bits.text() + "' is not 64, 32, 64/32 or 32/64: runtimes of"
                    + " either architecture are accepted");
        }
    }

    private void kind(XmlElement jre) {
        XmlElement preference = Mapping.take(jre, "jdkPreference");
        if (preference != null && !preference.text().equals("preferJre"))
            m.notCarried(preference, preference.text() + ": a JRE and a JDK are accepted alike");
        XmlElement requires = Mapping.take(jre, "requiresJdk");
        if (Boolean.TRUE.equals(m.flag(requires)))
            m.notCarried(requires, "a JRE and a JDK are accepted alike");
    }

    private void heap(XmlElement jre) {
        heapOption(jre, "initialHeapSize", "initialHeapPercent", "-Xms%dm",
                "-XX:InitialRAMPercentage=%d");
        heapOption(jre, "maxHeapSize", "maxHeapPercent", "-Xmx%dm", "-XX:MaxRAMPercentage=%d");
    }

    private void heapOption(XmlElement jre, String sizeName, String percentName, String sizeOption,
            String percentOption) {
        XmlElement size = Mapping.take(jre, sizeName);
        XmlElement percent = Mapping.take(jre, percentName);
        Integer mb = number(size, Integer.MAX_VALUE);
        Integer share = number(percent, MAX_PERCENT);
        if (mb != null) {
            vmOptions.add(String.format(Locale.ROOT, sizeOption, mb));
            if (share != null)
                optionWarning(percent, "both a size and a percent: the size (" + mb + " MB) is"
                        + " used");
        } else if (share != null) {
            vmOptions.add(String.format(Locale.ROOT, percentOption, share));
        }
    }

    /** A positive whole number up to max; 0 means unset, as the GUI editor writes it. */
    private Integer number(XmlElement e, int max) {
        if (e == null)
            return null;
        if (ConfigPaths.hasProperty(e.text())) {
            m.notCarried(e, "a Maven property where a number is expected: left out");
            return null;
        }
        try {
            int n = Integer.parseInt(e.text());
            if (n == 0)
                return null;
            if (n > 0 && n <= max)
                return n;
        } catch (NumberFormatException ignored) {
            // reported below
        }
        m.notCarried(e, "'" + e.text() + "' is not a number from 1 to " + max + ": left out");
        return null;
    }

    /** Each opt as Launch4j passes it: as written, one after the other. */
    private void options(XmlElement jre) {
        if (jre == null)
            return;
        List<XmlElement> opts = new ArrayList<>(jre.all("opt"));
        XmlElement wrapper = Mapping.take(jre, "opts");
        if (wrapper != null)
            opts.addAll(wrapper.all("opt"));
        for (XmlElement opt : opts) {
            opt.use();
            vmOptions.add(opt.text());
            List<String> unfilled = Mapping.unfilled(opt.text());
            if (!unfilled.isEmpty() && !ConfigPaths.hasProperty(opt.text()))
                optionWarning(opt, String.join(", ", unfilled) + " is passed as written: the"
                        + " launcher fills in only %EXEDIR% and %EXEFILE% in vmParameters");
        }
    }

    private void optionWarning(XmlElement at, String text) {
        optionWarningAt.add(at);
        optionWarnings.add(text);
    }
}
