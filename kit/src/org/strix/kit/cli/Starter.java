package org.strix.kit.cli;

import org.strix.kit.config.Ini;
import org.strix.kit.io.ByteBuf;
import org.strix.kit.io.Refusal;
import org.strix.kit.io.Utf;
import java.util.ArrayList;
import java.util.List;

/**
 * What `strix-kit init` writes: a commented starter INI for today's Java, and a plain splash
 * bitmap and icon of the kit's own making, so that init and build give a launcher that runs.
 */
final class Starter {
    static final String BITMAP_NAME = "splash.bmp";
    static final String ICON_NAME = "icon.ico";
    private static final int SPLASH_WIDTH = 480, SPLASH_HEIGHT = 300, TEXT_LEFT = 28, NAME_TOP = 96,
            ACCENT_TOP = 142, ACCENT_HEIGHT = 4, ACCENT_WIDTH = 84, STRIP_TOP = 264, STATUS_TOP = 276,
            BMP_FILE_HEADER_SIZE = 14, BMP_INFO_HEADER_SIZE = 40, ICO_HEADER_SIZE = 6, ICO_ENTRY_SIZE = 16;

    private static final int[] SLATE_TOP = {30, 43, 58}, SLATE_BOTTOM = {45, 66, 88}, STRIP = {24, 34, 46},
            ACCENT = {79, 163, 217}, ACCENT_DEEP = {46, 116, 168}, WHITE = {255, 255, 255};

    String name = "MyApp";
    String mainClass = ""; // empty: one made from the name
    String minJava = "17";
    /** The application's jar beside the INI, by its file name; empty: none. */
    String jar = "";

    private static int[] mix(int[] a, int[] b, double t) {
        return new int[] {(int) (a[0] + (b[0] - a[0]) * t + 0.5), (int) (a[1] + (b[1] - a[1]) * t + 0.5),
            (int) (a[2] + (b[2] - a[2]) * t + 0.5)};
    }

    private static String iniValue(String value) {
        String quoted = Ini.quote(value, false, new String[1]);
        return quoted != null ? quoted : value;
    }

