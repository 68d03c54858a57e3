// The splash at a screen scale: bitmap chosen, layout, DPI changes, manifest.
#include "splash/scale_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Checks the arithmetic and the choices that fit the splash to a screen resolution, from single
// lengths up to a whole layout and its change to another DPI. Each bit here marks one bitmap as
// available, in the order of splashScalePercents, so a chosen index leads back to its percentage.
// The first tables pin the scaling and the bitmap choice to literal numbers, and the DPI change
// test then uses those functions for its own expected values. The last test covers the DPI
// declaration read from manifest text.
enum : unsigned {
    B100 = 1u << 0,
    B125 = 1u << 1,
    B150 = 1u << 2,
    B175 = 1u << 3,
    B200 = 1u << 4,
    B250 = 1u << 5,
    B300 = 1u << 6,
};

TEST(SplashScale, RoundsToTheNearestPixel)
{
    // The result is value * dpi / 96, with halves rounded away from zero on both sides: 339 at 144
    // is 508.5 and gives 509, -3 gives -4.5 and so -5. Doubling the largest int must stop at that
    // int rather than wrap.
    const struct {
        int value, dpi, scaled;
    } rows[] = {
        {500, 96, 500},
        {500, 144, 750},
        {339, 144, 509},
        {339, 120, 424}, // 423.75
        {339, 192, 678},
        {13, 144, 20},
        {25, 144, 38},
        {327, 144, 491}, // 490.5
        {227, 168, 397},
        {1, 144, 2},
        {0, 288, 0},
        {-3, 144, -5},
        {-1, 144, -2},
        {7, 72, 5},
        {2147483647, 192, 2147483647},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.value << " at " << row.dpi);
        EXPECT_EQ(scaleToDpi(row.value, row.dpi), row.scaled);
    }
    // The kit's size check and the launcher's window agree at each scale.
    for (int i = 0; i < SPLASH_SCALE_COUNT; i++) {
        // The percentage becomes a DPI without loss at each scale, for example 125 to 120 and 175
        // to 168, so any difference between the two functions comes from their rounding. The odd
        // sizes produce halves, such as 3 at 150 %, which is 4.5.
        int percent = splashScalePercents[i];
        for (int size : {1, 3, 299, 339, 500, 4096})
            EXPECT_EQ(scaleToPercent(size, percent), scaleToDpi(size, percent * 96 / 100))
                << size << " at " << percent;
    }
}

TEST(SplashScale, FontHeightsInPointsAtTheResolution)
{
    // A point is 1/72 inch, so the height is points * dpi / 72, rounded. It is negative because
    // Windows reads a negative font height as the character height and a positive one as the cell
    // height.
    EXPECT_EQ(fontHeightAtDpi(8, 96), -11);  // 10.67
    EXPECT_EQ(fontHeightAtDpi(8, 144), -16); // 1.5 times 8 points
    EXPECT_EQ(fontHeightAtDpi(8, 192), -21); // 21.33
    EXPECT_EQ(fontHeightAtDpi(9, 96), -12);
    EXPECT_EQ(fontHeightAtDpi(0, 144), 0); // the system's size, as at 100 %
}

