"""The splash at a screen scale (HKCU\\Control Panel\\Desktop\\LogPixels, which
every new Wine process reads) for a launcher whose manifest declares DPI
awareness: the bitmap made for the scale, the fallbacks, the positions, and
a bitmap with per-pixel alpha in a layered window. One screen under Wine
never sends WM_DPICHANGED: that handling is host-tested."""

import struct
import subprocess
import zlib

import harness
from cases import DPI_PER_MONITOR, DPI_SYSTEM, UTF8_ONLY, SplashCase, bmp24
from config_table import ITEMS
from harness import REG_DWORD

DESKTOP = r"HKCU\Control Panel\Desktop"
SCREEN = (1024, 768)
BASE = (500, 339)
NO_TEXT = {ITEMS.STATUS_TEXT: None, ITEMS.VERSION_TEXT: None}


def scaled(value, dpi):
    """As the launcher and the kit round: to the nearest, halves up."""
    return (value * dpi + 48) // 96


def bmp32_alpha(width, height, pixel):
    """The kit's form of a picture with transparency: a version 5 header, bit
    fields with an alpha mask, premultiplied BGRA, bottom-up; pixel(x, y) ->
    (r, g, b, a) straight."""
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes(((b * a + 127) // 255, (g * a + 127) // 255, (r * a + 127) // 255, a))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = (struct.pack("<IiiHHIIiiII", 124, width, height, 1, 32, 3, len(pixels), 2835, 2835,
                          0, 0)
              + struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
              + struct.pack("<I", 0x73524742) + b"\0" * 48 + struct.pack("<IIII", 4, 0, 0, 0))
    return (b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
            + header + pixels)


