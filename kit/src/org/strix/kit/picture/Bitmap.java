package org.strix.kit.picture;

/** A picture packed as a bitmap resource holds it: header, pixels bottom-up. */
public final class Bitmap {
    /** A splash larger than this on a side is larger than most screens. */
    public static final int MAX_SPLASH_SIDE = 4096;

    public final byte[] packed;
    public final int width, height;

    Bitmap(byte[] packed, int width, int height) {
        this.packed = packed;
        this.width = width;
        this.height = height;
    }
}
