package org.strix.kit.config;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;

/**
 * [package]: what `strix-kit package` puts around the launcher. A build reads and checks it
 * too, and ignores it; what needs the files themselves (the lists' matches, the runtime) is
 * checked by the packaging.
 */
public final class PackageSection {
    static final List<String> KEYS = Arrays.asList("lib", "files", "runtime", "scope", "desktopShortcut",
            "fileTypes", "fileTypeDescription", "upgradeCode");
    private static final int MAX_EXTENSION = 32;

    /** The section's own line; 0 without one. */
    public int line;
    /** lib and files: the entries as written, relative to the INI; empty without the key. */
    public final List<String> lib = new ArrayList<>(), files = new ArrayList<>();
    public int libLine, filesLine;
    /** The runtime folder, relative to the INI as written; "" for none. */
    public String runtime = "";
    public int runtimeLine;
    public boolean perMachine;
    public boolean desktopShortcut;
    /** The extensions, with their dot, as written. */
    public final List<String> fileTypes = new ArrayList<>();
    public int fileTypesLine;
    public String fileTypeDescription = "";
    public int fileTypeDescriptionLine;
    /** The GUID as written, braces and case as they are; "" for none. */
    public String upgradeCode = "";
    public int upgradeCodeLine;

    PackageSection() {
    }

    /** The entries of a ',' list, trimmed; empty ones are a mistake. */
    private static List<String> commaList(Ini.Entry e, List<Problem> problems) {
        List<String> out = new ArrayList<>();
        for (String piece : e.value.split(",", -1)) {
            String entry = Ini.trim(piece);
            if (entry.isEmpty()) {
                problems.add(new Problem(e.line, e.key + " = " + e.value + ": an empty entry in the list",
                        "separate the entries by one ',' each: a.jar, b.jar"));
                return new ArrayList<>();
            }
            out.add(entry);
        }
        return out;
    }

    void read(Ini.Section section, List<Problem> problems) {
        line = section.line;
        for (Ini.Entry e : section.entries) {
            if (!KEYS.contains(e.key)) {
                problems.add(new Problem(e.line, "unknown key '" + e.key + "' in [package] (" + String.join(", ", KEYS)
                        + ")", Suggest.hint(e.key, KEYS)));
                continue;
            }
            if (e.value.isEmpty())
                continue;
            readKey(e, problems);
        }
        if (!fileTypeDescription.isEmpty() && fileTypes.isEmpty())
            problems.add(new Problem(fileTypeDescriptionLine, "fileTypeDescription without fileTypes: there is no file "
                    + "type to describe", "name the extensions (fileTypes = .hlg, .hlgx), or leave the key out"));
    }

    private void readKey(Ini.Entry e, List<Problem> problems) {
        switch (e.key) {
            case "lib":
                lib.addAll(commaList(e, problems));
                libLine = e.line;
                break;
            case "files":
                files.addAll(commaList(e, problems));
                filesLine = e.line;
                break;
            case "runtime":
                runtime = e.value;
                runtimeLine = e.line;
                break;
            case "scope":
                if (!e.value.equals("user") && !e.value.equals("machine"))
                    problems.add(new Problem(e.line, "scope = " + e.value + ": expected user or machine",
                            "user installs for the user alone, without elevation; machine into Program Files"));
                perMachine = e.value.equals("machine");
                break;
            case "desktopShortcut":
                if (!e.value.equals("0") && !e.value.equals("1"))
                    problems.add(new Problem(e.line, "desktopShortcut = " + e.value + ": expected 0 or 1"));
                desktopShortcut = e.value.equals("1");
                break;
            case "fileTypes":
                readFileTypes(e, problems);
                break;
            case "fileTypeDescription":
                fileTypeDescription = e.value;
                fileTypeDescriptionLine = e.line;
                break;
            default:
                upgradeCode = e.value;
                upgradeCodeLine = e.line;
                if (!isGuid(e.value))
                    problems.add(new Problem(e.line, "upgradeCode = " + e.value + ": expected a GUID",
                            "32 hexadecimal digits in groups of 8-4-4-4-12, with or without braces: "
                                    + "{2F1C6B0E-5A7D-4C1B-9E3A-6D8F0B2C4A17}"));
        }
    }

    private void readFileTypes(Ini.Entry e, List<Problem> problems) {
        fileTypesLine = e.line;
        List<String> seen = new ArrayList<>();
        for (String ext : commaList(e, problems)) {
            if (!isExtension(ext)) {
                problems.add(new Problem(e.line, "fileTypes: '" + ext + "' is not an extension",
                        "a dot, then letters, digits, '-' or '_' (at most " + MAX_EXTENSION + "): .hlg, .hlgx"));
                return;
            }
            // Windows compares extensions without their case: .HLG and .hlg are one type.
            String folded = ext.toLowerCase(Locale.ROOT);
            if (seen.contains(folded)) {
                problems.add(new Problem(e.line, "fileTypes: " + ext + " is named twice"));
                return;
            }
            seen.add(folded);
            fileTypes.add(ext);
        }
    }

    static boolean isExtension(String ext) {
        if (ext.length() < 2 || ext.length() > MAX_EXTENSION + 1 || ext.charAt(0) != '.')
            return false;
        for (int i = 1; i < ext.length(); i++) {
            char c = ext.charAt(i);
            boolean ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                    || c == '_';
            if (!ok)
                return false;
        }
        return true;
    }

    /** 8-4-4-4-12 hexadecimal digits, in braces or not; the zero GUID is none. */
    public static boolean isGuid(String text) {
        String t = text.length() == 38 && text.startsWith("{") && text.endsWith("}")
                ? text.substring(1, text.length() - 1) : text;
        if (t.length() != 36)
            return false;
        boolean nonZero = false;
        for (int i = 0; i < t.length(); i++) {
            char c = t.charAt(i);
            boolean dash = i == 8 || i == 13 || i == 18 || i == 23;
            boolean hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (dash ? c != '-' : !hex)
                return false;
            nonZero = nonZero || (hex && c != '0');
        }
        return nonZero;
    }
}
