"""The navigation policy from the real page: what stays in the window, what
goes to the desktop's default handler (the fake launchers on PATH), what is
blocked, and the desktop prepare hop."""

import os
import re
import time
import unittest

from quillstone_it import page, paths, x11
from quillstone_it.testcase import ShellTestCase

ORIGIN = "https://localhost:47443"
TARGET = "quillstone_desktop_lib"
BLOCKED = r" WARN " + TARGET + r": blocked an unsupported navigation url=(?P<url>.*)$"
OPEN_FAILED = r" WARN " + TARGET + r": failed to open an external URL error=(?P<error>.*)$"

LINUX_LAUNCHERS = ("xdg-open", "gio", "gnome-open", "kde-open6", "kde-open5", "kde-open")

# How long a refused navigation gets to show that nothing else happens.
SETTLE = 1.5

# Gesture-less opens closer together than this are one burst; a test that
# opens several in turn waits a little longer between them.
BURST_GAP = 1.2

LEFT_OUT = (r" WARN " + TARGET + r": opened only the first of a burst of external addresses without a user "
            r"gesture left_out=(?P<count>\d+)$")

# How often a hostile frame repeats one blocked navigation.
HOSTILE_NAVIGATIONS = 300

# How many distinct blocked addresses a frame tries in a row.
VARIED_NAVIGATIONS = 1000


class NavigationCase(ShellTestCase):
    def open_calendar(self, **options):
        environment = options.pop("environment", None) or self.new_environment()
        shell = self.start_shell(environment, **options)
        window = shell.wait_for_window()
        layout = self.control.wait_for_layout("calendar")
        return environment, shell, window, layout

    def mark(self):
        reports = self.control.reports()
        return reports[-1]["seq"] if reports else 0

    def assert_still_on_calendar(self):
        self.assertEqual(self.control.run_in_page("location.pathname"), "/calendar")

    def launched(self, environment, count=1):
        calls = environment.launchers.wait_for_calls(count, timeout=30)
        return [(call["name"], call["argv"]) for call in calls]


