"""Native notifications end to end: the shell signed in to the stand-in
service, its authenticated event stream, and Notify calls reaching a
recording notification daemon on a private session bus."""

import json
import os
import subprocess
import time
import unittest

from quillstone_it.processes import terminate
from quillstone_it.testcase import ShellTestCase

TARGET = "quillstone_desktop_lib"
EXECUTABLE = os.path.basename(os.environ.get("QUILLSTONE_BINARY", "quillstone-desktop"))


def line(level, message):
    """A regex for one log line of the shell, from the level on."""
    return rf"{level:>5} {TARGET}: {message}"


CONNECTED = line("INFO", r"notification stream connected$")
NO_COOKIES = line("DEBUG", r"notification stream: no cookies, signed out$")
SESSION_CHANGED = line("INFO", r"notification stream: session changed, reconnecting$")


class NotificationCase(ShellTestCase):
    def start_signed_in(self, daemon=True, user="alice", environment=None, stream=True, daemon_options=None,
                        **shell_options):
        """Starts a recording notification daemon (unless `daemon` is false)
        with `daemon_options` and the shell with debug logging and
        `shell_options`, signs in through the login page and, unless `stream`
        is false, waits for the stream that carries the new session."""
        if environment is None:
            environment = self.new_environment()
        self.environment = environment
        self.daemon = self.start_notification_daemon(environment, **(daemon_options or {})) if daemon else None
        shell = self.start_shell(environment, log="debug", **shell_options)
        shell.wait_for_window()
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar")
        token = self.sign_in(user)
        if stream:
            self.wait_for_stream_with(token)
        return shell, token

    def sign_in(self, user):
        mark = self.control.last_report_seq()
        self.control.navigate_page("/login?user=" + user)
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar", since=mark)
        return [s for s in self.control.sessions() if s["user"] == user][-1]["token"]

    def sign_out(self):
        mark = self.control.last_report_seq()
        self.control.navigate_page("/logout")
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar", since=mark)

    def wait_for_stream_with(self, token, timeout=90):
        """The open stream whose request carried this session token."""
        def probe():
            connections = self.control.stream_connections()
            for c in connections["connections"]:
                if c["stream"] in connections["open"] and c["cookies"].get("quillstone_session") == token:
                    return c
            return None

        return self.control.wait_until(probe, timeout, "a stream with session " + token)

    def notify_records(self):
        return self.daemon.records()


class StreamRequestTest(NotificationCase):
    def test_request_carries_exactly_the_cookies_and_accept(self):
        shell, token = self.start_signed_in()
        stream = self.wait_for_stream_with(token)

        self.assertEqual(stream["method"], "GET")
        self.assertEqual(stream["path"], "/api/v1/notifications/stream")
        self.assertEqual(stream["http_version"], "2")  # negotiated by ALPN
        # Host is the service's rendering of the HTTP/2 authority.
        names = sorted(name for name, _ in stream["headers"])
        self.assertEqual(names, ["accept", "cookie", "host"], stream["headers"])
        headers = dict(stream["headers"])
        self.assertEqual(headers["host"], "localhost:47443")
        self.assertEqual(headers["accept"], "text/event-stream")
        # The HttpOnly session cookie and the plain one; not the cookie limited
        # to the stream's path, since cookies are read for the origin's root.
        self.assertEqual(stream["cookies"], {"quillstone_session": token, "quillstone_prefs": "theme-light"})
        self.assertNotIn("last-event-id", headers)

    def test_http1_is_used_when_the_service_offers_only_that(self):
        self.service.restart(http1_only=True)
        self.addCleanup(self.service.restart, http1_only=False)
        shell, token = self.start_signed_in()
        stream = self.wait_for_stream_with(token)
        self.assertEqual(stream["http_version"], "1.1")
        self.assertEqual(sorted(name for name, _ in stream["headers"]), ["accept", "cookie", "host"])


