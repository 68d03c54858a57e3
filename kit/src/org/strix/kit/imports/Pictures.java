package org.strix.kit.imports;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Whether the kit would take a splash bitmap or an icon, judged from its
 * header, so that an import never writes a picture that stops the build.
 */
final class Pictures {
    private static final int BMP_HEADERS = 54;
    private static final int ICO_HEADER = 6;
    private static final int MAX_SPLASH_SIDE = 4096;
    private static final int TRUE_COLOUR = 24;

    private Pictures() {
    }

    /** null when the kit takes the bitmap, else why not. */
    static String bitmapProblem(Path file) {
        ByteBuffer b = head(file, BMP_HEADERS);
        if (b == null)
            return "cannot be read";
        if (b.limit() < BMP_HEADERS || b.get(0) != 'B' || b.get(1) != 'M')
            return "is not a BMP file";
        int width = b.getInt(18);
        int height = Math.abs(b.getInt(22));
        int bits = b.getShort(28) & 0xFFFF;
        int compression = b.getInt(30);
        if (bits != TRUE_COLOUR || compression != 0)
            return "is not an uncompressed 24-bit BMP, which the splash needs (it has " + bits
                    + " bits per pixel, compression " + compression + ")";
        if (width <= 0 || height == 0 || width > MAX_SPLASH_SIDE || height > MAX_SPLASH_SIDE)
            return "is " + width + "x" + height + " pixels, outside 1.." + MAX_SPLASH_SIDE
                    + " a side";
        return null;
    }

    /** null when the kit takes the icon, else why not. */
    static String iconProblem(Path file) {
        ByteBuffer b = head(file, ICO_HEADER);
        if (b == null)
            return "cannot be read";
        if (b.limit() < ICO_HEADER || b.getShort(0) != 0 || b.getShort(2) != 1)
            return "is not an icon (.ico) file";
        if (b.getShort(4) == 0)
            return "holds no image";
        return null;
    }

    private static ByteBuffer head(Path file, int size) {
        try (InputStream in = Files.newInputStream(file)) {
            byte[] bytes = in.readNBytes(size);
            return ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        } catch (IOException e) {
            return null;
        }
    }
}
