"""The window never strands its user: its own page when the service cannot
be reached, a reload when it can again, recovery from a stopped web
process, and the keys people expect."""

import fcntl
import os
import re
import signal
import socket
import ssl
import threading
import time
import unittest

from quillstone_it import network_links, page, paths, processes, x11
from quillstone_it.service import PORT_LOCK, ServiceProcess, listen_on_service_port
from quillstone_it.system_bus import SystemBus
from quillstone_it.testcase import ShellTestCase

UNREACHABLE = "QuillStone can't be reached right now"
INSECURE = "The connection to QuillStone isn't secure"
STOPPED = "QuillStone stopped working"
WEB_CONTENT_STOPPED = r" WARN quillstone_desktop_lib: web content stopped reason=crashed$"
RETRIED = r"DEBUG quillstone_desktop_lib: page retried$"
MEMORY_END = r" WARN quillstone_desktop_lib: web process exceeded its memory limit, reloading limit_mb=1024$"
MEMORY_STOPPED = r" WARN quillstone_desktop_lib: web content stopped reason=exceeded the memory limit$"
# The engine's budget for one page on a machine of 4 GB or more is 1 GiB, and
# it ends a page at 90 % of it; pages growing this fast get there within
# seconds, the second fast enough to do it twice within 30 s.
GROWTH_MB_PER_SECOND = 32
FAST_GROWTH_MB_PER_SECOND = 64


class CountingTlsServer:
    """Takes the service's port with a certificate that nobody trusts and
    counts the connections made to it."""

    def __init__(self):
        certs = paths.test_certs_dir()
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(os.path.join(certs, "untrusted.pem"), os.path.join(certs, "untrusted.key"))
        self.connections = 0
        self.lock = threading.Lock()
        self.sockets = []
        self.threads = []

    def start(self):
        self.port_lock = open(PORT_LOCK, "w")
        fcntl.flock(self.port_lock, fcntl.LOCK_EX)
        for listener in listen_on_service_port():
            self.sockets.append(listener)
            thread = threading.Thread(target=self._serve, args=(listener,), daemon=True)
            thread.start()
            self.threads.append(thread)
        return self

    def _serve(self, listener):
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections += 1
            try:
                with self.context.wrap_socket(connection, server_side=True) as tls:
                    tls.recv(1)
            except (OSError, ssl.SSLError):
                pass
            finally:
                connection.close()

    def count(self):
        with self.lock:
            return self.connections

    def stop(self):
        for listener in self.sockets:
            try:
                listener.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            listener.close()
        for thread in self.threads:
            thread.join(timeout=10)
        self.port_lock.close()


class RecoveryCase(ShellTestCase):
    def wait_for_calendar(self, since=0, timeout=60):
        return self.control.wait_for_report(
            "flag", lambda r: r["page"] == "calendar" and r["frame"] == "top", since=since, timeout=timeout)


class ServiceDownTest(RecoveryCase):
    service_options = None

    def test_own_page_while_the_port_is_closed_then_the_service_by_itself(self):
        shell = self.start_shell(log="debug")
        window = shell.wait_for_window()
        text = page.wait_for_text(window, UNREACHABLE)
        self.assertIn("Try again", text)
        shell.wait_for_log(RETRIED)

        service = ServiceProcess().start()
        self.addCleanup(service.stop)
        self.control = service.control
        # No action from the test: the retry schedule finds the service.
        self.wait_for_calendar(timeout=120)
        self.assertIn("QuillStone", x11.title(window))

    def test_certificate_failure_shows_its_page_and_is_not_retried_on_a_timer(self):
        server = CountingTlsServer().start()
        self.addCleanup(server.stop)
        shell = self.start_shell(log="debug")
        window = shell.wait_for_window()
        text = page.wait_for_text(window, INSECURE)
        self.assertIn("Try again", text)
        self.assertNotIn("continue", text.lower())
        self.assertNotIn("proceed", text.lower())
        made = server.count()
        self.assertGreaterEqual(made, 1)
        # Longer than the first three steps of the backoff: a timer would have
        # tried again by now.
        time.sleep(15)
        self.assertEqual(server.count(), made)
        self.assertEqual(shell.output().count("page retried"), 0)


