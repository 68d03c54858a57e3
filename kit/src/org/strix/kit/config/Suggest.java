package org.strix.kit.config;

import java.util.List;

/** "Did you mean" for a name that is nearly one the kit knows. */
final class Suggest {
    private Suggest() {
    }

    /** The known name the word is a near miss of (case, or one or two letters), or null. */
    static String nearest(String word, List<String> known) {
        String best = null;
        int bestDistance = Integer.MAX_VALUE;
        for (String name : known) {
            int d = name.equalsIgnoreCase(word) ? 0 : distance(word.toLowerCase(), name.toLowerCase());
            if (d < bestDistance) {
                best = name;
                bestDistance = d;
            }
        }
        int allowed = word.length() <= 4 ? 1 : 2;
        return bestDistance <= allowed ? best : null;
    }

    static String hint(String word, List<String> known) {
        String near = nearest(word, known);
        return near == null ? "" : "did you mean '" + near + "'?";
    }

    /** Edits (insert, delete, replace, swap of neighbours) between two words. */
    private static int distance(String a, String b) {
        int[][] d = new int[a.length() + 1][b.length() + 1];
        for (int i = 0; i <= a.length(); i++)
            d[i][0] = i;
        for (int j = 0; j <= b.length(); j++)
            d[0][j] = j;
        for (int i = 1; i <= a.length(); i++) {
            for (int j = 1; j <= b.length(); j++) {
                int cost = a.charAt(i - 1) == b.charAt(j - 1) ? 0 : 1;
                d[i][j] = Math.min(Math.min(d[i - 1][j] + 1, d[i][j - 1] + 1), d[i - 1][j - 1] + cost);
                if (i > 1 && j > 1 && a.charAt(i - 1) == b.charAt(j - 2) && a.charAt(i - 2) == b.charAt(j - 1))
                    d[i][j] = Math.min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
        return d[a.length()][b.length()];
    }
}
