package org.strix.kit;

import org.strix.kit.config.Config;
import org.strix.kit.config.ConfigTable;
import org.strix.kit.config.Problem;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.Resource;
import org.strix.kit.picture.BadPicture;
import org.strix.kit.picture.Bitmap;
import org.strix.kit.picture.Images;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The INI's pictures in a build: the splash bitmap (its size settled against the base's when
 * the INI names none), its scaled bitmaps and the icon, read and checked, then put into the
 * resources.
 */
final class Pictures {
    private Pictures() {
    }

    /** The INI's splash bitmap; null when it names none or it cannot be used (a problem then). */
    static Bitmap readBitmap(Config config, List<Problem> problems) {
        if (config.bitmapPath.isEmpty())
            return null;
        try {
            return Images.bitmapFromFile(Images.readFile(Path.of(config.bitmapPath)));
        } catch (Refusal r) {
            problems.add(new Problem(config.bitmapLine, "cannot read the bitmap " + config.bitmapPath + ": " + r.why()));
        } catch (BadPicture p) {
            problems.add(new Problem(config.bitmapLine, config.bitmapPath + ": " + p.getMessage(), p.hint));
        }
        return null;
    }

    /** The INI's icon; null when it names none or it cannot be used (a problem then). */
    static Images.Icon readIcon(Config config, List<Problem> problems) {
        if (config.iconPath.isEmpty())
            return null;
        try {
            return Images.iconFromFile(Images.readFile(Path.of(config.iconPath)));
        } catch (Refusal r) {
            problems.add(new Problem(config.iconLine, "cannot read the icon " + config.iconPath + ": " + r.why()));
        } catch (BadPicture p) {
            problems.add(new Problem(config.iconLine, config.iconPath + ": " + p.getMessage()));
        }
        return null;
    }

    /** The splash's size settled (the base's bitmap's when the INI names none) and its scaled bitmaps read. */
    static List<ScaledSplash.Made> readSplash(Config config, List<Resource> resources, Bitmap bitmap,
            List<Problem> problems) throws Refusal {
        int width = 0, height = 0;
        if (config.bitmapPath.isEmpty()) {
            Resource old = Pe.find(resources, Resource.Name.of(Resource.RT_BITMAP),
                    Resource.Name.of(ConfigTable.SPLASH_BITMAP_NAME));
            int[] size = old == null ? null : Images.packedBitmapSize(old.data);
            if (size == null)
                throw new Refusal("the base launcher has no usable splash bitmap");
            width = size[0];
            height = size[1];
        } else if (bitmap != null) {
            width = bitmap.width;
            height = bitmap.height;
        }
        // Only with a readable bitmap can its size be compared.
        boolean sized = config.bitmapPath.isEmpty() || bitmap != null;
        if (sized)
            settleSplashSize(config, width, height, problems);
        return ScaledSplash.read(config, sized ? width : 0, height, problems);
    }

    private static void settleSplashSize(Config config, int width, int height, List<Problem> problems) {
        int[][] sides = {{ConfigTable.ITEM_SPLASH_WIDTH, width}, {ConfigTable.ITEM_SPLASH_HEIGHT, height}};
        String[] words = {"width", "height"};
        for (int i = 0; i < 2; i++) {
            int id = sides[i][0];
            String actual = Integer.toString(sides[i][1]);
            String value = config.texts.get(id);
            if (value == null)
                config.texts.put(id, actual);
            else if (!value.equals(actual))
                problems.add(new Problem(config.lineOf(id), Config.itemRow(id).key + " = " + value
                        + " differs from the bitmap's " + words[i] + " " + actual));
        }
    }

    /** The splash bitmap, its scaled bitmaps and the icon into the resources, where the INI names them. */
    static void put(List<Resource> resources, Bitmap bitmap, List<ScaledSplash.Made> scaled, Images.Icon icon)
            throws Refusal {
        if (bitmap != null) {
            Resource.Name bitmapType = Resource.Name.of(Resource.RT_BITMAP);
            Resource.Name bitmapName = Resource.Name.of(ConfigTable.SPLASH_BITMAP_NAME);
            Pe.remove(resources, bitmapType, bitmapName);
            resources.add(new Resource(bitmapType, bitmapName, 0, 0, bitmap.packed));
        }
        ScaledSplash.put(resources, scaled, bitmap != null);
        if (icon != null)
            replaceIcon(resources, icon);
    }

    private static void replaceIcon(List<Resource> resources, Images.Icon icon) throws Refusal {
        Resource.Name iconType = Resource.Name.of(Resource.RT_ICON);
        Resource.Name groupType = Resource.Name.of(Resource.RT_GROUP_ICON);
        Resource.Name groupName = Resource.Name.of(ConfigTable.SPLASH_ICON_NAME);
        // The old group's images go with it.
        Resource old = Pe.find(resources, groupType, groupName);
        if (old != null && old.data.length >= 6) {
            List<Integer> ids = new ArrayList<>();
            int count = Le.get16(old.data, 4);
            for (int i = 0; i < count && Le.inRange(old.data.length, 6 + 14L * i, 14); i++)
                ids.add(Le.get16(old.data, 6 + 14 * i + 12));
            for (int id : ids)
                Pe.remove(resources, iconType, Resource.Name.of(id));
        }
        Pe.remove(resources, groupType, groupName);
        for (int i = 0; i < icon.images.size(); i++) {
            if (Pe.find(resources, iconType, Resource.Name.of(i + 1)) != null)
                throw new Refusal("the base has another icon image numbered " + (i + 1));
            resources.add(new Resource(iconType, Resource.Name.of(i + 1), 0, 0, icon.images.get(i)));
        }
        resources.add(new Resource(groupType, groupName, 0, 0, icon.group));
    }
}
