"""The main window and start-up, end to end: a real window under Xvfb
loading the stand-in service."""

import os
import re
import unittest

from quillstone_it import x11
from quillstone_it.shell import LOG_LINE, strip_colour
from quillstone_it.testcase import ShellTestCase

TARGET = "quillstone_desktop_lib"
NO_COOKIES = r"DEBUG " + TARGET + r": notification stream: no cookies, signed out$"
CONNECTED = r" INFO " + TARGET + r": notification stream connected$"


class MainWindowCase(ShellTestCase):
    def wait_for_flag(self, page, frame="top", since=0):
        return self.control.wait_for_report(
            "flag", lambda r: r["page"] == page and r["frame"] == frame, since=since)

    def close_and_expect_status_0(self, shell):
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())

    def sign_in(self, user="alice"):
        """Signs in the way the page would: the window navigates to /login."""
        mark = self.control.reports()[-1]["seq"] if self.control.reports() else 0
        self.control.navigate_page("/login?user=" + user)
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar" and r["frame"] == "top",
                                     since=mark)
        return [s for s in self.control.sessions() if s["user"] == user][-1]["token"]


class WindowGeometryTest(MainWindowCase):
    def test_title_and_sizes_as_the_x_server_sees_them(self):
        shell = self.start_shell()
        window = shell.wait_for_window()
        layout = self.control.wait_for_layout("calendar")

        self.assertIn("QuillStone", x11.title(window))
        geometry = x11.geometry(window)
        self.assertEqual((geometry["width"], geometry["height"]), (1200, 820))
        self.assertEqual(x11.normal_hints(window).get("minimum"), (880, 600))
        # The web view fills the inner area: the page sees the same size.
        self.assertEqual((layout["innerWidth"], layout["innerHeight"]), (1200, 820))
        self.close_and_expect_status_0(shell)


class PageFlagTest(MainWindowCase):
    def test_flag_is_set_in_the_top_frame_before_the_first_script(self):
        shell = self.start_shell()
        shell.wait_for_window()

        top = self.wait_for_flag("calendar")
        self.assertEqual((top["type"], top["value"]), ("boolean", True))
        self.assertEqual(top["url"], "https://localhost:47443/calendar")

        # Navigations of the top frame get the flag again, on every page.
        for target, page in (("/page/next", "page"), ("/calendar?again=1", "calendar"),
                             ("/auth/desktop/prepare?a=1", "prepare")):
            mark = self.control.reports()[-1]["seq"]
            self.control.navigate_page(target)
            report = self.wait_for_flag(page, since=mark)
            self.assertEqual((report["type"], report["value"]), ("boolean", True), target)
            self.assertTrue(report["url"].endswith(target))
        self.close_and_expect_status_0(shell)

    def test_frames_inside_the_page_do_not_see_the_flag(self):
        shell = self.start_shell()
        shell.wait_for_window()
        for frame in ("frame-main", "frame-nav"):
            report = self.wait_for_flag("frame", frame=frame)
            self.assertEqual((report["type"], report["value"]), ("undefined", None), frame)
            self.assertFalse(report["top"])
        # The top frame's own flag is still there after its frames loaded.
        self.assertEqual(self.control.run_in_page("window.__QUILLSTONE_NATIVE_NOTIFY__"), "true")
        self.assertEqual(self.control.run_in_page("typeof window.__QUILLSTONE_NATIVE_NOTIFY__",
                                                  frame="frame-main"), "undefined")
        self.close_and_expect_status_0(shell)


class StartupFailureTest(MainWindowCase):
    def test_data_folder_that_cannot_be_created_keeps_website_data_in_memory(self):
        environment = self.new_environment()
        blocker = environment.path("not-a-folder")
        with open(blocker, "w") as handle:
            handle.write("a regular file where a folder should be\n")
        shell = self.start_shell(environment, log="debug",
                                 extra_env={"XDG_DATA_HOME": os.path.join(blocker, "data")})
        # The calendar still shows, signed out, and the log says why.
        shell.wait_for_log(r" WARN " + TARGET + r": website data folder unusable, keeping website data in memory "
                           r"for this run path=" + re.escape(os.path.join(blocker, "data")))
        shell.wait_for_window()
        self.wait_for_flag("calendar")
        self.close_and_expect_status_0(shell)

    def test_no_display_ends_with_101(self):
        shell = self.start_shell(display=False)
        self.assertEqual(shell.wait(), 101, shell.describe())
        self.assertIn("error while running the QuillStone desktop shell", shell.error_output())
        self.assertEqual(self.control.requests(), [])


