package org.strix.kit.picture;

import org.strix.kit.io.Refusal;
import java.nio.file.Path;

/**
 * Whether a build would take a splash picture or an icon, by the kit's own readers: for a
 * tool that writes an INI (the import) and must not name a picture that stops the build.
 */
public final class PictureCheck {
    private PictureCheck() {
    }

    /** null when the kit takes the file as the splash picture, else why not. */
    public static String bitmapProblem(Path file) {
        try {
            Images.bitmapFromFile(Images.readFile(file));
            return null;
        } catch (Refusal r) {
            return "cannot be read: " + r.why();
        } catch (BadPicture p) {
            return "is refused by the kit: " + p.getMessage();
        }
    }

    /** null when the kit takes the file as the icon, else why not. */
    public static String iconProblem(Path file) {
        try {
            Images.iconFromFile(Images.readFile(file));
            return null;
        } catch (Refusal r) {
            return "cannot be read: " + r.why();
        } catch (BadPicture p) {
            return "is refused by the kit: " + p.getMessage();
        }
    }
}
