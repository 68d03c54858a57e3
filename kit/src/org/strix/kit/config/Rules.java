package org.strix.kit.config;

import org.strix.kit.io.Utf;
import java.util.ArrayList;
import java.util.List;

/**
 * The rules the kit shares with the launcher: how lists split, which search and classpath
 * entries the launcher knows, what a number, a colour, a Java version and a web address look
 * like, and how many bytes a text takes where the launcher keeps it.
 */
public final class Rules {
    private Rules() {
    }

    /** The entries of a list item: separated by ';', empty ones skipped, as the launcher reads them. */
    public static List<String> listEntries(String value) {
        List<String> entries = new ArrayList<>();
        int at = 0;
        while (at <= value.length()) {
            int end = value.indexOf(';', at);
            if (end < 0)
                end = value.length();
            if (end > at)
                entries.add(value.substring(at, end));
            at = end + 1;
        }
        return entries;
    }

    /** A decimal integer within lo..hi, with an optional sign and at most ten digits; null otherwise. */
    public static Long parseInteger(String s, long lo, long hi) {
        int i = 0;
        boolean negative = false;
        if (i < s.length() && (s.charAt(i) == '-' || s.charAt(i) == '+'))
            negative = s.charAt(i++) == '-';
        if (i == s.length() || s.length() - i > 10)
            return null;
        long v = 0;
        for (; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9')
                return null;
            v = v * 10 + (c - '0');
        }
        long value = negative ? -v : v;
        return value >= lo && value <= hi ? value : null;
    }

    /** The launcher would read any other value as no architecture at all. */
    static boolean validArchitecture(String value) {
        return value.equals("32") || value.equals("x86") || value.equals("64") || value.equals("x64")
                || value.equals("arm64");
    }

    public static boolean validNumber(String value) {
        return parseInteger(value, Integer.MIN_VALUE, Integer.MAX_VALUE) != null;
    }

    /** A flag is a number to the kit; the launcher reads it as on when it is not 0. */
    public static boolean validFlag(String value) {
        return validNumber(value);
    }

    /** Item 148 switches the numeric comparison on only when it is exactly 1. */
    public static boolean modernJavaOn(String value) {
        Long v = parseInteger(value, Integer.MIN_VALUE, Integer.MAX_VALUE);
        return v != null && v == 1;
    }

    static boolean validColour(String s) {
        int start = 0;
        for (int part = 0; part < 3; part++) {
            int comma = s.indexOf(',', start);
            if ((part < 2) != (comma >= 0))
                return false;
            String piece = s.substring(start, comma < 0 ? s.length() : comma);
            int b = 0, e = piece.length();
            while (b < e && piece.charAt(b) == ' ')
                b++;
            while (e > b && piece.charAt(e - 1) == ' ')
                e--;
            piece = piece.substring(b, e);
            if (piece.isEmpty() || piece.charAt(0) == '-' || piece.charAt(0) == '+'
                    || parseInteger(piece, 0, 255) == null)
                return false;
            start = comma + 1;
        }
        return true;
    }