class NotifyCallTest(NotificationCase):
    def test_notification_event_becomes_one_notify_call_with_the_fixed_arguments(self):
        shell, _ = self.start_signed_in()
        self.control.push_notification("Team meeting", "<b>10:00</b> & more", extra="ignored")
        (record,) = self.daemon.wait_for_notifications(1)
        self.assertEqual(
            {k: record[k] for k in ("app_name", "replaces_id", "app_icon", "summary", "body", "actions",
                                    "hints", "expire_timeout")},
            {"app_name": EXECUTABLE, "replaces_id": 0, "app_icon": EXECUTABLE, "summary": "Team meeting",
             "body": "<b>10:00</b> & more", "actions": [], "hints": {}, "expire_timeout": -1})

    def test_other_types_are_ignored_and_bad_payloads_do_not_end_the_stream(self):
        shell, token = self.start_signed_in()
        self.control.push_event("message", json.dumps({"title": "no", "body": "message"}))
        self.control.push_event("Notification", json.dumps({"title": "no", "body": "case"}))
        self.control.push_event("notification", json.dumps({"title": "only a title"}))
        self.control.push_event("notification", '["A", "B", "C"]')
        self.control.push_event("notification")  # no data line: never dispatched
        self.control.push_event("notification", json.dumps(["", ""]))
        self.control.push_notification("same", "same")
        self.control.push_notification("same", "same")

        records = self.daemon.wait_for_notifications(3)
        time.sleep(0.5)
        records = self.notify_records()
        self.assertEqual(sorted((r["summary"], r["body"]) for r in records),
                         [("", ""), ("same", "same"), ("same", "same")])
        shell.wait_for_log(line("WARN", r"notification stream: bad payload error=missing field `body`$"))
        shell.wait_for_log(line("WARN", r"notification stream: bad payload error=invalid length 3"))
        # Still the same stream: nothing ended it.
        self.assertEqual(len(self.control.stream_connections()["connections"]), 1)


class SessionChangeTest(NotificationCase):
    def test_sign_out_then_sign_in_as_someone_else(self):
        shell, alice = self.start_signed_in()
        self.sign_out()
        # The next notification finds no cookies: not shown, the stream ends.
        mark = len(shell.output())
        self.control.push_notification("for alice", "after sign-out")
        shell.wait_for_log(SESSION_CHANGED, since=mark)
        shell.wait_for_log(NO_COOKIES, since=mark)

        bob = self.sign_in("bob")
        self.wait_for_stream_with(bob)
        self.control.push_notification("for bob", "hello")
        records = self.daemon.wait_for_notifications(1)
        self.assertEqual([(r["summary"], r["body"]) for r in records], [("for bob", "hello")])

    def test_a_renewed_session_drops_the_event_and_reconnects_with_the_new_cookie(self):
        shell, first = self.start_signed_in()
        second = self.sign_in("alice")
        self.assertNotEqual(first, second)
        mark = len(shell.output())
        self.control.push_notification("old", "session")
        shell.wait_for_log(SESSION_CHANGED, since=mark)
        self.wait_for_stream_with(second)
        self.control.push_notification("new", "session")
        records = self.daemon.wait_for_notifications(1)
        time.sleep(0.5)
        self.assertEqual([(r["summary"], r["body"]) for r in self.notify_records()], [("new", "session")])


class RefusedStreamTest(NotificationCase):
    service_options = {}

    def test_401_and_302_are_not_connected_and_the_redirect_is_not_followed(self):
        self.control.set_stream_behaviour(
            {"mode": "status", "status": 401},
            {"mode": "status", "status": 302, "headers": [["location", "/calendar?redirected=1"]]},
            {"mode": "stream"})
        environment = self.new_environment()
        shell = self.start_shell(environment, log="debug")
        shell.wait_for_window()
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar")
        self.sign_in("alice")
        shell.wait_for_log(line("DEBUG", r"notification stream: not connected status=401 Unauthorized$"))
        shell.wait_for_log(line("DEBUG", r"notification stream: not connected status=302 Found$"))
        shell.wait_for_log(CONNECTED)
        followed = [r for r in self.control.requests(path="/calendar") if "redirected=1" in r["query"]]
        self.assertEqual(followed, [])

    def test_an_untrusted_certificate_is_refused(self):
        shell, _ = self.start_signed_in(daemon=False)
        mark = len(shell.output())
        self.service.restart(certificate="untrusted")
        self.addCleanup(self.service.restart, certificate="server")
        shell.wait_for_log(line("WARN", r"notification stream: connect failed error=.*certificate"), since=mark)
        self.assertTrue(shell.running())