TEST(SplashScale, TheBitmapForTheScaleElseTheNextLargerElseTheLargest)
{
    // At 110 DPI the scale is about 115 %, so 125 is the next larger one. When nothing larger is
    // available the largest present is taken, and exact is false whenever the bitmap still has to
    // be stretched or shrunk.
    const struct {
        const char *name;
        unsigned available;
        int dpi;
        int percent;
        bool exact;
    } rows[] = {
        {"100 % alone", B100, 96, 100, true},
        {"the plain bitmap always counts", 0, 96, 100, true},
        {"150 % present", B100 | B150 | B200, 144, 150, true},
        {"200 % present", B100 | B150 | B200, 192, 200, true},
        {"125 % missing: the next larger", B100 | B150 | B200, 120, 150, false},
        {"175 % missing: 200", B100 | B150 | B200, 168, 200, false},
        {"250 % missing: the largest, 200", B100 | B150 | B200, 240, 200, false},
        {"150 % missing, nothing larger: the plain one scaled", B100, 144, 100, false},
        {"only a larger one", B100 | B300, 144, 300, false},
        {"between the scales: the next larger", B100 | B125 | B150, 110, 125, false},
        {"below 100 %: the plain one", B100 | B200, 72, 100, false},
        {"each scale", B100 | B125 | B150 | B175 | B200 | B250 | B300, 288, 300, true},
        {"175 %", B100 | B125 | B150 | B175 | B200 | B250 | B300, 168, 175, true},
        {"250 %", B100 | B250, 240, 250, true},
        {"bits beyond the scales are ignored", B100 | (1u << 9), 144, 100, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SplashBitmapChoice choice = chooseSplashBitmap(row.available, row.dpi);
        // These two must stop the test when they fail, because the index is used to read the table
        // just below.
        ASSERT_GE(choice.index, 0);
        ASSERT_LT(choice.index, SPLASH_SCALE_COUNT);
        EXPECT_EQ(splashScalePercents[choice.index], row.percent);
        EXPECT_EQ(choice.exact, row.exact);
    }
}

// Width and height, then the positions of the status and version texts, all in pixels at 96 DPI.
// The last two are the font heights of those texts in points.
const SplashLayout layout = {500, 339, 13, 25, 327, 227, 8, 9};

TEST(SplashScale, TheWholeLayoutScalesWithIt)
{
    SplashGeometry g = splashGeometryAt(layout, B100 | B150, 144);
    EXPECT_EQ(g.dpi, 144);
    EXPECT_EQ(g.width, 750);
    EXPECT_EQ(g.height, 509);
    EXPECT_EQ(g.statusX, 20);
    EXPECT_EQ(g.statusY, 38);
    // Each length is scaled from its own 96 DPI value: 327 gives 490.5 and so 491, 227 gives 340.5
    // and so 341.
    EXPECT_EQ(g.versionX, 491);
    EXPECT_EQ(g.versionY, 341);
    EXPECT_EQ(g.statusFontHeight, -16);
    EXPECT_EQ(g.versionFontHeight, -18);
    // The index counts places in the table of all scales (100, 125, 150), not among the two
    // bitmaps available here.
    EXPECT_EQ(g.bitmap.index, 2);
    EXPECT_TRUE(g.bitmap.exact);

    SplashGeometry plain = splashGeometryAt(layout, B100 | B150, 96);
    EXPECT_EQ(plain.width, 500);
    EXPECT_EQ(plain.height, 339);
    EXPECT_EQ(plain.statusX, 13);
    EXPECT_EQ(plain.versionY, 227);
    EXPECT_EQ(plain.bitmap.index, 0);
}

TEST(SplashScale, ADpiChangeTakesTheSuggestedRectangle)
{
    // The size equals the layout at 192 DPI, yet the same rectangle serves the rows for other
    // resolutions too. There it differs from the calculated size, which shows that the placement
    // is taken over as given and not worked out again.
    const SplashRect suggested = {1920, 100, 1920 + 1000, 100 + 678};
    const struct {
        const char *name;
        int current;
        // Two 16-bit words as WM_DPICHANGED packs them, with the horizontal resolution in the low
        // word. The last row makes the two differ to show which one is used.
        uint32_t wParam;
        bool changes;
        int dpi;
    } rows[] = {
        {"100 % to 200 %", 96, 192u | (192u << 16), true, 192},
        {"200 % back to 100 %", 192, 96u | (96u << 16), true, 96},
        {"150 % to 125 %", 144, 120u | (120u << 16), true, 120},
        {"the same resolution", 144, 144u | (144u << 16), false, 0},
        {"no resolution", 96, 0, false, 0},
        {"the horizontal word counts", 96, 144u | (96u << 16), true, 144},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SplashGeometry g = {};
        // Values that no row would produce, so a write shows up even when the function reports no
        // change.
        g.dpi = -1;
        SplashRect placed = {-1, -1, -1, -1};
        ASSERT_EQ(
            splashDpiChange(layout, B100 | B200, row.current, row.wParam, suggested, &g, &placed),
            row.changes);
        if (!row.changes) {
            EXPECT_EQ(g.dpi, -1) << "nothing written";
            EXPECT_EQ(placed.left, -1);
            continue;
        }
        EXPECT_EQ(g.dpi, row.dpi);
        EXPECT_EQ(g.width, scaleToDpi(500, row.dpi));
        EXPECT_EQ(g.statusY, scaleToDpi(25, row.dpi));
        EXPECT_EQ(g.bitmap.index, chooseSplashBitmap(B100 | B200, row.dpi).index);
        EXPECT_EQ(placed.left, suggested.left);
        EXPECT_EQ(placed.top, suggested.top);
        EXPECT_EQ(placed.right, suggested.right);
        EXPECT_EQ(placed.bottom, suggested.bottom);
    }
}

TEST(SplashScale, TheManifestsDeclarationAsWindowsReadsIt)
{
    // What the kit writes for [manifest] dpiAware = system and = permonitorv2.
    const std::string ws2005 = "<windowsSettings>\r\n      <dpiAware xmlns=\"http://schemas."
                               "microsoft.com/SMI/2005/WindowsSettings\">";
    const std::string ws2016 = "      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/"
                               "2016/WindowsSettings\">";
    // Element names must match in full and the closing tag must be present, while case and blanks
    // around a value do not matter. An unknown dpiAwareness value does not fall back to dpiAware.
    // In "sideways, System ,permonitor" the first entry is skipped, the second decides and the
    // third is not reached.
    const struct {
        std::string manifest;
        SplashDpiDeclaration declared;
    } rows[] = {
        {ws2005 + "true</dpiAware>\r\n</windowsSettings>", SPLASH_DPI_SYSTEM},
        {ws2005 + "true/pm</dpiAware>\r\n" + ws2016 + "PerMonitorV2</dpiAwareness>",
         SPLASH_DPI_PER_MONITOR},
        {"<assembly><activeCodePage>UTF-8</activeCodePage></assembly>", SPLASH_DPI_UNDECLARED},
        {"", SPLASH_DPI_UNDECLARED},
        {"<dpiAware>false</dpiAware>", SPLASH_DPI_UNDECLARED},
        {"<dpiAware> TRUE </dpiAware>", SPLASH_DPI_SYSTEM},
        {"<dpiAware>per monitor</dpiAware>", SPLASH_DPI_PER_MONITOR},
        {"<dpiAware>truer</dpiAware>", SPLASH_DPI_UNDECLARED},
        // dpiAwareness decides alone, by the first entry it knows.
        {"<dpiAware>true</dpiAware><dpiAwareness>unaware</dpiAwareness>", SPLASH_DPI_UNDECLARED},
        {"<dpiAware>true</dpiAware><dpiAwareness>sideways</dpiAwareness>", SPLASH_DPI_UNDECLARED},
        {"<dpiAwareness>sideways, System ,permonitor</dpiAwareness>", SPLASH_DPI_SYSTEM},
        // A known entry ends the list, unaware too: what follows it is never read.
        {"<dpiAwareness>unaware, permonitorv2</dpiAwareness>", SPLASH_DPI_UNDECLARED},
        {"<dpiAwareness>sideways, Unaware ,system</dpiAwareness>", SPLASH_DPI_UNDECLARED},
        {"<dpiAwareness>PerMonitor</dpiAwareness>", SPLASH_DPI_PER_MONITOR},
        {"<ws:dpiAwareness>permonitorv2</ws:dpiAwareness>", SPLASH_DPI_PER_MONITOR},
        // Other elements, and cut ones, declare nothing.
        {"<dpiAwareX>true</dpiAwareX>", SPLASH_DPI_UNDECLARED},
        {"<dpiAware/>", SPLASH_DPI_UNDECLARED},
        {"<dpiAware>true", SPLASH_DPI_UNDECLARED},
        {"<dpiAware", SPLASH_DPI_UNDECLARED},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.manifest);
        EXPECT_EQ(splashDpiDeclarationOf(row.manifest.data(), row.manifest.size()), row.declared);
    }
    // The length bounds the read: what lies past it is not seen.
    const std::string cut = "<dpiAware>true</dpiAware>";
    // Twelve bytes end after "<dpiAware>tr". The rest is still in memory, so a read beyond the
    // given length would find the closing tag and answer SPLASH_DPI_SYSTEM.
    EXPECT_EQ(splashDpiDeclarationOf(cut.data(), 12), SPLASH_DPI_UNDECLARED);
}

} // namespace