class TopFrameNavigationTest(NavigationCase):
    def test_web_and_mail_addresses_go_to_the_default_handler_with_the_full_url(self):
        environment, shell, _, _ = self.open_calendar()
        targets = [
            "https://example.com/external?x=1#top",
            "http://localhost:47443/calendar",
            "https://sub.localhost:47443/calendar",
            "mailto:someone@example.com?subject=Hi",
            ORIGIN + "/auth/desktop/start?x=1&state=abc#frag",
        ]
        for index, target in enumerate(targets):
            time.sleep(BURST_GAP if index else 0)
            self.control.navigate_page(target)
            self.assertEqual(self.launched(environment, index + 1)[index], ("xdg-open", [target]), target)
        time.sleep(SETTLE)
        self.assert_still_on_calendar()
        # The desktop start page never loads inside the window.
        self.assertEqual(self.control.requests(path="/auth/desktop/start"), [])
        self.assertEqual(len(environment.launchers.calls()), len(targets))

    def test_unsupported_schemes_are_blocked_with_a_warning(self):
        environment, shell, _, _ = self.open_calendar()
        code = self.control.issue_code()
        # A sign-in link is logged without its code, also where a blank follows an escaped query.
        expected = {
            "data:text/html,%3Cp%3Edata%3C/p%3E": "data:text/html,%3Cp%3Edata%3C/p%3E",
            "tel:+15550100": "tel:+15550100",
            "quillstone://auth?code=" + code: "quillstone://auth?[redacted]",
            "foo:quillstone://auth%3Fx b%26code=" + code: "foo:quillstone://auth%3F[redacted]",
            "ftp://example.com/file.txt": "ftp://example.com/file.txt",
        }
        for target, logged in expected.items():
            since = len(shell.output())
            self.control.navigate_page(target)
            _, match = shell.wait_for_log(BLOCKED, since=since, timeout=30)
            self.assertEqual(match["url"], logged)
        self.assertNotIn(code, "\n".join(shell.output()))
        time.sleep(SETTLE)
        self.assert_still_on_calendar()
        self.assertEqual(environment.launchers.calls(), [])
        # A sign-in link from the page itself claims nothing.
        self.assertEqual(self.control.claims(), [])

    def test_service_pages_load_in_the_window(self):
        environment, shell, _, _ = self.open_calendar()
        for target, path in (("/auth/desktop/start/", "/auth/desktop/start/"), ("/OAUTH/google", "/OAUTH/google"),
                             ("/oauth/Google?x=1", "/oauth/Google"), ("/page/next?q=1", "/page/next")):
            mark = self.mark()
            self.control.navigate_page(target)
            self.control.wait_for_request(path=path, timeout=30)
            report = self.control.wait_for_report("flag", lambda r: r["frame"] == "top", since=mark)
            self.assertEqual(report["url"], ORIGIN + target)
        self.assertEqual(environment.launchers.calls(), [])

    def test_sign_in_start_takes_the_prepare_hop_keeping_query_and_fragment(self):
        environment, shell, _, _ = self.open_calendar()
        for target, expected in (("/oauth/google?a=1#f", "/auth/desktop/prepare?a=1#f"),
                                 ("/oauth/googleplus", "/auth/desktop/prepare"),
                                 ("/oauth/google/callback?", "/auth/desktop/prepare?")):
            mark = self.mark()
            self.control.navigate_page(target)
            report = self.control.wait_for_report("flag", lambda r: r["frame"] == "top", since=mark)
            self.assertEqual((report["page"], report["url"]), ("prepare", ORIGIN + expected), target)
            self.control.navigate_page("/calendar")
            self.control.wait_for_layout("calendar", since=report["seq"])
        self.assertEqual(self.control.requests(prefix="/oauth/"), [])
        self.assertEqual(environment.launchers.calls(), [])

    def test_the_whole_sign_in_leaves_for_the_browser_from_the_prepare_page(self):
        environment, shell, window, layout = self.open_calendar()
        mark = self.mark()
        x11.click_element(window, layout, "oauth")
        self.control.wait_for_report("flag", lambda r: r["page"] == "prepare", since=mark)
        prepare = self.control.wait_for_layout("prepare", since=mark)
        x11.click_element(window, prepare, "continue")
        self.assertEqual(self.launched(environment), [("xdg-open", [ORIGIN + "/auth/desktop/start?a=1"])])


class FrameNavigationTest(NavigationCase):
    def test_frame_leaving_the_service_is_refused_and_opened_outside(self):
        environment, shell, _, _ = self.open_calendar()
        self.control.run_in_page("document.getElementById('frame-nav').src = 'https://example.com/framed?q=1'; 1")
        self.assertEqual(self.launched(environment), [("xdg-open", ["https://example.com/framed?q=1"])])
        time.sleep(SETTLE)
        self.assertEqual(self.control.run_in_page("location.href", frame="frame-nav"),
                         ORIGIN + "/calendar/frame?name=nav")
        self.assert_still_on_calendar()

    def test_frame_sign_in_moves_the_whole_window_to_the_prepare_page(self):
        environment, shell, _, _ = self.open_calendar()
        mark = self.mark()
        self.control.navigate_page("/oauth/google?from=frame#x", frame="frame-main")
        report = self.control.wait_for_report("flag", lambda r: r["frame"] == "top", since=mark)
        self.assertEqual((report["page"], report["url"]),
                         ("prepare", ORIGIN + "/auth/desktop/prepare?from=frame#x"))
        self.assertEqual(self.control.requests(prefix="/oauth/"), [])

    def test_frames_may_show_about_blank_and_blocked_schemes_stay_out(self):
        environment, shell, _, _ = self.open_calendar()
        self.control.navigate_page("about:blank", frame="frame-main")
        since = len(shell.output())
        self.control.run_in_page(
            "document.getElementById('frame-nav').src = 'data:text/html,%3Cp%3Ex%3C/p%3E'; 1")
        _, match = shell.wait_for_log(BLOCKED, since=since, timeout=30)
        self.assertEqual(match["url"], "data:text/html,%3Cp%3Ex%3C/p%3E")
        self.assertEqual(self.control.run_in_page(
            "document.getElementById('frame-main').contentWindow.location.href"), "about:blank")
        self.assertEqual(environment.launchers.calls(), [])