class NoDaemonTest(NotificationCase):
    def test_without_a_notification_daemon_nothing_is_shown_and_the_stream_goes_on(self):
        shell, token = self.start_signed_in(daemon=False)
        for number in range(3):
            self.assertEqual(self.control.push_notification(f"lost {number}", "nobody listens"), 1)
        time.sleep(1)
        # The stream is still the first one, and a daemon that appears later gets the next one.
        stream = self.wait_for_stream_with(token)
        self.assertEqual(stream["stream"], self.control.stream_connections()["connections"][0]["stream"])
        self.daemon = self.start_notification_daemon(shell.environment)
        self.control.push_notification("found", "a daemon")
        records = self.daemon.wait_for_notifications(1)
        self.assertEqual([r["summary"] for r in records], ["found"])
        self.assertNotIn("could not show notification", "\n".join(shell.output()))


class WithoutTheHttpsModuleTest(NotificationCase):
    # Runs a copy of the shell from a folder with nothing beside it, so the
    # module that makes the stream's requests is not where it looks.
    LONE_COPY = 'mkdir -p "$1" && cp "$0" "$1/" && exec "$1/$(basename "$0")"'

    def test_the_stream_is_disabled_once_signed_in_and_the_window_goes_on(self):
        environment = self.new_environment()
        folder = environment.path("lone-copy")
        shell = self.start_shell(environment, log="debug", wrapper=["sh", "-c", self.LONE_COPY],
                                 args=[folder])
        shell.wait_for_window()
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar")
        # Signed out, nothing asks for the module.
        shell.wait_for_log(NO_COOKIES)
        self.assertNotIn("notification stream disabled", "\n".join(shell.output()))

        self.sign_in("alice")
        shell.wait_for_log(line("WARN", r"notification stream disabled error=the HTTPS module could not be "
                                        r"loaded: .*libquillstone-https\.so.*$"))
        time.sleep(3)  # longer than the first wait between attempts
        self.assertEqual(self.control.stream_connections()["connections"], [])
        self.assertEqual("\n".join(shell.output()).count("notification stream disabled"), 1)
        self.assertNotIn("connect failed", "\n".join(shell.output()))
        self.assertEqual(self.control.run_in_page("location.pathname"), "/calendar")
        # The ended stream's sources were let go on the window's thread; the shell ends cleanly.
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())


class BurstTest(NotificationCase):
    def test_ten_thousand_events_each_reach_the_daemon_exactly_once(self):
        shell, _ = self.start_signed_in()
        count = 10000
        chunk = "".join(
            f"event: notification\ndata: {json.dumps({'title': f'n{i}', 'body': 'burst'})}\n\n"
            for i in range(count))
        self.control.push_raw(chunk)
        records = self.daemon.wait_for_notifications(count, timeout=300)
        time.sleep(1)
        summaries = sorted(r["summary"] for r in self.notify_records())
        self.assertEqual(summaries, sorted(f"n{i}" for i in range(count)))
        # A healthy daemon keeps up: the bound on waiting deliveries is never met.
        self.assertNotIn("dropping notifications", "\n".join(shell.output()))
        threads = len(os.listdir(f"/proc/{shell.pid}/task"))
        # The blocking pool's cap, one worker per core, and room for the
        # toolkit's and the engine's own threads: never a thread per event.
        self.assertLess(threads, 64 + os.cpu_count() + 40, "threads of the shell after the burst")