class ResumeRetriesTheFailedPageTest(RecoveryCase):
    service_options = None

    def setUp(self):
        super().setUp()
        # With a default route the network monitor reports the network
        # available all along, so only the resume itself can retry early: one
        # taken for the network coming back would retry nothing.
        self.assertTrue(network_links.in_private_network(),
                        "needs the private network of run-headless --private-network for its default route")
        network_links.fresh_link(self.addCleanup, default_route=True)

    def test_a_resume_retries_at_once_what_the_timer_would_retry_16_s_later(self):
        system_bus = SystemBus().start()
        self.addCleanup(system_bus.stop)
        system_bus.own_login_manager()
        shell = self.start_shell(log="debug", extra_env={"DBUS_SYSTEM_BUS_ADDRESS": system_bus.address})
        window = shell.wait_for_window()
        page.wait_for_text(window, UNREACHABLE)
        # After the retries at 2, 4 and 8 s the timer waits 16 s.
        index = -1
        for _ in range(3):
            index, _ = shell.wait_for_log(RETRIED, since=index + 1)
        third_retry = time.monotonic()

        service = ServiceProcess().start()
        self.addCleanup(service.stop)
        self.control = service.control
        system_bus.prepare_for_sleep(True)
        system_bus.prepare_for_sleep(False)
        shell.wait_for_log(RETRIED, since=index + 1)
        self.assertLess(time.monotonic() - third_retry, 12, "retried on resume, not by the 16 s timer")
        self.wait_for_calendar()
        self.assertIn("QuillStone", x11.title(window))


class ReloadBeforeTheErrorPageTest(RecoveryCase):
    FIELD = """
        const field = document.createElement('textarea');
        field.id = 'draft';
        field.style = 'position: fixed; left: 0; top: 0; width: 400px; height: 80px; z-index: 10000';
        document.body.appendChild(field);
        'ok'
    """
    # Longer than any retry timer that the few failures below can leave set
    # (2 s, then 4 s, then 8 s).
    LONGEST_RETRY = 12

    def test_a_page_that_loads_after_an_early_reload_is_not_reloaded_by_the_retry_timer(self):
        shell = self.start_shell(log="debug")
        window = shell.wait_for_window()
        self.wait_for_calendar()
        page.focus(window, 1190, 810)
        self.service.stop(keep_port=True)
        # Reloads right after each failure, before the error page can show.
        page.key("--delay", "0", "ctrl+r", "ctrl+r", "ctrl+r")
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: page load failed ")
        self.service.start()
        mark = self.control.last_report_seq()
        page.key("ctrl+r")
        self.wait_for_calendar(since=mark)

        self.control.run_in_page(self.FIELD)
        x11.click(window, 200, 40)
        x11.run("xdotool", "type", "--delay", "30", "unsaved")
        draft = "document.getElementById('draft').value"
        self.control.wait_until(lambda: self.control.run_in_page(draft) == "unsaved", 30, "the draft typed")
        mark = self.control.last_request_seq()
        since = len(shell.output())
        time.sleep(self.LONGEST_RETRY)
        self.assertEqual(self.control.requests(path="/calendar", since=mark), [])
        self.assertEqual(self.control.run_in_page(draft), "unsaved")
        self.assertNotIn("page retried", "\n".join(shell.output()[since:]))


class StoppedWebProcessTest(RecoveryCase):
    def test_one_stop_reloads_and_a_second_soon_after_shows_the_page(self):
        shell = self.start_shell()
        window = shell.wait_for_window()
        self.wait_for_calendar()

        first = page.wait_for_web_process(shell.pid)
        mark = self.control.last_report_seq()
        os.kill(first, signal.SIGKILL)
        index, _ = shell.wait_for_log(WEB_CONTENT_STOPPED)
        self.wait_for_calendar(since=mark)

        second = page.wait_for_web_process(shell.pid, other_than=[first])
        mark = self.control.last_request_seq()
        os.kill(second, signal.SIGKILL)
        shell.wait_for_log(WEB_CONTENT_STOPPED, since=index + 1)
        text = page.wait_for_text(window, STOPPED)
        self.assertIn("Reload", text)
        # The second stop loaded nothing from the service.
        self.assertEqual(self.control.requests(path="/calendar", since=mark), [])


