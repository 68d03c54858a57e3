package org.strix.kit.io;

import java.io.ByteArrayOutputStream;

/** UTF-8 and UTF-16 as the launcher's files hold them. */
public final class Utf {
    private Utf() {
    }

    /** Strict UTF-8 to UTF-16: null on any malformed sequence, surrogate or overlong form. */
    public static String decode(byte[] in, int from, int to) {
        StringBuilder out = new StringBuilder(to - from);
        int i = from;
        while (i < to) {
            int c = in[i] & 0xFF, cp, extra;
            if (c < 0x80) {
                cp = c;
                extra = 0;
            } else if ((c & 0xE0) == 0xC0) {
                cp = c & 0x1F;
                extra = 1;
            } else if ((c & 0xF0) == 0xE0) {
                cp = c & 0x0F;
                extra = 2;
            } else if ((c & 0xF8) == 0xF0) {
                cp = c & 0x07;
                extra = 3;
            } else {
                return null;
            }
            if (extra > to - i - 1)
                return null;
            for (int k = 1; k <= extra; k++) {
                int d = in[i + k] & 0xFF;
                if ((d & 0xC0) != 0x80)
                    return null;
                cp = (cp << 6) | (d & 0x3F);
            }
            final int[] least = {0, 0x80, 0x800, 0x10000};
            if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return null;
            out.appendCodePoint(cp);
            i += extra + 1;
        }
        return out.toString();
    }

    public static String decode(byte[] in) {
        return decode(in, 0, in.length);
    }

    /** UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. */
    public static byte[] encode(String in) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(in.length() + 16);
        for (int i = 0; i < in.length(); i++) {
            int cp = in.charAt(i);
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.length() && in.charAt(i + 1) >= 0xDC00
                    && in.charAt(i + 1) <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (in.charAt(i + 1) - 0xDC00);
                i++;
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                cp = 0xFFFD;
            }
            if (cp < 0x80) {
                out.write(cp);
            } else if (cp < 0x800) {
                out.write(0xC0 | (cp >> 6));
                out.write(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                out.write(0xE0 | (cp >> 12));
                out.write(0x80 | ((cp >> 6) & 0x3F));
                out.write(0x80 | (cp & 0x3F));
            } else {
                out.write(0xF0 | (cp >> 18));
                out.write(0x80 | ((cp >> 12) & 0x3F));
                out.write(0x80 | ((cp >> 6) & 0x3F));
                out.write(0x80 | (cp & 0x3F));
            }
        }
        return out.toByteArray();
    }

    /** Bytes in UTF-8 of a text. */
    public static int utf8Length(String text) {
        return encode(text).length;
    }
}