MARKUP = '<b>10:00</b> & <a href="https://example.com/x">join</a> <img src="file:///etc/hostname">'
ESCAPED = ('&lt;b&gt;10:00&lt;/b&gt; &amp; &lt;a href="https://example.com/x"&gt;join&lt;/a&gt; '
           '&lt;img src="file:///etc/hostname"&gt;')
DROPPING = line("WARN", r"dropping notifications: the notification daemon has not answered earlier ones "
                        r"waiting=(?P<waiting>\d+)$")


class BodyMarkupTest(NotificationCase):
    def test_a_daemon_that_reads_markup_gets_the_body_escaped_and_the_summary_as_it_is(self):
        self.start_signed_in(daemon_options={"body_markup": True})
        self.control.push_notification("<i>Invitation</i> & more", MARKUP)
        self.control.push_notification("second", "a < b")
        records = self.daemon.wait_for_notifications(2)
        self.assertEqual([(r["summary"], r["body"]) for r in records],
                         [("<i>Invitation</i> & more", ESCAPED), ("second", "a &lt; b")])
        # The capabilities were asked once for both.
        self.assertEqual(len(self.daemon.records("GetCapabilities")), 1)
        # The page's own notifications take the same way.
        self.control.run_in_page('new Notification("from the page", {body: "<b>page</b>"}); "ok"')
        self.assertEqual(self.daemon.wait_for_notifications(3)[2]["body"], "&lt;b&gt;page&lt;/b&gt;")

    def test_a_daemon_without_markup_gets_the_body_unchanged_and_a_new_daemon_is_asked_again(self):
        # The daemons below share one record file, in the order they ran.
        self.start_signed_in()
        self.control.push_notification("plain", MARKUP)
        self.assertEqual(self.daemon.wait_for_notifications(1)[0]["body"], MARKUP)

        # Another daemon takes the name: it reads markup, and is asked.
        self.daemon.stop()
        self.daemon = self.start_notification_daemon(self.environment, body_markup=True)
        self.control.push_notification("after", MARKUP)
        record = self.daemon.wait_for_notifications(2)[1]
        self.assertEqual((record["summary"], record["body"]), ("after", ESCAPED))

        # And back to one that does not.
        self.daemon.stop()
        self.daemon = self.start_notification_daemon(self.environment)
        self.control.push_notification("back", MARKUP)
        self.assertEqual(self.daemon.wait_for_notifications(3)[2]["body"], MARKUP)
        # Once per daemon.
        self.assertEqual(len(self.daemon.records("GetCapabilities")), 3)


