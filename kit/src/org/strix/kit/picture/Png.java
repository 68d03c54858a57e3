package org.strix.kit.picture;

import org.strix.kit.io.ByteBuf;
import java.awt.color.ColorSpace;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.IndexColorModel;
import java.awt.image.Raster;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import javax.imageio.ImageIO;

/**
 * A PNG splash picture, decoded by the JDK's own reader (any colour type and depth), as the packed
 * bitmap the launcher draws: 24-bit when every pixel is opaque, else 32-bit with premultiplied
 * alpha behind a version 5 header with an alpha mask, the form the launcher shows with per-pixel
 * alpha.
 */
final class Png {
    private static final byte[] SIGNATURE = {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature, the IHDR chunk's length and type, then its width and height.
    private static final int IHDR_WIDTH = 16, IHDR_HEIGHT = 20, IHDR_END = 24;
    private static final int INFO_HEADER = 40, V5_HEADER = 124, BI_RGB = 0, BI_BITFIELDS = 3;
    private static final int PELS_PER_METRE = 2835; // 72 dpi, as BMP files say
    private static final long CS_SRGB = 0x73524742L, LCS_GM_IMAGES = 4;
    private static final int OPAQUE = 255;

    private Png() {
    }

    static boolean is(byte[] f) {
        if (f.length < SIGNATURE.length)
            return false;
        for (int i = 0; i < SIGNATURE.length; i++)
            if (f[i] != SIGNATURE[i])
                return false;
        return true;
    }

    static Bitmap toBitmap(byte[] f) throws BadPicture {
        if (f.length < IHDR_END)
            throw new BadPicture("the PNG file is cut short", "");
        // The size is checked before anything is decoded, so a huge picture costs no memory.
        long w = Be.get32(f, IHDR_WIDTH), h = Be.get32(f, IHDR_HEIGHT);
        if (w == 0 || h == 0 || w > Bitmap.MAX_SPLASH_SIDE || h > Bitmap.MAX_SPLASH_SIDE)
            throw new BadPicture("the picture is " + w + "x" + h + " pixels, at most "
                    + Bitmap.MAX_SPLASH_SIDE + " a side allowed", "the splash shows at the picture's size: scale it down");
        BufferedImage image;
        try {
            image = ImageIO.read(new ByteArrayInputStream(f));
        } catch (IOException | RuntimeException e) {
            throw new BadPicture("the PNG file cannot be read (" + e.getMessage() + ")", "");
        }
        if (image == null || image.getWidth() != w || image.getHeight() != h)
            throw new BadPicture("the PNG file cannot be read", "");
        int width = (int) w, height = (int) h;
        int[] argb = pixelsOf(image, width, height);
        boolean opaque = true;
        for (int p : argb)
            opaque &= p >>> 24 == OPAQUE;
        return opaque ? opaqueBitmap(argb, width, height) : alphaBitmap(argb, width, height);
    }

    /**
     * Straight ARGB pixels. A grey picture's samples are taken as they are: through getRGB the
     * JDK would take them as linear light and brighten every grey.
     */
    private static int[] pixelsOf(BufferedImage image, int width, int height) {
        ColorModel model = image.getColorModel();
        if (model instanceof IndexColorModel || model.getColorSpace().getType() != ColorSpace.TYPE_GRAY)
            return image.getRGB(0, 0, width, height, null, 0, width);
        Raster raster = image.getRaster();
        boolean alpha = model.hasAlpha() && raster.getNumBands() > 1;
        long greyMax = (1L << model.getComponentSize(0)) - 1;
        long alphaMax = alpha ? (1L << model.getComponentSize(1)) - 1 : 1;
        int[] argb = new int[width * height];
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int grey = to8(raster.getSample(x, y, 0), greyMax);
                int a = alpha ? to8(raster.getSample(x, y, 1), alphaMax) : OPAQUE;
                argb[y * width + x] = a << 24 | grey << 16 | grey << 8 | grey;
            }
        }
        return argb;
    }

    private static int to8(int sample, long max) {
        return (int) ((sample * (long) OPAQUE + max / 2) / max);
    }

    private static ByteBuf header(int size, int width, int height, int bits, int compression, long pixels) {
        ByteBuf b = new ByteBuf(size + (int) pixels);
        b.put32(size).put32(width).put32(height).put16(1).put16(bits).put32(compression).put32(pixels);
        b.put32(PELS_PER_METRE).put32(PELS_PER_METRE).put32(0).put32(0);
        return b;
    }

    private static Bitmap opaqueBitmap(int[] argb, int width, int height) {
        int stride = (width * 3 + 3) & ~3;
        ByteBuf b = header(INFO_HEADER, width, height, 24, BI_RGB, (long) stride * height);
        for (int row = height - 1; row >= 0; row--) {
            for (int x = 0; x < width; x++) {
                int p = argb[row * width + x];
                b.add(p & 0xFF).add((p >> 8) & 0xFF).add((p >> 16) & 0xFF);
            }
            b.zeros(stride - width * 3);
        }
        return new Bitmap(b.toArray(), width, height);
    }

    private static int premultiplied(int channel, int alpha) {
        return (channel * alpha + OPAQUE / 2) / OPAQUE;
    }

    private static Bitmap alphaBitmap(int[] argb, int width, int height) {
        ByteBuf b = header(V5_HEADER, width, height, 32, BI_BITFIELDS, (long) width * 4 * height);
        b.put32(0x00FF0000L).put32(0x0000FF00L).put32(0x000000FFL).put32(0xFF000000L);
        b.put32(CS_SRGB).zeros(36 + 12); // no end points, no gamma: sRGB says it all
        b.put32(LCS_GM_IMAGES).put32(0).put32(0).put32(0);
        for (int row = height - 1; row >= 0; row--) {
            for (int x = 0; x < width; x++) {
                int p = argb[row * width + x], a = p >>> 24;
                b.add(premultiplied(p & 0xFF, a)).add(premultiplied((p >> 8) & 0xFF, a))
                        .add(premultiplied((p >> 16) & 0xFF, a)).add(a);
            }
        }
        return new Bitmap(b.toArray(), width, height);
    }

    /** Big-endian reads, as PNG stores its numbers. */
    private static final class Be {
        static long get32(byte[] f, int at) {
            return ((f[at] & 0xFFL) << 24) | ((f[at + 1] & 0xFF) << 16) | ((f[at + 2] & 0xFF) << 8) | (f[at + 3] & 0xFF);
        }
    }
}
