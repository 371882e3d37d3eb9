"""The window's keys pressed as users of other keyboards press them: the
symbol each layout puts on the key, with that layout active. Each row checks
what the user sees: the page's zoom, the page reloaded from the service, the
find bar's count, the print dialog, a letter typed into the page."""

import time
import unittest

from quillstone_it import page, x11
from quillstone_it.accessibility import AT_BRIDGE, AccessibilityBus
from quillstone_it.service import ServiceTimeout
from quillstone_it.testcase import ShellTestCase

CLOSED = r"DEBUG quillstone_desktop_lib: find in page closed$"
FIELD = """
    const field = document.createElement('textarea');
    field.id = 'note';
    field.style = 'position: fixed; left: 0; top: 0; width: 400px; height: 80px; z-index: 10000';
    document.body.appendChild(field);
    'ok'
"""


class KeyboardLayoutsTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        # The display outlives the test: the next one starts on a plain us keyboard.
        self.addCleanup(x11.set_keyboard, "us")

    def page_width(self):
        return int(self.control.run_in_page("String(window.innerWidth)"))

    def wait_for_zoom(self, percent):
        # 1200 CSS pixels at 100 %; the engine rounds the zoomed width.
        width = 1200 * 100 / percent
        self.control.wait_until(lambda: abs(self.page_width() - width) <= 2, 30, f"the page at {percent} %")

    def last_request(self):
        requests = self.control.requests()
        return requests[-1]["seq"] if requests else 0

    def last_report(self):
        reports = self.control.reports()
        return reports[-1]["seq"] if reports else 0

    def press(self, layouts, group, keys):
        x11.set_keyboard(layouts, group)
        page.focus(self.window, 1190, 810)
        page.key(keys)

    def reloads(self, layouts, group, keys, bypassing_cache=False):
        requested, reported = self.last_request(), self.last_report()
        self.press(layouts, group, keys)
        request = self.control.wait_for_request("/calendar", since=requested)
        self.control.wait_for_layout("calendar", since=reported)
        # The engine asks every cache on the way to skip its copy only on a
        # reload that bypasses its own.
        headers = {name.lower(): value for name, value in request["headers"]}
        self.assertEqual(headers.get("pragma") == "no-cache", bypassing_cache, headers)

    def test_every_layout_reaches_the_windows_commands(self):
        bus = AccessibilityBus().start()
        self.addCleanup(bus.stop)
        shell = self.start_shell(log="debug", extra_env=AT_BRIDGE)
        self.window = shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        text = page.wait_for_text(self.window, "subdomain")
        word = "service"
        expected = text.lower().count(word)
        self.assertGreater(expected, 1, text)

        with self.subTest("us: Ctrl and the = key zooms in"):
            self.press("us", 0, "ctrl+equal")
            self.wait_for_zoom(110)
        with self.subTest("de: Ctrl and the + key zooms in"):
            self.press("de", 0, "ctrl+plus")
            self.wait_for_zoom(120)
        with self.subTest("fr: Ctrl and the 0 key, which gives à, zooms back to 100 %"):
            self.press("fr", 0, "ctrl+agrave")
            self.wait_for_zoom(100)

        # The plain reloads first: the engine may carry a bypass on to the next reload.
        with self.subTest("us: Ctrl+R reloads"):
            self.reloads("us", 0, "ctrl+r")
        with self.subTest("us,ru with Russian active: Ctrl and the R key (к) reloads"):
            self.reloads("us,ru", 1, "ctrl+Cyrillic_ka")
        with self.subTest("gr,us with Greek active: Ctrl and the R key (ρ) reloads"):
            self.reloads("gr,us", 0, "ctrl+Greek_rho")
        with self.subTest("us: Ctrl+Shift+R reloads bypassing the cache"):
            self.reloads("us", 0, "ctrl+shift+r", bypassing_cache=True)
        with self.subTest("us,ru with Russian active: Ctrl+Shift and the R key (К) reloads bypassing the cache"):
            self.reloads("us,ru", 1, "ctrl+shift+Cyrillic_KA", bypassing_cache=True)

        with self.subTest("us,ru with Russian active: Ctrl and the F key (а) opens the find bar"):
            since = len(shell.output())
            self.press("us,ru", 1, "ctrl+Cyrillic_a")
            # The word is Latin: each of its letters is pressed in the us group.
            page.key(*word)
            bus.wait_for_label(shell.pid, lambda label: label == f"{expected} matches", f"'{expected} matches'")
            page.key("Escape")
            shell.wait_for_log(CLOSED, since=since)

        with self.subTest("us,ru with Russian active: Ctrl and the P key (з) opens the print dialog"):
            self.press("us,ru", 1, "ctrl+Cyrillic_ze")
            dialog = x11.find_window(title="Print")
            x11.run("xdotool", "windowfocus", "--sync", str(dialog))
            page.key("Escape")
            self.control.wait_until(lambda: not x11.window_exists(dialog), 30, "the print dialog closed")

        with self.subTest("us,ru with Russian active: the R key alone types к into the page"):
            self.control.run_in_page(FIELD)
            x11.set_keyboard("us,ru", 1)
            requested = self.last_request()
            note = "document.getElementById('note').value"
            # A slow build may take the first click before the window has the
            # focus back from the print dialog: the field is emptied and the
            # key pressed again until it arrives.
            for _ in range(3):
                self.control.run_in_page(note + " = ''")
                x11.click(self.window, 200, 40)
                page.key("Cyrillic_ka")
                try:
                    self.control.wait_until(lambda: self.control.run_in_page(note) == "к", 10, "к typed")
                    break
                except ServiceTimeout:
                    continue
            # Long enough for a reload to have reached the service.
            time.sleep(1)
            self.assertEqual(self.control.requests(path="/calendar", since=requested), [])
            self.assertEqual(self.control.run_in_page(note), "к")


if __name__ == "__main__":
    unittest.main()
