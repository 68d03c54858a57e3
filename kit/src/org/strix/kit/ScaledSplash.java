package org.strix.kit;

import org.strix.kit.config.Config;
import org.strix.kit.config.Problem;
import org.strix.kit.config.SplashScales;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Refusal;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.Resource;
import org.strix.kit.picture.BadPicture;
import org.strix.kit.picture.Bitmap;
import org.strix.kit.picture.Images;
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
    private ScaledSplash() {
    }

    /** The scales the resources hold a bitmap for, as "150 %, 200 %"; empty for none. */
    static String scalesIn(List<Resource> resources) {
        StringBuilder scales = new StringBuilder();
        for (int percent : SplashScales.PERCENTS) {
            if (Pe.find(resources, Resource.Name.of(Resource.RT_BITMAP), Resource.Name.of(SplashScales.resourceName(percent))) == null)
                continue;
            scales.append(scales.length() > 0 ? ", " : "").append(percent).append(" %");
        }
        return scales.toString();
    }

    /** One bitmap read and checked. */
    static final class Made {
        final int percent;
        final Bitmap bitmap;

        Made(int percent, Bitmap bitmap) {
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
            Bitmap bitmap;
            try {
                bitmap = Images.bitmapFromFile(Images.readFile(Path.of(path)));
            } catch (Refusal r) {
                problems.add(new Problem(line, "cannot read the bitmap " + path + ": " + r.why()));
                continue;
            } catch (BadPicture p) {
                problems.add(new Problem(line, path + ": " + p.getMessage(), p.hint));
                continue;
            }
            int w = SplashScales.scaled(width, percent), h = SplashScales.scaled(height, percent);
            if (width > 0 && (bitmap.width != w || bitmap.height != h)) {
                problems.add(new Problem(line, SplashScales.key(percent) + " = " + path + ": " + bitmap.width + "x" + bitmap.height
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
        for (int percent : SplashScales.PERCENTS) {
            Bitmap bitmap = null;
            for (Made m : made)
                if (m.percent == percent)
                    bitmap = m.bitmap;
            Resource.Name name = Resource.Name.of(SplashScales.resourceName(percent));
            if (bitmap != null || newPlain)
                Pe.remove(resources, type, name);
            if (bitmap != null)
                resources.add(new Resource(type, name, 0, 0, bitmap.packed));
        }
    }
}