class HostileFrameTest(NavigationCase):
    def test_a_frame_looping_on_a_huge_blocked_link_leaves_the_shell_responsive_and_the_log_small(self):
        environment, shell, _, _ = self.open_calendar()
        code = self.control.issue_code()
        mark = self.mark()
        # The same blocked navigation again and again: 256 KiB long, carrying a
        # code, and full of link marks that each end at a quote.
        self.control.run_in_page("""(function () {
          var frame = document.getElementById('frame-nav');
          var address = 'quillstone://auth?code=%s&pad=' + "'quillstone:x".repeat(20000);
          var left = %d;
          function next() {
            if (left-- > 0) { frame.src = address; setTimeout(next, 0); }
            else { window.__qsTest.report('hostile-done', {}); }
          }
          next();
          return 1;
        })()""" % (code, HOSTILE_NAVIGATIONS))
        self.control.wait_for_report("hostile-done", since=mark, timeout=120)
        # The main thread still decides navigations: an external one reaches the launcher.
        self.control.navigate_page("https://example.com/after")
        self.assertEqual(self.launched(environment), [("xdg-open", ["https://example.com/after"])])

        blocked = [line for line in shell.output() if "blocked an unsupported navigation" in line]
        # A few lines with a count, each without the query.
        self.assertLessEqual(len(blocked), HOSTILE_NAVIGATIONS // 10, blocked)
        self.assertTrue(all(re.search(r"url=quillstone://auth\?\[redacted\]( repeats_left_out=\d+)?$", line)
                            for line in blocked), blocked)
        self.assertTrue(any("repeats_left_out=" in line for line in blocked), blocked)
        self.assertLess(sum(len(line) for line in shell.output()), 256 * 1024)

    def test_a_frame_varying_its_blocked_address_gets_the_same_few_lines(self):
        environment, shell, _, _ = self.open_calendar()
        mark = self.mark()
        self.control.run_in_page("""(function () {
          var frame = document.getElementById('frame-nav');
          var n = 0;
          function next() {
            if (n++ < %d) { frame.src = 'foo:' + n; setTimeout(next, 0); }
            else { window.__qsTest.report('varied-done', {}); }
          }
          next();
          return 1;
        })()""" % VARIED_NAVIGATIONS)
        self.control.wait_for_report("varied-done", since=mark, timeout=120)
        # Decisions are made in turn: once an external one reaches the launcher, all are made.
        self.control.navigate_page("https://example.com/after")
        self.assertEqual(self.launched(environment), [("xdg-open", ["https://example.com/after"])])

        blocked = [m["url"] for m in map(re.compile(BLOCKED).search, shell.output()) if m]
        # The first ones stay in the log as they were, then a line now and then with a count.
        self.assertEqual(blocked[:5], ["foo:%d" % n for n in range(1, 6)])
        self.assertLessEqual(len(blocked), 10, blocked)
        self.assertTrue(all(re.fullmatch(r"foo:\d+ repeats_left_out=\d+", url) for url in blocked[5:]), blocked)
        self.assertGreaterEqual(len(blocked), 6, blocked)


class ExternalOpenBurstTest(NavigationCase):
    FRAMES = 40

    def ping_while(self, window, until, interval=0.1, timeout=3.0):
        """Pings the window's main loop until `until()` holds; the round trips
        (None for a ping left unanswered within `timeout`)."""
        pinger = x11.MainLoopPinger(window)
        try:
            times = []
            while not until():
                times.append(pinger.ping(timeout))
                time.sleep(interval)
            return times
        finally:
            pinger.close()

    def test_forty_frames_of_another_host_open_one_and_the_window_stays_responsive(self):
        environment = self.new_environment()
        # A browser that takes its time to start: it records the call, then
        # stays two seconds, well past the opener's watch.
        environment.launchers.add("xdg-open", delay=2)
        environment, shell, window, _ = self.open_calendar(environment=environment)
        # Control: the pinger is answered by an idle window.
        pinger = x11.MainLoopPinger(window)
        try:
            self.assertIsNotNone(pinger.ping(10), "an idle window answers the ping")
        finally:
            pinger.close()

        since = len(shell.output())
        self.control.run_in_page("""(function () {
          for (var i = 0; i < %d; i++) {
            var frame = document.createElement('iframe');
            frame.src = 'https://example.com/burst/' + i;
            document.body.appendChild(frame);
          }
          return 1;
        })()""" % self.FRAMES, wait=False)
        left_out = []

        def reported():
            left_out.extend(m["count"] for m in map(re.compile(LEFT_OUT).search, shell.output()[since:]) if m)
            return bool(left_out)

        times = self.ping_while(window, reported)
        # Opening took nothing from the main loop: every ping was answered
        # (a stalled loop would leave them unanswered for seconds).
        self.assertNotIn(None, times, times)
        self.assertLess(max(times), 2.0, times)
        # One opened, the rest counted in one line.
        self.assertEqual(left_out, [str(self.FRAMES - 1)])
        time.sleep(SETTLE)
        (call,) = environment.launchers.calls()
        self.assertRegex(call["argv"][0], r"^https://example\.com/burst/\d+$")
        self.assertEqual(len(re.findall(LEFT_OUT, "\n".join(shell.output()), re.M)), 1)

        # A click is the user's: it opens at once, burst or not.
        x11.click_element(window, self.control.wait_for_layout("calendar"), "external-https")
        self.assertEqual(self.launched(environment, 2)[1], ("xdg-open", ["https://example.com/external?x=1#top"]))


class BlobDocumentTest(NavigationCase):
    # The service host on another port: allowed in a frame, but another origin.
    service_options = {"second_port": paths.OTHER_PORT}
    OTHER_ORIGIN = paths.OTHER_ORIGIN
    BLOCKED_DOCUMENT = r" WARN " + TARGET + r": blocked a top-frame document of another origin url=(?P<url>.*)$"

    def test_a_frame_of_another_origin_cannot_replace_the_calendar_with_its_own_blob(self):
        environment, shell, window, _ = self.open_calendar()
        mark = self.mark()
        self.control.run_in_page("""
            const frame = document.createElement('iframe');
            frame.name = 'other-origin';
            frame.src = '%s/calendar/blob-frame';
            frame.style = 'position: fixed; left: 0; top: 0; width: 400px; height: 200px; margin: 0; z-index: 10000';
            document.body.appendChild(frame);
            'ok'
        """ % self.OTHER_ORIGIN)
        self.control.wait_for_layout("blob-frame", frame="other-origin", since=mark)
        # A real click: the engine lets a frame navigate the top frame only then.
        x11.click(window, 200, 100)
        _, match = shell.wait_for_log(self.BLOCKED_DOCUMENT, timeout=30)
        self.assertTrue(match["url"].startswith("blob:" + self.OTHER_ORIGIN + "/"), match["url"])
        time.sleep(SETTLE)
        self.assert_still_on_calendar()
        self.assertEqual(environment.launchers.calls(), [])

    def test_the_services_own_blobs_show_in_the_window_and_download(self):
        environment, shell, window, _ = self.open_calendar(log="debug")
        self.control.run_in_page("""
            const link = document.createElement('a');
            link.href = URL.createObjectURL(new Blob(['made by the page\\n'], {type: 'text/plain'}));
            link.download = 'notes.txt';
            document.body.appendChild(link);
            link.click();
            'ok'
        """)
        saved = os.path.join(environment.downloads, "notes.txt")
        self.control.wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 30, "the blob saved")
        with open(saved) as handle:
            self.assertEqual(handle.read(), "made by the page\n")

        self.control.run_in_page("""
            location.href = URL.createObjectURL(
                new Blob(['<title>Own document</title><p>a document of the service</p>'], {type: 'text/html'}));
            'ok'
        """, wait=False)
        page.wait_for_text(window, "a document of the service")
        self.assertNotRegex("\n".join(shell.output()), self.BLOCKED_DOCUMENT)


