package org.strix.kit.picture;

import org.strix.kit.io.ByteBuf;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** The splash picture and the icon: BMP (or PNG) and .ico files as resources hold them. */
public final class Images {
    private static final int BMP_FILE_HEADER = 14, INFO_HEADER = 40, MAX_SIDE = 32767;
    private static final String PICTURE_HINT = "save it as a 24-bit BMP without compression, or as a PNG";

    // The largest splash the launcher takes, 4096 x 4096 pixels of four bytes, stored without
    // compression, with room for headers: no picture or icon the kit takes needs a larger file.
    private static final int MAX_FILE_BYTES = 80 << 20;

    private Images() {
    }

    /** A picture file read for the readers below; one larger than any they take is refused unread. */
    public static byte[] readFile(Path file) throws Refusal {
        byte[] bytes = FileIo.readAtMost(file, MAX_FILE_BYTES);
        if (bytes.length > MAX_FILE_BYTES)
            throw new Refusal("larger than " + (MAX_FILE_BYTES >> 20) + " MiB, more than any splash picture or icon");
        return bytes;
    }

    /** A BMP file checked and turned into the packed bitmap a resource holds: header, pixels bottom-up. */
    public static Bitmap bitmapFromFile(byte[] f) throws BadPicture {
        if (Png.is(f))
            return Png.toBitmap(f);
        if (f.length < 54 || f[0] != 'B' || f[1] != 'M')
            throw new BadPicture("neither a BMP nor a PNG file", PICTURE_HINT);
        long offBits = Le.get32(f, 10);
        long headerSize = Le.get32(f, 14);
        if (headerSize < INFO_HEADER || !Le.inRange(f.length, BMP_FILE_HEADER, headerSize))
            throw new BadPicture("not a BMP file with a Windows bitmap header", "");
        int w = (int) Le.get32(f, 18), h = (int) Le.get32(f, 22);
        int planes = Le.get16(f, 26), bits = Le.get16(f, 28);
        long compression = Le.get32(f, 30);
        if (bits != 24 || compression != 0 || planes != 1)
            throw new BadPicture("the bitmap must be an uncompressed (BI_RGB) 24-bit BMP (it has " + bits
                    + " bits per pixel, compression " + compression + ")",
                    PICTURE_HINT);
        if (w <= 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || h < -MAX_SIDE)
            throw new BadPicture("the bitmap's size " + w + "x" + h + " is out of range", "");
        int width = w, height = Math.abs(h);
        if (width > Bitmap.MAX_SPLASH_SIDE || height > Bitmap.MAX_SPLASH_SIDE)
            throw new BadPicture("the bitmap is " + width + "x" + height + " pixels, at most " + Bitmap.MAX_SPLASH_SIDE
                    + " a side allowed", "the splash shows at the bitmap's size: scale it down");
        long stride = ((long) w * 3 + 3) & ~3L;
        long pixels = stride * height;
        if (!Le.inRange(f.length, offBits, pixels) || offBits < BMP_FILE_HEADER + headerSize)
            throw new BadPicture("the bitmap file is cut short", "");
        long colours = Le.get32(f, 46);
        if (h > 0 && offBits == BMP_FILE_HEADER + headerSize && headerSize == INFO_HEADER && colours == 0) {
            byte[] packed = new byte[f.length - BMP_FILE_HEADER];
            System.arraycopy(f, BMP_FILE_HEADER, packed, 0, packed.length);
            return new Bitmap(packed, width, height);
        }
        // A gap, a colour table or a newer header: a plain header with the pixels right behind
        // it, which is what a packed bitmap must be.
        ByteBuf packed = new ByteBuf((int) (INFO_HEADER + pixels));
        packed.add(f, BMP_FILE_HEADER, INFO_HEADER);
        packed.set32(0, INFO_HEADER);
        packed.set32(20, pixels);
        packed.set32(32, 0);
        packed.set32(36, 0);
        packed.set32(8, height);
        // A top-down file (negative height) is stored bottom-up, the form the launcher draws.
        for (int row = 0; row < height; row++) {
            long from = offBits + stride * (h < 0 ? height - 1 - row : row);
            packed.add(f, (int) from, (int) stride);
        }
        return new Bitmap(packed.toArray(), width, height);
    }

    /** The size a packed bitmap resource declares; null when it declares none. */
    public static int[] packedBitmapSize(byte[] p) {
        if (p.length < 16 || Le.get32(p, 0) < 12)
            return null;
        if (Le.get32(p, 0) == 12)
            return new int[] {Le.get16(p, 4), Le.get16(p, 6)};
        int w = (int) Le.get32(p, 4), h = (int) Le.get32(p, 8);
        if (w <= 0 || h == 0 || h < -MAX_SIDE || w > MAX_SIDE || h > MAX_SIDE)
            return null;
        return new int[] {w, Math.abs(h)};
    }

    public static final class Icon {
        public final byte[] group;
        public final List<byte[]> images;

        public Icon(byte[] group, List<byte[]> images) {
            this.group = group;
            this.images = images;
        }
    }

    private static final byte[] PNG = {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    /** An .ico file checked and split into a group (entries numbered 1..n) and its images. */
    public static Icon iconFromFile(byte[] f) throws BadPicture {
        if (f.length < 6 || Le.get16(f, 0) != 0 || Le.get16(f, 2) != 1)
            throw new BadPicture("not an icon (.ico) file", "");
        int count = Le.get16(f, 4);
        if (count == 0 || !Le.inRange(f.length, 6, (long) count * 16))
            throw new BadPicture(count == 0 ? "the icon file holds no image" : "the icon file is cut short", "");
        ByteBuf group = new ByteBuf();
        group.put16(0).put16(1).put16(count);
        List<byte[]> images = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            int e = 6 + 16 * i;
            long size = Le.get32(f, e + 8), offset = Le.get32(f, e + 12);
            String which = "icon image " + (i + 1);
            if (size < 40 || !Le.inRange(f.length, offset, size))
                throw new BadPicture(which + " lies outside the file", "");
            int img = (int) offset;
            boolean png = true;
            for (int k = 0; k < PNG.length; k++)
                png = png && f[img + k] == PNG[k];
            if (!png && Le.get32(f, img) != 40)
                throw new BadPicture(which + " is neither a bitmap nor a PNG image", "");
            group.add(f, e, 12); // size, colours, planes, bits, bytes
            group.put16(i + 1);
            byte[] image = new byte[(int) size];
            System.arraycopy(f, img, image, 0, (int) size);
            images.add(image);
        }
        return new Icon(group.toArray(), images);
    }
}
