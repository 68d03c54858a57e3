package org.strix.kit;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * The splash made for screen scales: [splash] bitmap125 ... bitmap300, each the 100 % picture's size
 * at its scale, rounded to the nearest pixel as the launcher rounds, stored as the bitmaps
 * ID_SPLASH_BMP125 ... beside ID_SPLASH_BMP. The launcher draws the one made for the screen it
 * shows on.
 */
final class ScaledSplash {
    static final int[] PERCENTS = {125, 150, 175, 200, 250, 300};
    private static final int PERCENT = 100;

    private ScaledSplash() {
    }

    static String key(int percent) {
        return "bitmap" + percent;
    }

    static boolean isKey(String key) {
        for (int percent : PERCENTS)
            if (key.equals(key(percent)))
                return true;
        return false;
    }

    static String resourceName(int percent) {
        return ConfigTable.SPLASH_BITMAP_NAME + percent;
    }

    /** size at percent, to the nearest pixel, halves up. */
    static int scaled(int size, int percent) {
        return (int) (((long) size * percent + PERCENT / 2) / PERCENT);
    }

    /** The scales the resources hold a bitmap for, as "150 %, 200 %"; empty for none. */
    static String scalesIn(List<Resource> resources) {
        StringBuilder scales = new StringBuilder();
        for (int percent : PERCENTS) {
            if (Pe.find(resources, Resource.Name.of(Resource.RT_BITMAP), Resource.Name.of(resourceName(percent))) == null)
                continue;
            scales.append(scales.length() > 0 ? ", " : "").append(percent).append(" %");
        }
        return scales.toString();
    }

    /** One bitmap read and checked. */
    static final class Made {
        final int percent;
        final Images.Bitmap bitmap;

        Made(int percent, Images.Bitmap bitmap) {
            this.percent = percent;
            this.bitmap = bitmap;
        }
    }

    /**
     * Reads the configured bitmaps; each that cannot be read, or is not the plain picture's size
     * (width x height) at its scale, is a problem of its line.
     */
    static List<Made> read(Config config, int width, int height, List<Problem> problems) {
        List<Made> made = new ArrayList<>();
        for (Map.Entry<Integer, String> e : config.scaledBitmapPaths.entrySet()) {
            int percent = e.getKey(), line = config.scaledBitmapLines.get(percent);
            String path = e.getValue();
            Images.Bitmap bitmap;
            try {
                bitmap = Images.bitmapFromFile(FileIo.readAll(Path.of(path)));
            } catch (Refusal r) {
                problems.add(new Problem(line, "cannot read the bitmap " + path + ": " + r.why()));
                continue;
            } catch (Images.BadPicture p) {
                problems.add(new Problem(line, path + ": " + p.getMessage(), p.hint));
                continue;
            }
            int w = scaled(width, percent), h = scaled(height, percent);
            if (width > 0 && (bitmap.width != w || bitmap.height != h)) {
                problems.add(new Problem(line, key(percent) + " = " + path + ": " + bitmap.width + "x" + bitmap.height
                        + " pixels, but the splash (" + width + "x" + height + ") at " + percent + " % is " + w + "x"
                        + h, "make it " + w + "x" + h + " pixels"));
                continue;
            }
            made.add(new Made(percent, bitmap));
        }
        return made;
    }

    /**
     * Puts the bitmaps into resources. A new plain picture takes the old scaled ones away, which
     * showed the old picture; with the base's plain one kept, the base's others stay too.
     */
    static void put(List<Resource> resources, List<Made> made, boolean newPlain) {
        Resource.Name type = Resource.Name.of(Resource.RT_BITMAP);
        for (int percent : PERCENTS) {
            Images.Bitmap bitmap = null;
            for (Made m : made)
                if (m.percent == percent)
                    bitmap = m.bitmap;
            Resource.Name name = Resource.Name.of(resourceName(percent));
            if (bitmap != null || newPlain)
                Pe.remove(resources, type, name);
            if (bitmap != null)
                resources.add(new Resource(type, name, 0, 0, bitmap.packed));
        }
    }
}