    /** A class name from the application's: "Harbor Ledger" to com.example.harborledger.Main. */
    private static String classFromName(String name) {
        StringBuilder pkg = new StringBuilder();
        for (byte b : Utf.encode(name)) {
            char c = (char) (b & 0xFF);
            if (c >= 'A' && c <= 'Z')
                pkg.append((char) (c - 'A' + 'a'));
            else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && pkg.length() > 0))
                pkg.append(c);
        }
        return "com.example." + (pkg.length() == 0 ? "app" : pkg.toString()) + ".Main";
    }

    private String classpathLines() {
        if (jar.isEmpty())
            return "; Every .jar and .zip in lib beside the launcher; the launcher says so when\n"
                    + "; the folder is missing or empty.\n"
                    + "classpath = S1.\\lib;\n";
        return "; The application's jar, found beside this INI, goes inside the launcher,\n"
                + "; which is then the one file to ship (it comes first in the classpath).\n"
                + "jar = " + iniValue(jar) + "\n"
                + "; Archives in lib beside the launcher, if there are any.\n"
                + "classpath = X1;S0.\\lib;\n";
    }

    /** The INI text; refused when an option cannot be written into it. */
    String ini() throws Refusal {
        for (String value : new String[] {name, mainClass, minJava, jar})
            if (value.indexOf('\r') >= 0 || value.indexOf('\n') >= 0)
                throw new Refusal("an option holds a line break");
        if (name.isEmpty())
            throw new Refusal("--name needs a name");
        String quotedName = iniValue(name);
        String main = mainClass.isEmpty() ? classFromName(name) : mainClass;
        String status = iniValue("Starting " + name + "...");
        return launcherSection(quotedName, main) + splashTexts(quotedName, status) + otherSections(quotedName);
    }

    /** The head comment and [launcher]'s class, classpath, Java and window keys. */
    private String launcherSection(String quotedName, String main) {
        return "; A launcher for " + name + ", made by strix-kit init. Make the executable with\n"
                + ";     strix-kit build THIS.ini -o " + name + ".exe\n"
                + "; and put the application's jars in a folder lib beside it. Every key is\n"
                + "; described in the kit's guide (docs/user/kit.md).\n"
                + "\n"
                + "[launcher]\n"
                + "appName = " + quotedName + "\n"
                + "; The class whose main runs (\"mainClass =\" with nothing after it names none).\n"
                + "mainClass = " + main + "\n" + classpathLines()
                + "; Where Java is looked for, in order: a runtime bundled in jre beside the\n"
                + "; launcher, JAVA_HOME, the runtimes today's installers record, those of\n"
                + "; Java 1.x, then java.exe on the path.\n"
                + "jvmSearchSequence = R.\\jre;EJAVA_HOME;V;Y;S;\n"
                + "; Versions compared as numbers, as today's runtimes need: 17 admits 17.0.3\n"
                + "; and 21.\n"
                + "modernJava = 1\n"
                + "minJavaVersion = " + minJava + "\n"
                + "; No console window; the launcher ends when the application's first window\n"
                + "; shows.\n"
                + "useJavaw = 1\n"
                + "exitOnAppWindow = 1\n"
                + "\n";
    }

    /** [launcher]'s splash texts: the name on the picture, the status line below it. */
    private static String splashTexts(String quotedName, String status) {
        return "; The splash: the name on the picture, the status line below it.\n"
                + "showSplash = 1\n"
                + "versionText = " + quotedName + "\n"
                + "versionTextX = " + TEXT_LEFT + "\n"
                + "versionTextY = " + NAME_TOP + "\n"
                + "versionFontName = Tahoma\n"
                + "versionFontSize = 20\n"
                + "versionFontWeight = 700\n"
                + "versionTextColor = 255,255,255\n"
                + "statusText = " + status + "\n"
                + "statusTextX = " + TEXT_LEFT + "\n"
                + "statusTextY = " + STATUS_TOP + "\n"
                + "statusFontName = Tahoma\n"
                + "statusFontSize = 9\n"
                + "statusTextColor = 176,196,216\n"
                + "\n";
    }

    /** [splash]'s pictures, [manifest] and [version]. */
    private static String otherSections(String quotedName) {
        return "[splash]\n"
                + "; A plain picture of the kit's making: replace them with your own (a PNG or\n"
                + "; a 24-bit BMP, and an .ico file).\n"
                + "bitmap = " + BITMAP_NAME + "\n"
                + "icon = " + ICON_NAME + "\n"
                + "\n"
                + "[manifest]\n"
                + "; Names and paths in any script; sharp text on scaled screens.\n"
                + "utf8 = 1\n"
                + "dpiAware = system\n"
                + "\n"
                + "[version]\n"
                + "productName = " + quotedName + "\n"
                + "productVersion = 1.0.0\n"
                + "fileDescription = " + quotedName + "\n";
    }

    private static void putBmpHeaders(ByteBuf out, int width, int height, long pixelBytes) {
        out.add('B').add('M');
        out.put32(BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + pixelBytes);
        out.put32(0);
        out.put32(BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE);
        out.put32(BMP_INFO_HEADER_SIZE);
        out.put32(width);
        out.put32(height); // positive: bottom-up
        out.put16(1);
        out.put16(24);
        out.put32(0);
        out.put32(pixelBytes);
        out.put32(2835); // 72 dpi
        out.put32(2835);
        out.put32(0);
        out.put32(0);
    }

    private static int[] splashPixel(int x, int y) {
        if (y >= STRIP_TOP)
            return STRIP;
        int[] colour = mix(SLATE_TOP, SLATE_BOTTOM, (double) y / STRIP_TOP);
        if (y >= ACCENT_TOP && y < ACCENT_TOP + ACCENT_HEIGHT && x >= TEXT_LEFT && x < TEXT_LEFT + ACCENT_WIDTH)
            return ACCENT;
        // A faint lighter band towards the right keeps the plane from looking flat.
        double glow = 1.0 - (double) (SPLASH_WIDTH - x) / SPLASH_WIDTH;
        return mix(colour, SLATE_BOTTOM, glow * glow * 0.6);
    }

    /** A 24-bit bottom-up BMP file. */
    static byte[] splash() {
        int stride = (SPLASH_WIDTH * 3 + 3) & ~3;
        ByteBuf out = new ByteBuf(54 + stride * SPLASH_HEIGHT);
        putBmpHeaders(out, SPLASH_WIDTH, SPLASH_HEIGHT, (long) stride * SPLASH_HEIGHT);
        for (int row = 0; row < SPLASH_HEIGHT; row++) {
            int y = SPLASH_HEIGHT - 1 - row;
            for (int x = 0; x < SPLASH_WIDTH; x++) {
                int[] c = splashPixel(x, y);
                out.add(c[2]).add(c[1]).add(c[0]);
            }
            out.zeros(stride - SPLASH_WIDTH * 3);
        }
        return out.toArray();
    }

    private static double roundedSquare(double x, double y, double size) {
        double radius = size / 5, inset = size / 16;
        double lo = inset + radius, hi = size - inset - radius;
        double dx = x < lo ? lo - x : x > hi ? x - hi : 0;
        double dy = y < lo ? lo - y : y > hi ? y - hi : 0;
        return dx * dx + dy * dy <= radius * radius ? 1 : 0;
    }

    /** A play-like triangle pointing right: the start of something. */
    private static double innerMark(double x, double y, double size) {
        double left = size * 0.38, right = size * 0.70, top = size * 0.30, bottom = size * 0.70;
        if (x < left || x > right)
            return 0;
        double half = (bottom - top) / 2 * (1 - (x - left) / (right - left));
        double middle = (top + bottom) / 2;
        return y >= middle - half && y <= middle + half ? 1 : 0;
    }

    private static byte[] iconImage(int size) {
        ByteBuf out = new ByteBuf();
        out.put32(BMP_INFO_HEADER_SIZE);
        out.put32(size);
        out.put32(size * 2L); // the colour image and the mask
        out.put16(1);
        out.put16(32);
        for (int i = 0; i < 6; i++)
            out.put32(0);
        final int samples = 4;
        for (int row = 0; row < size; row++) {
            int y = size - 1 - row;
            for (int x = 0; x < size; x++) {
                double square = 0, mark = 0;
                for (int sy = 0; sy < samples; sy++) {
                    for (int sx = 0; sx < samples; sx++) {
                        double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
                        square += roundedSquare(px, py, size);
                        mark += innerMark(px, py, size);
                    }
                }
                square /= samples * samples;
                mark /= samples * samples;
                int[] base = mix(ACCENT, ACCENT_DEEP, (double) y / size);
                int[] c = mix(base, WHITE, mark);
                out.add(c[2]).add(c[1]).add(c[0]).add((int) (square * 255 + 0.5));
            }
        }
        // The mask: all shown; the alpha channel does the shaping.
        int maskStride = ((size + 31) / 32) * 4;
        out.zeros(maskStride * size);
        return out.toArray();
    }

    /** An .ico file with 16, 32 and 48 pixel images. */
    static byte[] icon() {
        int[] sizes = {16, 32, 48};
        List<byte[]> images = new ArrayList<>();
        for (int size : sizes)
            images.add(iconImage(size));
        ByteBuf out = new ByteBuf();
        out.put16(0).put16(1).put16(sizes.length); // an icon
        long offset = ICO_HEADER_SIZE + (long) ICO_ENTRY_SIZE * sizes.length;
        for (int i = 0; i < sizes.length; i++) {
            out.add(sizes[i]).add(sizes[i]).add(0).add(0);
            out.put16(1).put16(32);
            out.put32(images.get(i).length);
            out.put32(offset);
            offset += images.get(i).length;
        }
        for (byte[] image : images)
            out.add(image);
        return out.toArray();
    }
}
