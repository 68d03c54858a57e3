package org.strix.kit.config;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/** The sizes a bitmap for a scale must have, rounded as the launcher rounds its window. */
class SplashScalesTest {
    @Test
    void theSizeAtEachScaleIsRoundedToTheNearestPixelHalvesUp() {
        int[][] rows = {
            // size, percent, scaled
            {500, 125, 625}, {339, 125, 424}, // 423.75
            {339, 150, 509}, // 508.5
            {339, 175, 593}, // 593.25
            {339, 200, 678}, {339, 250, 848}, // 847.5
            {339, 300, 1017}, {1, 150, 2}, {4096, 300, 12288},
        };
        for (int[] row : rows)
            assertEquals(row[2], SplashScales.scaled(row[0], row[1]), row[0] + " at " + row[1] + " %");
    }

    @Test
    void theKeysAreTheSixScales() {
        for (int percent : SplashScales.PERCENTS) {
            assertTrue(SplashScales.isKey("bitmap" + percent));
            assertEquals("ID_SPLASH_BMP" + percent, SplashScales.resourceName(percent));
        }
        for (String other : new String[] {"bitmap", "bitmap100", "bitmap160", "Bitmap150", "bitmap150 "})
            assertFalse(SplashScales.isKey(other), other);
        // Every build reads the one list: no caller may change it for the others.
        assertThrows(UnsupportedOperationException.class, () -> SplashScales.PERCENTS.set(0, 100));
    }
}