def png(width, height, pixel, colour_type=6, depth=8, extra=b""):
    """A PNG file; pixel(x, y) -> (r, g, b, a). colour_type 6 (RGBA), 2 (RGB),
    4 (grey and alpha) or 0 (grey); depth 8 or 16; extra chunks before IDAT."""
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            values = {0: (r,), 2: (r, g, b), 4: (r, a), 6: (r, g, b, a)}[colour_type]
            for v in values:
                raw += bytes((v, v)) if depth == 16 else bytes((v,))
    assert len(values) == channels

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
            + extra + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def palette_png(width, height, index, palette):
    """An 8-bit palette PNG; index(x, y) -> entry of palette [(r, g, b, a)],
    the alphas in a tRNS chunk."""
    raw = b"".join(b"\0" + bytes(index(x, y) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c[:3]) for c in palette))
            + chunk(b"tRNS", bytes(c[3] for c in palette))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pattern(x, y):
    """No two neighbours alike, so a scaled or shifted picture shows."""
    return ((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256)


def solid(rgb):
    return lambda x, y: rgb


RED, GREEN, BLUE = (200, 30, 30), (30, 200, 30), (30, 30, 200)


class ScaleCase(SplashCase):
    def at_dpi(self, dpi):
        """The screen scale for the launchers started from now on."""
        before = harness.reg_get(DESKTOP, "LogPixels")
        harness.reg_set(DESKTOP, "LogPixels", REG_DWORD, dpi.to_bytes(4, "little"))
        if before:
            self.addCleanup(harness.reg_set, DESKTOP, "LogPixels", *before)
        else:
            self.addCleanup(harness.reg_del, DESKTOP, "LogPixels")

    def build(self, items=None, manifest=DPI_SYSTEM, bitmaps=()):
        """A launcher with the manifest and bitmaps {percent: BMP bytes}
        (100 replaces the plain one)."""
        app = self.app({ITEMS.SPLASH_TOPMOST: "1", **(items or {})})
        resources = []
        if manifest:
            path = app.path("manifest.xml")
            path.write_bytes(manifest.encode())
            resources.append((24, "#1", path))
        for percent, data in dict(bitmaps).items():
            path = app.path(f"splash{percent}.bmp")
            path.write_bytes(data)
            name = "ID_SPLASH_BMP" + ("" if percent == 100 else str(percent))
            resources.append((2, name, path))
        if resources:
            app.set_resources(resources)
        return app

    def show(self, app):
        """Starts the launcher with an application that stays up a while;
        (window, capture) once the splash has painted."""
        java = app.add_java(script=["sleep 4000"])
        running = app.start(env={"JAVA_HOME": java.home_win})
        self.addCleanup(running.wait)
        image = self.capture_splash(running)
        return self.splash(running), image

    def assertSize(self, window, size):
        left, top, right, bottom = window["rect"]
        self.assertEqual((right - left, bottom - top), size)
        self.assertEqual((left, top), tuple((s - w) // 2 for s, w in zip(SCREEN, size)))

    def assertAll(self, image, rgb, margin=0):
        """Every pixel (but a margin at the edges, where a filter may blend
        in what lies beyond) is rgb."""
        odd = {image.pixel(x, y) for y in range(margin, image.height - margin)
               for x in range(margin, image.width - margin)} - {rgb}
        self.assertEqual(odd, set())


class BitmapPerScaleTests(ScaleCase):
    def test_the_bitmap_made_for_the_scale_is_drawn_exactly(self):
        for dpi, percent in ((144, 150), (192, 200)):
            with self.subTest(dpi=dpi):
                self.at_dpi(dpi)
                size = (scaled(BASE[0], dpi), scaled(BASE[1], dpi))
                made = bmp24(*size, pattern)
                app = self.build(NO_TEXT, bitmaps={100: bmp24(*BASE, solid(RED)),
                                                   150: bmp24(750, 509, solid(GREEN)),
                                                   percent: made})
                window, image = self.show(app)
                self.assertSize(window, size)
                path = app.path("expected.bmp")
                path.write_bytes(made)
                expected = harness.read_bmp(path)
                self.assertEqual(image.rows, expected.rows)

    def test_else_the_next_larger_else_the_largest_scaled_to_the_size(self):
        # (screen, bitmaps the build has) -> the one drawn, scaled
        rows = [
            (144, {100: RED, 200: GREEN, 300: BLUE}, GREEN),
            (144, {100: RED, 125: BLUE, 175: GREEN}, GREEN),
            (192, {100: RED, 150: BLUE}, BLUE),
            (192, {100: RED}, RED),
            (120, {100: RED, 300: GREEN}, GREEN),
        ]
        for dpi, made, drawn in rows:
            with self.subTest(dpi=dpi, made=sorted(made)):
                self.at_dpi(dpi)
                bitmaps = {p: bmp24(scaled(BASE[0], p * 96 // 100),
                                    scaled(BASE[1], p * 96 // 100), solid(rgb))
                           for p, rgb in made.items()}
                window, image = self.show(self.build(NO_TEXT, bitmaps=bitmaps))
                self.assertSize(window, (scaled(BASE[0], dpi), scaled(BASE[1], dpi)))
                self.assertAll(image, drawn, margin=2)

    def test_the_lines_stand_at_the_scale_in_fonts_of_the_scale(self):
        items = {ITEMS.STATUS_TEXT_X: "100", ITEMS.STATUS_TEXT_Y: "120",
                 ITEMS.STATUS_TEXT: "Loading", ITEMS.VERSION_TEXT: None,
                 ITEMS.STATUS_TEXT_COLOR: "255,255,255", ITEMS.STATUS_FONT_SIZE: "12"}
        bitmaps = {100: bmp24(*BASE, solid((0, 0, 0)))}
        boxes = {}
        for dpi in (96, 144):
            self.at_dpi(dpi)
            _, image = self.show(self.build(items, bitmaps=bitmaps))
            boxes[dpi] = self.text_box(image)
        (l0, t0, r0, b0), (l1, t1, r1, b1) = boxes[96], boxes[144]
        # Where the line starts and how large it is: 1.5 times, to the pixel
        # that rounding and the font's own hinting allow.
        self.assertLessEqual(abs(l1 - 1.5 * l0), 2, boxes)
        self.assertLessEqual(abs(t1 - 1.5 * t0), 2, boxes)
        self.assertLessEqual(abs((b1 - t1) - 1.5 * (b0 - t0)), 3, boxes)
        self.assertLessEqual(abs((r1 - l1) - 1.5 * (r0 - l0)), 0.1 * (r0 - l0) + 3, boxes)

    def text_box(self, image):
        """The box of the pixels that are not black."""
        xs, ys = [], []
        for y in range(image.height):
            row = image.rows[y]
            for x in range(image.width):
                if row[3 * x:3 * x + 3] != b"\0\0\0":
                    xs.append(x)
                    ys.append(y)
        self.assertTrue(xs, "no text drawn")
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def test_per_monitor_awareness_takes_the_monitors_scale(self):
        self.at_dpi(144)
        made = bmp24(750, 509, pattern)
        window, image = self.show(self.build(NO_TEXT, manifest=DPI_PER_MONITOR,
                                             bitmaps={150: made}))
        self.assertSize(window, (750, 509))
        self.assertEqual(image.pixel(1, 1), pattern(1, 1))
        self.assertEqual(image.pixel(749, 508), pattern(749, 508))

    def test_without_the_declaration_the_splash_is_as_it_always_was(self):
        self.at_dpi(144)
        plain = bmp24(*BASE, pattern)
        for manifest in (None, UTF8_ONLY):
            with self.subTest(manifest=bool(manifest)):
                app = self.build(NO_TEXT, manifest=manifest,
                                 bitmaps={100: plain, 150: bmp24(750, 509, solid(GREEN))})
                window, image = self.show(app)
                self.assertSize(window, BASE)
                path = app.path("expected.bmp")
                path.write_bytes(plain)
                self.assertEqual(image.rows, harness.read_bmp(path).rows)


def rounded_corners(width, height, radius, rgb):
    """Opaque rgb with transparent corners and a half-transparent rim."""
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        distance = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        alpha = 255 if distance <= radius - 1 else 128 if distance <= radius else 0
        return (*rgb, alpha)
    return pixel


class AlphaTests(ScaleCase):
    """A picture with transparency is shown with per-pixel alpha. The bare
    root window of Xvfb is black, so a transparent pixel captures black."""

    def check_layered(self, window, image, size, rgb):
        self.assertTrue(window["exstyle"] & 0x00080000, "not a layered window")
        self.assertEqual((image.width, image.height), size)
        w, h = size
        self.assertEqual(image.pixel(w // 2, h // 2), rgb)
        self.assertEqual(image.pixel(0, 0), (0, 0, 0))
        self.assertEqual(image.pixel(w - 1, h - 1), (0, 0, 0))

    def capture_screen(self, window):
        return harness.capture(window["hwnd"], screen_only=True)

    def test_transparent_corners_show_what_is_behind(self):
        app = self.build(NO_TEXT, manifest=None,
                         bitmaps={100: bmp32_alpha(*BASE, rounded_corners(*BASE, 40, RED))})
        window, _ = self.show(app)
        self.check_layered(window, self.capture_screen(window), BASE, RED)

    def test_the_lines_are_drawn_opaque_into_the_picture(self):
        items = {ITEMS.STATUS_TEXT_X: "100", ITEMS.STATUS_TEXT_Y: "120",
                 ITEMS.STATUS_TEXT: "Loading", ITEMS.VERSION_TEXT: None,
                 ITEMS.STATUS_TEXT_COLOR: "255,255,255", ITEMS.STATUS_FONT_SIZE: "12"}
        app = self.build(items, manifest=None,
                         bitmaps={100: bmp32_alpha(*BASE, lambda x, y: (0, 0, 0, 0))})
        window, _ = self.show(app)
        image = self.capture_screen(window)
        box = [(x, y) for y in range(image.height) for x in range(image.width)
               if image.pixel(x, y) != (0, 0, 0)]
        self.assertTrue(box, "no text drawn over the transparent picture")
        self.assertIn((255, 255, 255), {image.pixel(x, y) for x, y in box})
        self.assertTrue(all(100 <= x < 200 and 115 <= y < 150 for x, y in box), box[:5])

    def test_a_scaled_picture_with_alpha_is_averaged_by_the_launcher(self):
        self.at_dpi(144)
        app = self.build(NO_TEXT,
                         bitmaps={100: bmp32_alpha(*BASE, rounded_corners(*BASE, 40, RED))})
        window, _ = self.show(app)
        self.check_layered(window, self.capture_screen(window), (750, 509), RED)


KIT = harness.dist_dir() / "strix-kit"


class KitPictureTests(ScaleCase):
    """The kit's [splash] bitmap and bitmap125 ... bitmap300, BMP or PNG."""

    def kit_build(self, splash, manifest="", files=None):
        """Builds from an INI whose [splash] section is splash (lines); files
        {name: bytes} beside it. (exit code, stderr, app)."""
        app = self.app()
        for name, data in (files or {}).items():
            app.path(name).write_bytes(data)
        ini = app.path("scaled.ini")
        ini.write_text("\n".join(
            ["[launcher]", "appName = Scaled", "mainClass = org.example.Main", "showSplash = 1",
             "splashTopmost = 1", "jvmSearchSequence = EJAVA_HOME;", "", "[splash]", *splash,
             "", "[manifest]", manifest]) + "\n", encoding="utf-8")
        done = subprocess.run([str(KIT), "build", str(ini), "-o", str(app.exe), "--base",
                               str(harness.dist_dir() / "launcher.exe")],
                              capture_output=True, text=True)
        return done.returncode, done.stderr, app

    def built(self, splash, manifest="", files=None):
        code, err, app = self.kit_build(splash, manifest, files)
        self.assertEqual(code, 0, err)
        return app

    def test_a_png_with_transparent_corners_is_shown_with_its_alpha(self):
        corners = rounded_corners(*BASE, 40, BLUE)
        rows = [("rgba", png(*BASE, corners)),
                ("palette with tRNS",
                 palette_png(*BASE, lambda x, y: 1 if corners(x, y)[3] == 255 else 0,
                             [(0, 0, 0, 0), (*BLUE, 255)]))]
        for name, picture in rows:
            with self.subTest(name):
                app = self.built(["bitmap = splash.png"], files={"splash.png": picture})
                window, _ = self.show(app)
                AlphaTests.check_layered(
                    self, window, harness.capture(window["hwnd"], screen_only=True), BASE, BLUE)

    def test_an_opaque_png_of_any_type_is_a_plain_bitmap(self):
        grey = lambda x, y: ((x + y) % 256,) * 3 + (255,)  # noqa: E731
        colour = lambda x, y: (*pattern(x, y), 255)  # noqa: E731
        rows = [("rgba 8", png(*BASE, colour), colour),
                ("rgb 16", png(*BASE, colour, colour_type=2, depth=16), colour),
                ("grey 8", png(*BASE, grey, colour_type=0), grey),
                ("grey and alpha 16", png(*BASE, grey, colour_type=4, depth=16), grey)]
        for name, picture, pixel in rows:
            with self.subTest(name):
                app = self.built(["bitmap = splash.png"], files={"splash.png": picture})
                window, image = self.show(app)
                self.assertFalse(window["exstyle"] & 0x00080000, "a layered window")
                for x, y in ((0, 0), (250, 100), (499, 338)):
                    self.assertEqual(image.pixel(x, y), pixel(x, y)[:3])

    def test_the_bitmap_for_150_percent_is_drawn_at_150_percent(self):
        self.at_dpi(144)
        app = self.built(["bitmap = splash.png", "bitmap150 = splash150.bmp",
                          "bitmap200 = splash200.png"], manifest="dpiAware = system",
                         files={"splash.png": png(*BASE, lambda x, y: (*RED, 255)),
                                "splash150.bmp": bmp24(750, 509, pattern),
                                "splash200.png": png(1000, 678, lambda x, y: (*GREEN, 255))})
        window, image = self.show(app)
        self.assertSize(window, (750, 509))
        for x, y in ((0, 0), (1, 1), (375, 254), (749, 508)):
            self.assertEqual(image.pixel(x, y), pattern(x, y))
        shown = subprocess.run([str(KIT), "show", str(app.exe)], capture_output=True, text=True)
        self.assertIn("# with bitmaps for 150 %, 200 %", shown.stdout)

    def test_a_picture_of_the_wrong_size_or_kind_is_refused_with_its_line(self):
        gif = b"GIF89a" + b"\0" * 64
        cases = [
            (["bitmap = a.bmp", "bitmap150 = b.bmp"], {"b.bmp": bmp24(751, 509, pattern)}, 10,
             "751x509 pixels, but the splash (500x339) at 150 % is 750x509"),
            (["bitmap = a.bmp", "bitmap125 = b.bmp"], {"b.bmp": bmp24(625, 423, pattern)}, 10,
             "at 125 % is 625x424"),
            (["bitmap = c.gif"], {"c.gif": gif}, 9, "neither a BMP nor a PNG file"),
            (["bitmap = a.bmp", "bitmap300 = c.gif"], {"c.gif": gif}, 10, "hint: save it as a "
             "24-bit BMP without compression, or as a PNG"),
            (["bitmap = a.bmp", "bitmap160 = b.bmp"], {"b.bmp": bmp24(800, 542, pattern)}, 10,
             "unknown key 'bitmap160' in [splash]"),
        ]
        for splash, files, line, words in cases:
            with self.subTest(splash=splash):
                code, err, app = self.kit_build(splash,
                                                files={"a.bmp": bmp24(*BASE, pattern), **files})
                self.assertEqual(code, 2, err)
                self.assertIn(f"scaled.ini:{line}: ", err)
                self.assertIn(words, err)
                self.assertFalse(app.exe.exists() and app.exe.stat().st_size > 0
                                 and harness.loadstring(app.exe, ITEMS.APP_NAME).data == b"Scaled")
