package org.strix.kit.config;

import java.util.List;

/**
 * The splash made for screen scales: [splash] bitmap125 ... bitmap300, each the 100 % picture's
 * size at its scale, rounded to the nearest pixel as the launcher rounds, stored as the bitmaps
 * ID_SPLASH_BMP125 ... beside ID_SPLASH_BMP.
 */
public final class SplashScales {
    /** The scales, smallest first; a list no caller can change, as every build reads it. */
    public static final List<Integer> PERCENTS = List.of(125, 150, 175, 200, 250, 300);
    private static final int PERCENT = 100;

    private SplashScales() {
    }

    public static String key(int percent) {
        return "bitmap" + percent;
    }

    public static boolean isKey(String key) {
        for (int percent : PERCENTS)
            if (key.equals(key(percent)))
                return true;
        return false;
    }

    public static String resourceName(int percent) {
        return ConfigTable.SPLASH_BITMAP_NAME + percent;
    }

    /** size at percent, to the nearest pixel, halves up. */
    public static int scaled(int size, int percent) {
        return (int) (((long) size * percent + PERCENT / 2) / PERCENT);
    }
}
