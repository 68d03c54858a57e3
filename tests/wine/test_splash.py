"""The splash window: where it is, when it exists and what it shows."""

import time

import harness
from cases import NO_JVM, SPLASH_CLASS, STATUS_BOX, VERSION_BOX, SplashCase
from config_table import ITEMS

ART = harness.REPO / "build" / "win" / "art" / "splash.bmp"


def inside(box, x, y):
    left, top, right, bottom = box
    return left <= x < right and top <= y < bottom


def differing(image, reference, boxes):
    """Pixels that differ from the reference: (inside some box, outside all)."""
    inner = outer = 0
    for y in range(image.height):
        row, ref = image.rows[y], reference.rows[y]
        if row == ref[:len(row)]:
            continue
        for x in range(image.width):
            if row[3 * x:3 * x + 3] != ref[3 * x:3 * x + 3]:
                if any(inside(b, x, y) for b in boxes):
                    inner += 1
                else:
                    outer += 1
    return inner, outer


def box_colours(image, box):
    left, top, right, bottom = box
    return {image.pixel(x, y) for y in range(top, bottom) for x in range(left, right)}


class WindowTests(SplashCase):
    def test_centred_titled_and_topmost(self):
        _, running = self.start_watching()
        window = self.splash(running)
        self.assertEqual(window["title"], "Orvella")
        self.assertTrue(window["visible"])
        self.assertTrue(window["topmost"])
        left, top, right, bottom = window["rect"]
        self.assertEqual((right - left, bottom - top), (500, 339))
        self.assertEqual((left, top), ((1024 - 500) // 2, (768 - 339) // 2))

    def test_not_topmost_when_switched_off(self):
        _, running = self.start_watching({ITEMS.SPLASH_TOPMOST: "0"})
        self.assertFalse(self.splash(running)["topmost"])

    def test_no_window_when_switched_off_or_started_hidden(self):
        for items, show in (({ITEMS.SHOW_SPLASH: "0"}, None), (None, harness.SW_HIDE)):
            with self.subTest(items=items, show=show):
                _, running = self.start_watching(items, show=show, script=("sleep 1500",))
                time.sleep(1)
                self.assertEqual(harness.windows(pid=running.pid, cls=SPLASH_CLASS), [])

    def test_show_flag_2_is_on(self):
        _, running = self.start_watching({ITEMS.SHOW_SPLASH: "2"})
        self.assertIsNotNone(self.splash(running))

    def test_hidden_before_the_message_box(self):
        app = self.app()
        running = app.start()
        box = harness.dialog(pid=running.pid, close="none")
        self.assertEqual(box.message, NO_JVM)
        (window,) = harness.windows(pid=running.pid, cls=SPLASH_CLASS)
        self.assertFalse(window["visible"])
        harness.dialog(pid=running.pid, close="ok")
        self.assertEqual(running.wait().exit_code, 1)


class PixelTests(SplashCase):
    def reference(self):
        return harness.read_bmp(ART)

    def test_bitmap_with_both_lines_over_it_in_their_colours(self):
        image = self.capture_splash(self.start_watching()[1])
        reference = self.reference()
        status, _ = differing(image, reference, [STATUS_BOX])
        version, _ = differing(image, reference, [VERSION_BOX])
        _, elsewhere = differing(image, reference, [STATUS_BOX, VERSION_BOX])
        self.assertGreater(status, 50, "no status line")
        self.assertGreater(version, 50, "no version line")
        self.assertEqual(elsewhere, 0)
        self.assertIn((102, 102, 0), box_colours(image, STATUS_BOX))
        self.assertIn((0, 0, 51), box_colours(image, VERSION_BOX))

    def test_empty_status_leaves_only_the_version_line(self):
        image = self.capture_splash(self.start_watching({ITEMS.STATUS_TEXT: None})[1])
        inner, _ = differing(image, self.reference(), [STATUS_BOX])
        self.assertEqual(inner, 0)
        self.assertGreater(differing(image, self.reference(), [VERSION_BOX])[0], 50)

    def test_line_feed_keeps_the_status_on_one_line(self):
        image = self.capture_splash(self.start_watching({ITEMS.STATUS_TEXT: "First\nSecond"})[1])
        _, outer = differing(image, self.reference(), [STATUS_BOX, VERSION_BOX])
        self.assertEqual(outer, 0)

    def test_smaller_window_shows_the_top_left_of_the_bitmap(self):
        items = {ITEMS.SPLASH_WIDTH: "300", ITEMS.SPLASH_HEIGHT: "200", ITEMS.STATUS_TEXT: None}
        image = self.capture_splash(self.start_watching(items)[1])
        self.assertEqual((image.width, image.height), (300, 200))
        self.assertEqual(differing(image, self.reference(), []), (0, 0))

    def test_overlong_status_message_is_cut_and_harms_nothing_else(self):
        _, normal = self.start_watching()
        expected = self.capture_splash(normal)
        _, long = self.start_watching(script=[("comm", "M" + "s" * 3000 + "|"), "sleep 4000"])
        time.sleep(1)
        image = self.capture_splash(long)
        left, top, right, bottom = VERSION_BOX
        for y in range(top, bottom):
            self.assertEqual(image.rows[y][3 * left:3 * right],
                             expected.rows[y][3 * left:3 * right], f"version line, row {y}")
