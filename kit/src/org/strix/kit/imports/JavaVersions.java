package org.strix.kit.imports;

/** Java version bounds as the launcher reads them with modernJava = 1. */
final class JavaVersions {
    private JavaVersions() {
    }

    /** Dotted numbers, an update after '_': 1.8, 1.8.0_202, 17. */
    static boolean valid(String s) {
        if (s.isEmpty() || !Character.isDigit(s.charAt(0)))
            return false;
        char previous = 0;
        for (char c : s.toCharArray()) {
            boolean digit = c >= '0' && c <= '9';
            if (!digit && c != '.' && c != '_')
                return false;
            if (!digit && (previous == '.' || previous == '_'))
                return false;
            previous = c;
        }
        return previous >= '0' && previous <= '9';
    }

    /**
     * Component by component, 1.x read as x (1.8 and 8 are one family);
     * missing components count as 0.
     */
    static int compare(String a, String b) {
        long[] x = parts(a);
        long[] y = parts(b);
        for (int i = 0; i < Math.max(x.length, y.length); i++) {
            long p = i < x.length ? x[i] : 0;
            long q = i < y.length ? y[i] : 0;
            if (p != q)
                return Long.compare(p, q);
        }
        return 0;
    }

    private static long[] parts(String v) {
        String[] pieces = v.split("[._]");
        int skip = pieces.length > 1 && pieces[0].equals("1") ? 1 : 0;
        long[] out = new long[pieces.length - skip];
        for (int i = skip; i < pieces.length; i++) {
            String p = pieces[i];
            out[i - skip] = p.length() > 9 ? Long.MAX_VALUE : Long.parseLong(p);
        }
        return out;
    }
}