    /** Dotted numbers, as the bounds compare them: 1.4, 1.4.1_02, 17. */
    public static boolean validJavaVersion(String s) {
        if (s.isEmpty() || s.charAt(0) < '0' || s.charAt(0) > '9')
            return false;
        char previous = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            boolean digit = c >= '0' && c <= '9';
            if (!digit && c != '.' && c != '_')
                return false;
            if (!digit && (previous == '.' || previous == '_'))
                return false;
            previous = c;
        }
        return previous >= '0' && previous <= '9';
    }

    /** The launcher's rule: http:// or https:// in any case, then at least one character, no blank, control or quote. */
    static boolean validWebAddress(String text) {
        int start = 0;
        for (String scheme : new String[] {"http://", "https://"}) {
            if (text.regionMatches(true, 0, scheme, 0, scheme.length())
                    && text.substring(0, scheme.length()).equals(asciiCase(text, scheme))) {
                start = scheme.length();
                break;
            }
        }
        if (start == 0 || start == text.length())
            return false;
        byte[] bytes = Utf.encode(text.substring(start));
        for (byte b : bytes) {
            int c = b & 0xFF;
            if (c <= ' ' || c == 0x7F || c == '"')
                return false;
        }
        return true;
    }

    /** The scheme as the text spells it when its letters match without case and the rest exactly. */
    private static String asciiCase(String text, String scheme) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < scheme.length(); i++) {
            char c = text.charAt(i), wanted = scheme.charAt(i);
            boolean same = wanted >= 'a' && wanted <= 'z' ? c == wanted || c == wanted - ('a' - 'A') : c == wanted;
            out.append(same ? c : '\0');
        }
        return out.toString();
    }

    private static boolean oneOf(char c, String letters) {
        return c != 0 && letters.indexOf(c) >= 0;
    }

    /** The reason token of a classpath entry the launcher would misread, or null when it is fine. */
    public static String classpathEntryFault(String entry) {
        if (entry.length() == 2 && entry.charAt(0) == 'X' && (entry.charAt(1) == '0' || entry.charAt(1) == '1'))
            return null;
        if (entry.charAt(0) == 'X' && entry.length() > 2 && (entry.charAt(1) == '0' || entry.charAt(1) == '1'))
            return "takes-no-path";
        if (entry.length() >= 2 && oneOf(entry.charAt(0), "DASE") && (entry.charAt(1) == '0' || entry.charAt(1) == '1'))
            return null;
        if (oneOf(entry.charAt(0), "DASEX"))
            return "no-flag";
        return "unknown-entry";
    }

    /** Whether the launcher's search knows the entry: E, A or R with a name, or S, Y, V alone. */
    public static boolean knownSearchEntry(String entry) {
        boolean named = entry.length() > 1 && oneOf(entry.charAt(0), "EAR");
        boolean single = entry.length() == 1 && oneOf(entry.charAt(0), "SYV");
        return named || single;
    }

    /** The first number of a version: 17 of 17.0.2, 1 of 1.8. */
    static long firstNumber(String version) {
        long n = 0;
        for (int i = 0; i < version.length(); i++) {
            char c = version.charAt(i);
            if (c < '0' || c > '9')
                break;
            n = n * 10 + (c - '0');
            if (n > 100000)
                break;
        }
        return n;
    }

    /** A bound the text comparison of versions would misread: one whose first number is 2 or more. */
    public static boolean needsModernComparison(String bound) {
        return firstNumber(bound) >= 2;
    }

    /**
     * Whether no version passes both bounds as the launcher compares them (numbers with item 148,
     * text without): each bound is compared over its own length, so none passes exactly when
     * the minimum is above the maximum over the shorter of the two.
     */
    public static boolean boundsCross(String min, String max, boolean modern) {
        if (min.isEmpty() || max.isEmpty())
            return false;
        if (!modern) {
            int n = Math.min(min.length(), max.length());
            return min.substring(0, n).compareTo(max.substring(0, n)) > 0;
        }
        long[] low = components(min), high = components(max);
        int n = Math.min(low.length, high.length);
        for (int i = 0; i < n; i++)
            if (low[i] != high[i])
                return low[i] > high[i];
        return false;
    }

    private static final int MAX_COMPONENTS = 8;
    private static final long COMPONENT_LIMIT = 999999999L;

    /** A version's numbers as the launcher's numeric rule reads them ("1.N" as N). */
    static long[] components(String text) {
        long[] value = new long[MAX_COMPONENTS];
        int count = 0, p = 0;
        while (p < text.length() && isDigit(text.charAt(p))) {
            long n = 0;
            for (; p < text.length() && isDigit(text.charAt(p)); p++)
                n = Math.min(n * 10 + (text.charAt(p) - '0'), COMPONENT_LIMIT);
            if (count < MAX_COMPONENTS)
                value[count++] = n;
            if (p + 1 >= text.length() || (text.charAt(p) != '.' && text.charAt(p) != '_')
                    || !isDigit(text.charAt(p + 1)))
                break;
            p++;
        }
        int from = count >= 2 && value[0] == 1 && value[1] >= 2 ? 1 : 0;
        return java.util.Arrays.copyOfRange(value, from, count);
    }

    private static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    /** Whether c (a UTF-16 unit) is one of the characters Windows-1252 holds. */
    static boolean inWindows1252(char c) {
        final String upper = "\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152"
                + "\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178";
        return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || upper.indexOf(c) >= 0;
    }

    /**
     * The bytes a text takes where the launcher keeps it: its UTF-8 bytes when the manifest asks
     * for that code page, else one byte a character (a character outside the code page becomes
     * one '?', a pair of surrogates too).
     */
    public static int launcherBytes(String text, boolean utf8) {
        if (utf8)
            return Utf.utf8Length(text);
        return text.codePointCount(0, text.length());
    }
}