class MemoryLimitTest(RecoveryCase):
    """The engine holds each page to a budget: a page that keeps growing is
    ended there and the calendar comes back by itself; one that behaves is
    left alone."""

    def test_a_growing_page_is_ended_at_its_budget_and_the_calendar_comes_back_quietly(self):
        self.control.set_calendar_growth(GROWTH_MB_PER_SECOND, loads=1)
        shell = self.start_shell()
        window = shell.wait_for_window()
        self.wait_for_calendar()
        grown = page.wait_for_web_process(shell.pid)
        peak = 0
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and os.path.exists(f"/proc/{grown}"):
            peak = max(peak, processes.resident_mb(grown))
            if any(re.search(MEMORY_END, line) for line in shell.output()):
                break
            time.sleep(0.1)
        mark = self.control.last_report_seq()
        shell.wait_for_log(MEMORY_END)
        # Ended near its budget (with the engine's libraries on top and up to
        # one look's growth past it), far below what it would have reached;
        # the benchmark measures how near.
        self.assertLess(peak, 1.5 * 1024, f"the page's process reached {peak:.0f} MB")
        self.assertGreater(peak, 512)

        # The calendar is back in a new web process, with no page about it.
        self.wait_for_calendar(since=mark, timeout=30)
        page.wait_for_web_process(shell.pid, other_than=[grown])
        text = page.visible_text(window)
        self.assertIn("QuillStone Calendar", text)
        self.assertNotIn(STOPPED, text)
        output = "\n".join(shell.output())
        self.assertEqual(len(re.findall(MEMORY_END, output, re.MULTILINE)), 1, output)
        self.assertNotIn("web content stopped", output)

    def test_a_page_that_fills_its_budget_again_within_30_s_gets_the_reload_page(self):
        self.control.set_calendar_growth(FAST_GROWTH_MB_PER_SECOND, loads=2)
        shell = self.start_shell()
        window = shell.wait_for_window()
        index, _ = shell.wait_for_log(MEMORY_END, timeout=120)
        shell.wait_for_log(MEMORY_STOPPED, since=index + 1, timeout=60)
        mark = self.control.last_request_seq()
        text = page.wait_for_text(window, STOPPED)
        self.assertIn("Reload", text)
        self.assertEqual(self.control.requests(path="/calendar", since=mark), [])

    def test_a_calendar_that_behaves_keeps_its_process_and_its_state(self):
        shell = self.start_shell()
        shell.wait_for_window()
        self.wait_for_calendar()
        first = page.wait_for_web_process(shell.pid)
        self.control.run_in_page(
            "window.__kept = 'still here'; document.body.style.minHeight = '4000px'; window.scrollTo(0, 120); 'ok'")
        # Measured once the page has settled: its process still grows for a
        # while after the load, the more so on a busy machine.
        time.sleep(10)
        start = processes.resident_mb(first)
        # A few of the engine's looks at the page's memory (one every 10 s).
        time.sleep(25)
        self.assertEqual(page.web_process_pids(shell.pid), [first])
        result = self.control.run_in_page("window.__kept + ' ' + window.scrollY")
        self.assertEqual(result, "still here 120")
        self.assertLess(processes.resident_mb(first), start * 1.1 + 10)
        output = "\n".join(shell.output())
        self.assertNotIn("memory", output)
        self.assertNotIn("web content stopped", output)
        self.assertEqual(len(self.control.requests(path="/calendar")), 1)