class NewWindowTest(NavigationCase):
    def click_and_expect_launches(self, cases):
        environment, shell, window, layout = self.open_calendar()
        expected = []
        for element, target in cases:
            x11.click_element(window, layout, element)
            expected.append(("xdg-open", [target]))
            self.assertEqual(self.launched(environment, len(expected)), expected, element)
        time.sleep(SETTLE)
        self.assert_still_on_calendar()
        # Nothing opened inside the shell: the start page was the only page load.
        self.assertEqual(len(self.control.requests(path="/calendar")), 1)

    def test_links_with_target_blank_open_in_the_default_handler(self):
        self.click_and_expect_launches((("blank-external", "https://example.com/blank"),
                                        ("blank-service", ORIGIN + "/calendar?from=blank"),
                                        ("blank-mailto", "mailto:blank@example.com")))

    def test_script_opened_windows_open_in_the_default_handler(self):
        self.click_and_expect_launches((("open-service", ORIGIN + "/calendar?from=open"),
                                        ("open-external", "https://example.com/popup"),
                                        ("open-oauth", ORIGIN + "/oauth/google?from=open")))

    def test_new_window_for_about_blank_opens_nothing_and_logs_nothing(self):
        environment, shell, window, layout = self.open_calendar(log="debug")
        since = len(shell.output())
        x11.click_element(window, layout, "open-blank")
        # A later click shows the first one has been handled.
        x11.click_element(window, layout, "blank-external")
        self.assertEqual(self.launched(environment), [("xdg-open", ["https://example.com/blank"])])
        # The notification stream's attempts run on their own clock; they are
        # not the click's doing.
        new_lines = [line for line in shell.output()[since:]
                     if TARGET + ":" in line and "notification stream" not in line]
        self.assertEqual(new_lines, [])


