package org.strix.kit.ship;

import java.nio.charset.Charset;
import java.nio.charset.CharsetEncoder;
import java.util.Locale;

/**
 * What a name must be to reach a Windows user's disk through the installer: a name Windows can
 * hold, and text that wixl can put into the installer's tables, which are in Windows-1252 (wixl
 * 0.101 crashes on anything else, whatever code page the source names).
 */
final class WindowsNames {
    private static final String FORBIDDEN = "\\/:*?\"<>|";
    private static final String[] DEVICES = {"CON", "PRN", "AUX", "NUL"};
    private static final String[] NUMBERED_DEVICES = {"COM", "LPT"};

    private WindowsNames() {
    }

    /** Why Windows cannot hold the name as a file or folder name, or null when it can. */
    static String fault(String name) {
        if (name.isEmpty())
            return "an empty name";
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            if (c < ' ' || c == 0x7F)
                return "a control character in the name";
            if (FORBIDDEN.indexOf(c) >= 0)
                return "'" + c + "' in the name, which Windows does not allow";
        }
        char last = name.charAt(name.length() - 1);
        if (last == ' ' || last == '.')
            return "a name that ends in '" + last + "', which Windows drops";
        int dot = name.indexOf('.');
        String stem = (dot < 0 ? name : name.substring(0, dot)).toUpperCase(Locale.ROOT);
        for (String d : DEVICES)
            if (stem.equals(d))
                return "the name of a device (" + d + ")";
        for (String d : NUMBERED_DEVICES)
            if (stem.length() == 4 && stem.startsWith(d) && stem.charAt(3) >= '1' && stem.charAt(3) <= '9')
                return "the name of a device (" + stem + ")";
        return null;
    }

    /** Whether the installer's tables can hold the text. */
    static boolean in1252(String text) {
        CharsetEncoder encoder = Charset.forName("windows-1252").newEncoder();
        return encoder.canEncode(text);
    }

    /** The first character of text outside Windows-1252, as it is written. */
    static String firstOutside1252(String text) {
        CharsetEncoder encoder = Charset.forName("windows-1252").newEncoder();
        for (int i = 0; i < text.length(); i = text.offsetByCodePoints(i, 1)) {
            String one = text.substring(i, text.offsetByCodePoints(i, 1));
            if (!encoder.canEncode(one))
                return one;
        }
        return "";
    }

    /** Windows compares names without their case. */
    static String folded(String name) {
        return name.toUpperCase(Locale.ROOT).toLowerCase(Locale.ROOT);
    }
}
