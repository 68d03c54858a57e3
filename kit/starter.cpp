#include "starter.h"

#include <vector>

#include "ini.h"

const char *const starterBitmapName = "splash.bmp";
const char *const starterIconName = "icon.ico";

// The splash: a calm slate gradient, an accent bar under the name the
// launcher draws, a darker strip for the status line.
enum {
    SPLASH_WIDTH = 480,
    SPLASH_HEIGHT = 300,
    TEXT_LEFT = 28,
    NAME_TOP = 96,
    ACCENT_TOP = 142,
    ACCENT_HEIGHT = 4,
    ACCENT_WIDTH = 84,
    STRIP_TOP = 264,
    STATUS_TOP = 276,
    BMP_FILE_HEADER_SIZE = 14,
    BMP_INFO_HEADER_SIZE = 40,
    ICO_HEADER_SIZE = 6,
    ICO_ENTRY_SIZE = 16,
};

struct Rgb {
    int r, g, b;
};
static const Rgb slateTop = {30, 43, 58}, slateBottom = {45, 66, 88}, strip = {24, 34, 46},
                 accent = {79, 163, 217}, accentDeep = {46, 116, 168};

static Rgb mix(Rgb a, Rgb b, double t)
{
    return Rgb{(int)(a.r + (b.r - a.r) * t + 0.5), (int)(a.g + (b.g - a.g) * t + 0.5),
               (int)(a.b + (b.b - a.b) * t + 0.5)};
}

static std::string iniValue(const std::string &value)
{
    std::string out, why;
    return iniQuote(value, false, out, why) ? out : value;
}

// A class name from the application's: "Harbor Ledger" -> com.example.harborledger.Main.
static std::string classFromName(const std::string &name)
{
    std::string package;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            package.push_back((char)(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && !package.empty()))
            package.push_back(c);
    }
    return "com.example." + (package.empty() ? std::string("app") : package) + ".Main";
}

// With a jar beside the INI, the launcher is the one file to ship.
static std::string classpathLines(const StarterOptions &o)
{
    if (o.jar.empty())
        return "; Every .jar and .zip in lib beside the launcher; the launcher says so when\n"
               "; the folder is missing or empty.\n"
               "classpath = S1.\\lib;\n";
    return "; The application's jar, found beside this INI, goes inside the launcher,\n"
           "; which is then the one file to ship (it comes first in the classpath).\n"
           "jar = " +
           iniValue(o.jar) +
           "\n"
           "; Archives in lib beside the launcher, if there are any.\n"
           "classpath = S0.\\lib;\n";
}

bool starterIni(const StarterOptions &o, std::string &ini, std::string &why)
{
    for (const std::string *value : {&o.name, &o.mainClass, &o.minJava, &o.jar}) {
        if (value->find_first_of("\r\n") != std::string::npos) {
            why = "an option holds a line break";
            return false;
        }
    }
    if (o.name.empty()) {
        why = "--name needs a name";
        return false;
    }
    std::string name = iniValue(o.name);
    std::string mainClass = o.mainClass.empty() ? classFromName(o.name) : o.mainClass;
    std::string status = iniValue("Starting " + o.name + "...");
    ini = "; A launcher for " + o.name +
          ", made by strix-kit init. Make the executable with\n"
          ";     strix-kit build THIS.ini -o " +
          o.name +
          ".exe\n"
          "; and put the application's jars in a folder lib beside it. Every key is\n"
          "; described in the kit's README.\n"
          "\n"
          "[launcher]\n"
          "appName = " +
          name +
          "\n"
          "; The class whose main runs (\"mainClass =\" with nothing after it names none).\n"
          "mainClass = " +
          mainClass + "\n" + classpathLines(o) +
          "; Where Java is looked for, in order: a runtime bundled in jre beside the\n"
          "; launcher, JAVA_HOME, the runtimes today's installers record, those of\n"
          "; Java 1.x, then java.exe on the path.\n"
          "jvmSearchSequence = R.\\jre;EJAVA_HOME;V;Y;S;\n"
          "; Versions compared as numbers, as today's runtimes need: 17 admits 17.0.3\n"
          "; and 21.\n"
          "modernJava = 1\n"
          "minJavaVersion = " +
          o.minJava +
          "\n"
          "; No console window; the launcher ends when the application's first window\n"
          "; shows.\n"
          "useJavaw = 1\n"
          "exitOnAppWindow = 1\n"
          "\n"
          "; The splash: the name on the picture, the status line below it.\n"
          "showSplash = 1\n"
          "versionText = " +
          name +
          "\n"
          "versionTextX = " +
          std::to_string(TEXT_LEFT) +
          "\n"
          "versionTextY = " +
          std::to_string(NAME_TOP) +
          "\n"
          "versionFontName = Tahoma\n"
          "versionFontSize = 20\n"
          "versionFontWeight = 700\n"
          "versionTextColor = 255,255,255\n"
          "statusText = " +
          status +
          "\n"
          "statusTextX = " +
          std::to_string(TEXT_LEFT) +
          "\n"
          "statusTextY = " +
          std::to_string(STATUS_TOP) +
          "\n"
          "statusFontName = Tahoma\n"
          "statusFontSize = 9\n"
          "statusTextColor = 176,196,216\n"
          "\n"
          "[splash]\n"
          "; A plain picture of the kit's making: replace them with your own (a 24-bit\n"
          "; BMP and an .ico file).\n"
          "bitmap = " +
          starterBitmapName +
          "\n"
          "icon = " +
          starterIconName +
          "\n"
          "\n"
          "[manifest]\n"
          "; Names and paths in any script; sharp text on scaled screens.\n"
          "utf8 = 1\n"
          "dpiAware = system\n"
          "\n"
          "[version]\n"
          "productName = " +
          name +
          "\n"
          "productVersion = 1.0.0\n"
          "fileDescription = " +
          name + "\n";
    return true;
}

