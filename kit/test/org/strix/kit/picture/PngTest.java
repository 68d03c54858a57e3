package org.strix.kit.picture;

import org.strix.kit.io.Le;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.util.Arrays;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;

/** PNG splash pictures as the packed bitmaps the launcher draws. */
class PngTest {
    private static byte[] png(BufferedImage image) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        assertTrue(ImageIO.write(image, "png", out));
        return out.toByteArray();
    }

    private static int u8(byte[] b, int at) {
        return b[at] & 0xFF;
    }

    @Test
    void anOpaquePictureBecomesAPlain24BitBitmapBottomUp() throws Exception {
        BufferedImage image = new BufferedImage(3, 2, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                image.setRGB(x, y, 0xFF000000 | (10 * x) << 16 | (20 * y) << 8 | 7);
        Bitmap b = Images.bitmapFromFile(png(image));
        assertEquals(3, b.width);
        assertEquals(2, b.height);
        byte[] p = b.packed;
        assertEquals(40, Le.get32(p, 0));
        assertEquals(2, Le.get32(p, 8), "bottom-up");
        assertEquals(24, Le.get16(p, 14));
        assertEquals(0, Le.get32(p, 16), "BI_RGB");
        // Rows of 9 bytes padded to 12; the first stored row is the bottom one.
        assertEquals(40 + 12 * 2, p.length);
        assertArrayEquals(new int[] {7, 20, 0, 7, 20, 10, 7, 20, 20, 0, 0, 0}, row(p, 40, 12));
        assertArrayEquals(new int[] {7, 0, 0, 7, 0, 10, 7, 0, 20, 0, 0, 0}, row(p, 52, 12));
    }

    private static int[] row(byte[] p, int at, int length) {
        int[] r = new int[length];
        for (int i = 0; i < length; i++)
            r[i] = u8(p, at + i);
        return r;
    }

    @Test
    void anyTransparencyKeepsTheAlphaPremultiplied() throws Exception {
        BufferedImage image = new BufferedImage(2, 1, BufferedImage.TYPE_INT_ARGB);
        image.setRGB(0, 0, 0x80FF6600); // half transparent orange
        image.setRGB(1, 0, 0x00FFFFFF); // transparent white
        byte[] p = Images.bitmapFromFile(png(image)).packed;
        assertEquals(124, Le.get32(p, 0));
        assertEquals(32, Le.get16(p, 14));
        assertEquals(3, Le.get32(p, 16), "BI_BITFIELDS");
        assertEquals(0x00FF0000L, Le.get32(p, 40));
        assertEquals(0x0000FF00L, Le.get32(p, 44));
        assertEquals(0x000000FFL, Le.get32(p, 48));
        assertEquals(0xFF000000L, Le.get32(p, 52));
        assertEquals(124 + 8, p.length);
        // B, G, R times 128/255, rounded; then alpha. Transparent is all zero.
        assertArrayEquals(new int[] {0, 51, 128, 128, 0, 0, 0, 0}, row(p, 124, 8));
    }

    @Test
    void greySamplesAreTakenAsTheyAre() throws Exception {
        // The JDK's getRGB would take them as linear light and brighten them.
        BufferedImage grey = new BufferedImage(1, 1, BufferedImage.TYPE_BYTE_GRAY);
        grey.getRaster().setSample(0, 0, 0, 94);
        assertArrayEquals(new int[] {94, 94, 94}, row(Images.bitmapFromFile(png(grey)).packed, 40, 3));
        BufferedImage deep = new BufferedImage(1, 1, BufferedImage.TYPE_USHORT_GRAY);
        deep.getRaster().setSample(0, 0, 0, 94 * 257);
        assertArrayEquals(new int[] {94, 94, 94}, row(Images.bitmapFromFile(png(deep)).packed, 40, 3));
    }

    @Test
    void aHugeOrBrokenPictureIsRefusedBeforeItIsDecoded() throws Exception {
        byte[] huge = png(new BufferedImage(1, 1, BufferedImage.TYPE_INT_RGB));
        // The IHDR's width, big-endian: 5000.
        huge[16] = 0;
        huge[17] = 0;
        huge[18] = 0x13;
        huge[19] = (byte) 0x88;
        BadPicture tooLarge = assertThrows(BadPicture.class, () -> Images.bitmapFromFile(huge));
        assertTrue(tooLarge.getMessage().contains("5000x1 pixels, at most 4096"), tooLarge.getMessage());
        byte[] cut = Arrays.copyOf(png(new BufferedImage(8, 8, BufferedImage.TYPE_INT_RGB)), 40);
        assertThrows(BadPicture.class, () -> Images.bitmapFromFile(cut));
        BadPicture gif = assertThrows(BadPicture.class,
                () -> Images.bitmapFromFile("GIF89a............................................................".getBytes()));
        assertEquals("neither a BMP nor a PNG file", gif.getMessage());
        assertTrue(gif.hint.contains("BMP") && gif.hint.contains("PNG"));
    }
}