class KeysTest(RecoveryCase):
    def test_f5_reloads(self):
        shell = self.start_shell()
        window = shell.wait_for_window()
        self.wait_for_calendar()
        mark = self.control.last_request_seq()
        page.focus(window, 1190, 810)
        page.key("F5")
        self.control.wait_for_request("/calendar", since=mark)

    def page_width(self):
        return int(self.control.run_in_page("String(window.innerWidth)"))

    def wait_for_width(self, width, what):
        # 1200 CSS pixels at 100 %; the engine rounds the zoomed width.
        self.control.wait_until(lambda: abs(self.page_width() - width) <= 2, 30, what)

    def test_zoom_changes_and_survives_a_restart(self):
        environment = self.new_environment()
        zoom_file = os.path.join(environment.data_home, "app.quillstone.desktop", "zoom-level")
        first = self.start_shell(environment)
        window = first.wait_for_window()
        self.wait_for_calendar()
        self.assertEqual(self.page_width(), 1200)
        page.focus(window, 1190, 810)
        page.key("ctrl+plus")
        page.key("ctrl+plus")
        self.wait_for_width(1000, "the page zoomed to 120 %")
        first.close_window()
        self.assertEqual(first.wait(), 0, first.describe())
        with open(zoom_file) as handle:
            self.assertEqual(handle.read(), "120\n")

        mark = self.control.last_report_seq()
        second = self.start_shell(environment)
        window = second.wait_for_window()
        self.wait_for_calendar(since=mark)
        self.wait_for_width(1000, "the remembered zoom of 120 %")
        page.focus(window, 1190, 810)
        page.key("ctrl+0")
        self.wait_for_width(1200, "the zoom back at 100 %")
        page.key("ctrl+minus")
        self.wait_for_width(1333, "the page zoomed to 90 %")


    def test_a_named_pipe_for_the_zoom_level_is_passed_over(self):
        environment = self.new_environment()
        folder = os.path.join(environment.data_home, "app.quillstone.desktop")
        os.makedirs(folder, exist_ok=True)
        zoom_file = os.path.join(folder, "zoom-level")
        os.mkfifo(zoom_file)
        shell = self.start_shell(environment)
        # Opening a pipe that nobody writes to would have kept the window from showing.
        window = shell.wait_for_window()
        self.wait_for_calendar()
        self.assertEqual(self.page_width(), 1200)
        _, match = shell.wait_for_log(r" WARN quillstone_desktop_lib: could not read the zoom level "
                                      r"path=(?P<path>\S+) error=(?P<error>.*)$")
        self.assertEqual((match["path"], match["error"]), (zoom_file, "not a regular file"))
        self.assertEqual(len([line for line in shell.output() if "could not read the zoom level" in line]), 1)
        # A zoom chosen now replaces the pipe with the file.
        page.focus(window, 1190, 810)
        page.key("ctrl+plus")
        self.wait_for_width(1091, "the page zoomed to 110 %")
        self.control.wait_until(lambda: os.path.isfile(zoom_file), 30, "the zoom level written")
        with open(zoom_file) as handle:
            self.assertEqual(handle.read(), "110\n")


class ContextMenuTest(RecoveryCase):
    KEPT = {"copy", "cut", "paste", "delete", "select-all", "spelling-guess", "no-guesses-found",
            "ignore-spelling", "learn-spelling", "copy-link-address", "copy-image", "save-image", "reload",
            "input-methods", "unicode", "inspect"}

    def test_a_links_menu_offers_no_way_past_the_policy(self):
        shell = self.start_shell(log="debug")
        window = shell.wait_for_window()
        layout = self.control.wait_for_layout("calendar")
        x11.click_element(window, layout, "external-https", button=3)
        _, match = shell.wait_for_log(r"DEBUG quillstone_desktop_lib: context menu actions=(\S+)$")
        page.key("Escape")
        actions = match.group(1).split(",")
        self.assertIn("copy-link-address", actions)
        self.assertTrue(set(actions) <= self.KEPT, actions)

    def test_reload_in_the_menu_is_the_windows_reload(self):
        shell = self.start_shell(log="debug")
        window = shell.wait_for_window()
        self.control.wait_for_layout("calendar")
        mark = self.control.last_request_seq()
        # A spot of the page with nothing on it: the menu offers Reload alone.
        x11.click(window, 1190, 810, button=3)
        _, match = shell.wait_for_log(r"DEBUG quillstone_desktop_lib: context menu actions=(\S+)$")
        self.assertEqual(match.group(1), "reload")
        page.key("Down", "Return")
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: page reloaded bypass_cache=no$")
        self.control.wait_for_request("/calendar", since=mark)


if __name__ == "__main__":
    unittest.main()