class NoLauncherTest(NavigationCase):
    def test_failed_opener_warns_for_navigations_and_stays_quiet_for_new_windows(self):
        environment = self.new_environment()
        # Failing launchers that end well inside the opener's 250 ms watch even
        # on a busy machine (one still running then would count as started).
        for name in LINUX_LAUNCHERS:
            path = os.path.join(environment.launchers.folder, name)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write("#!/bin/sh\necho '{\"name\": \"%s\", \"argv\": []}' >> '%s'\nexit 1\n"
                             % (name, environment.launchers.record_path))
            os.chmod(path, 0o755)
        environment, shell, window, layout = self.open_calendar(environment=environment)
        since = len(shell.output())
        self.control.navigate_page("https://example.com/external")
        _, match = shell.wait_for_log(OPEN_FAILED, since=since, timeout=30)
        self.assertIn("xdg-open: exit status: 1", match["error"])
        names = [call["name"] for call in environment.launchers.calls()]
        self.assertEqual(names, list(LINUX_LAUNCHERS))

        since = len(shell.output())
        x11.click_element(window, layout, "blank-external")
        environment.launchers.wait_for_calls(12, timeout=30)
        time.sleep(SETTLE)
        # Nothing the user would see: the shell's own lines at INFO and above
        # (debug lines of unrelated work may pass when the log is turned up).
        self.assertEqual([line for line in shell.output()[since:]
                          if TARGET + ":" in line and not re.search(r" (TRACE|DEBUG) ", line)], [])
        self.assert_still_on_calendar()


if __name__ == "__main__":
    unittest.main()