static void putBmpHeaders(Bytes &out, int width, int height, size_t pixelBytes)
{
    out.push_back('B');
    out.push_back('M');
    put32(out, (uint32_t)(BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + pixelBytes));
    put32(out, 0);
    put32(out, BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE);
    put32(out, BMP_INFO_HEADER_SIZE);
    put32(out, (uint32_t)width);
    put32(out, (uint32_t)height); // positive: bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, (uint32_t)pixelBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
}

static Rgb splashPixel(int x, int y)
{
    if (y >= STRIP_TOP)
        return strip;
    Rgb colour = mix(slateTop, slateBottom, (double)y / STRIP_TOP);
    if (y >= ACCENT_TOP && y < ACCENT_TOP + ACCENT_HEIGHT && x >= TEXT_LEFT &&
        x < TEXT_LEFT + ACCENT_WIDTH)
        return accent;
    // A faint lighter band towards the right keeps the plane from looking flat.
    double glow = 1.0 - (double)(SPLASH_WIDTH - x) / SPLASH_WIDTH;
    return mix(colour, slateBottom, glow * glow * 0.6);
}

Bytes starterSplash()
{
    size_t stride = ((size_t)SPLASH_WIDTH * 3 + 3) & ~(size_t)3;
    Bytes out;
    putBmpHeaders(out, SPLASH_WIDTH, SPLASH_HEIGHT, stride * SPLASH_HEIGHT);
    for (int row = 0; row < SPLASH_HEIGHT; row++) {
        int y = SPLASH_HEIGHT - 1 - row;
        for (int x = 0; x < SPLASH_WIDTH; x++) {
            Rgb c = splashPixel(x, y);
            out.push_back((uint8_t)c.b);
            out.push_back((uint8_t)c.g);
            out.push_back((uint8_t)c.r);
        }
        out.resize(out.size() + stride - (size_t)SPLASH_WIDTH * 3, 0);
    }
    return out;
}

// How much of the pixel at (x, y) of a size-pixel icon a shape covers,
// sampled four by four: the rounded square and the bar inside it.
static double roundedSquare(double x, double y, double size)
{
    double radius = size / 5, inset = size / 16;
    double lo = inset + radius, hi = size - inset - radius;
    double dx = x < lo ? lo - x : x > hi ? x - hi : 0;
    double dy = y < lo ? lo - y : y > hi ? y - hi : 0;
    return dx * dx + dy * dy <= radius * radius ? 1 : 0;
}

static double innerMark(double x, double y, double size)
{
    // A play-like triangle pointing right: the start of something.
    double left = size * 0.38, right = size * 0.70, top = size * 0.30, bottom = size * 0.70;
    if (x < left || x > right)
        return 0;
    double half = (bottom - top) / 2 * (1 - (x - left) / (right - left));
    double middle = (top + bottom) / 2;
    return y >= middle - half && y <= middle + half ? 1 : 0;
}

static Bytes iconImage(int size)
{
    Bytes out;
    put32(out, BMP_INFO_HEADER_SIZE);
    put32(out, (uint32_t)size);
    put32(out, (uint32_t)size * 2); // the colour image and the mask
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; i++)
        put32(out, 0);
    const int samples = 4;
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
            Rgb base = mix(accent, accentDeep, (double)y / size);
            Rgb c = mix(base, Rgb{255, 255, 255}, mark);
            out.push_back((uint8_t)c.b);
            out.push_back((uint8_t)c.g);
            out.push_back((uint8_t)c.r);
            out.push_back((uint8_t)(square * 255 + 0.5));
        }
    }
    // The mask: all shown; the alpha channel does the shaping.
    size_t maskStride = (((size_t)size + 31) / 32) * 4;
    out.resize(out.size() + maskStride * (size_t)size, 0);
    return out;
}

Bytes starterIcon()
{
    const int sizes[] = {16, 32, 48};
    const size_t count = sizeof sizes / sizeof sizes[0];
    std::vector<Bytes> images;
    for (int size : sizes)
        images.push_back(iconImage(size));
    Bytes out;
    put16(out, 0);
    put16(out, 1); // an icon
    put16(out, (uint32_t)count);
    size_t offset = ICO_HEADER_SIZE + ICO_ENTRY_SIZE * count;
    for (size_t i = 0; i < count; i++) {
        out.push_back((uint8_t)sizes[i]);
        out.push_back((uint8_t)sizes[i]);
        out.push_back(0);
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, (uint32_t)images[i].size());
        put32(out, (uint32_t)offset);
        offset += images[i].size();
    }
    for (const Bytes &image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}