class LoggingTest(MainWindowCase):
    def test_debug_lines_follow_the_line_format(self):
        shell = self.start_shell(log="debug", no_color="1")
        shell.wait_for_log(NO_COOKIES)
        shell.wait_for_window()
        self.close_and_expect_status_0(shell)

        lines = [line for line in shell.output(colour=True) if line]
        self.assertTrue(lines)
        for line in lines:
            match = LOG_LINE.match(line)
            self.assertIsNotNone(match, f"line out of format: {line!r}")
        ours = [LOG_LINE.match(line) for line in lines if f" {TARGET}: " in line]
        self.assertIn("notification stream: no cookies, signed out", [m["message"] for m in ours])

    def test_default_filter_shows_info_but_not_debug(self):
        shell = self.start_shell(log=None)
        shell.wait_for_window()
        self.wait_for_flag("calendar")
        self.sign_in()
        # The stream's next attempt after sign-in connects and says so at INFO.
        shell.wait_for_log(CONNECTED)
        self.close_and_expect_status_0(shell)
        levels = {LOG_LINE.match(line)["level"] for line in shell.output() if LOG_LINE.match(line)}
        self.assertNotIn("DEBUG", levels)
        self.assertNotIn("TRACE", levels)

    def test_colour_follows_no_color_even_on_a_pipe(self):
        cases = [(None, True), ("", True), ("1", False)]
        for no_color, coloured in cases:
            with self.subTest(NO_COLOR=no_color):
                shell = self.start_shell(log="debug", no_color=no_color)
                shell.wait_for_log(NO_COOKIES)
                shell.wait_for_window()
                self.close_and_expect_status_0(shell)
                raw = [line for line in shell.output(colour=True) if line]
                has_escapes = any("\x1b[" in line for line in raw)
                self.assertEqual(has_escapes, coloured, raw[:3])
                if coloured:
                    line = next(l for l in raw if "no cookies, signed out" in l)
                    self.assertTrue(line.startswith("\x1b[2m"), repr(line))
                    self.assertIn("\x1b[34mDEBUG\x1b[0m", line)
                    self.assertIsNotNone(LOG_LINE.match(strip_colour(line)))

    def test_empty_filter_logs_nothing(self):
        shell = self.start_shell(log="")
        shell.wait_for_window()
        self.wait_for_flag("calendar")
        self.sign_in()
        # Connected and signed out attempts have both happened: either would have logged.
        self.control.wait_for_stream_connection(open_only=True)
        self.close_and_expect_status_0(shell)
        self.assertEqual(shell.output(colour=True), [])


class CookiePersistenceTest(MainWindowCase):
    def test_session_cookie_survives_a_restart(self):
        environment = self.new_environment()
        first = self.start_shell(environment, log="debug")
        first.wait_for_window()
        self.wait_for_flag("calendar")
        token = self.sign_in()
        self.control.wait_for_stream_connection(open_only=True)
        self.close_and_expect_status_0(first)

        data = os.path.join(environment.data_home, "app.quillstone.desktop")
        self.assertTrue(os.path.isdir(data), "website data folder missing")
        self.assertTrue(os.path.isdir(os.path.join(environment.cache_home, "app.quillstone.desktop")))

        mark = self.control.requests()[-1]["seq"]
        second = self.start_shell(environment, log="debug")
        second.wait_for_window()
        calendar = self.control.wait_for_request("/calendar", since=mark)
        self.assertEqual(calendar["cookies"].get("quillstone_session"), token)
        # The narrow-path cookie stays on its own path.
        self.assertNotIn("quillstone_stream_hint", calendar["cookies"])

        # The second run's stream authenticates with the stored cookie at once.
        stream = self.control.wait_for_request("/api/v1/notifications/stream", since=mark)
        self.assertEqual(stream["cookies"].get("quillstone_session"), token)
        second.wait_for_log(CONNECTED)
        self.close_and_expect_status_0(second)


if __name__ == "__main__":
    unittest.main()