class DunstTest(NotificationCase):
    """The desktop's own daemon: dunst reads body markup and says so."""

    CONFIG = '[global]\n    markup = full\n    format = "%s|%b"\n'

    def dunstctl(self, *arguments):
        return subprocess.run(["dunstctl", *arguments], capture_output=True, text=True, timeout=30)

    def start_dunst(self, environment):
        config = environment.path("dunstrc")
        with open(config, "w", encoding="utf-8") as handle:
            handle.write(self.CONFIG)
        dunst = subprocess.Popen(["dunst", "-config", config], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(terminate, dunst)
        self.control.wait_until(lambda: self.dunstctl("count", "displayed").returncode == 0, 30, "dunst on the bus")

    def shown_messages(self):
        """What dunst made of each notification: summary and body as it formats them."""
        self.dunstctl("close-all")
        history = json.loads(self.dunstctl("history").stdout)
        return [entry["message"]["data"] for entry in history["data"][0]]

    def test_dunst_shows_the_words_of_a_body_with_markup_and_no_link_or_image(self):
        environment = self.new_environment()
        self.start_dunst(environment)
        shell = self.start_shell(environment, log="debug")
        shell.wait_for_window()
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar")
        self.wait_for_stream_with(self.sign_in("alice"))
        self.control.push_notification("<i>Invitation</i>", MARKUP)
        self.control.wait_until(lambda: self.dunstctl("count", "displayed").stdout.strip() == "1", 30,
                                "the notification shown")
        # dunst escapes the summary itself and keeps the body's markup, which is
        # now only text: no bold, no link taken out, no "[image]" in its place.
        (message,) = self.shown_messages()
        self.assertEqual(message, "&lt;i&gt;Invitation&lt;/i&gt;|" + ESCAPED)


class TextCapTest(NotificationCase):
    def test_huge_titles_and_bodies_reach_the_daemon_cut_to_a_few_lines(self):
        shell, _ = self.start_signed_in()
        # Within the stream's largest event, as its data is sent escaped.
        self.control.push_notification("T" * 100000, "é" * 100000)
        (record,) = self.daemon.wait_for_notifications(1)
        self.assertEqual(record["summary"], "T" * 253 + "\u2026")
        self.assertEqual(record["body"], "é" * 510 + "\u2026")
        self.assertLessEqual(len(record["body"].encode()), 1024)
        # A page's notification of a mebibyte the same.
        self.control.run_in_page('new Notification("P".repeat(1e5), {body: "x".repeat(1 << 20)}); "ok"')
        record = self.daemon.wait_for_notifications(2)[1]
        self.assertEqual((record["summary"], record["body"]), ("P" * 253 + "\u2026", "x" * 1021 + "\u2026"))


class HeldRepliesTest(NotificationCase):
    def test_a_daemon_that_never_answers_holds_a_bounded_number_and_the_stream_goes_on(self):
        shell, _ = self.start_signed_in(daemon_options={"hold_replies": True})

        count = 600  # more than may wait
        mark = len(shell.output())
        chunk = "".join(f"event: notification\ndata: {json.dumps({'title': f'n{i}', 'body': 'x' * 4096})}\n\n"
                        for i in range(count))
        # A bad payload behind them: its warning comes only after its cookie
        # read, which a delivery waiting for the daemon must not hold up.
        self.control.push_raw(chunk + "event: notification\ndata: [1]\n\n")
        # The stream waits once for room (5 s), then drops the rest at once:
        # the warning comes well inside the bus's 25 s call timeout, the
        # first held call's end.
        shell.wait_for_log(line("WARN", r"notification stream: bad payload"), since=mark, timeout=20)
        _, match = shell.wait_for_log(DROPPING, since=mark, timeout=20)
        waiting = int(match["waiting"])
        time.sleep(1)
        # Exactly as many reached the daemon as may wait; one warning for the burst.
        self.assertEqual(len(self.daemon.records()), waiting)
        self.assertLess(waiting, count)
        self.assertEqual(len([l for l in shell.output()[mark:] if "dropping notifications" in l]), 1)
        self.assertTrue(shell.running())


class RealTimeIdleTest(NotificationCase):
    """The idle check and the read timeout on the wall clock (slow: about 3 minutes)."""

    def test_silent_server_idle_check_at_60_s_and_read_timeout_at_90_s(self):
        shell, token = self.start_signed_in(daemon=False)
        _, connected = shell.wait_for_log(CONNECTED)
        start = time.monotonic()
        index, _ = shell.wait_for_log(
            line("INFO", r"notification stream ended error=operation timed out.*90 s$"), timeout=150)
        elapsed = time.monotonic() - start
        self.assertGreater(elapsed, 80)
        # The idle check at 60 s found the same session and kept the stream:
        # until the read timed out, the service saw that one request only.
        self.assertNotIn("session changed", "\n".join(shell.output()))
        with_session = [c for c in self.control.stream_connections()["connections"]
                        if c["cookies"].get("quillstone_session") == token]
        self.assertEqual(len(with_session), 1, with_session)
        self.wait_for_stream_with(token, timeout=30)

    def test_sign_out_on_a_silent_stream_is_noticed_at_the_idle_check(self):
        shell, token = self.start_signed_in(daemon=False)
        start = time.monotonic()
        self.sign_out()
        mark = len(shell.output())
        shell.wait_for_log(SESSION_CHANGED, since=mark, timeout=90)
        self.assertGreater(time.monotonic() - start, 30)
        shell.wait_for_log(NO_COOKIES, since=mark, timeout=30)


if __name__ == "__main__":
    unittest.main()
