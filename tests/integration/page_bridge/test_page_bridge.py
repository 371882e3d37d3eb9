"""The page bridge end to end: what pages in the main window may ask of the
shell. Only `new Notification(...)` from a page of the service origin reaches
the desktop; every other command, and every call from another origin, is
refused on the native side."""

import json
import os
import subprocess
import tempfile
import time

from quillstone_it import paths
from quillstone_it.processes import terminate
from quillstone_it.service import ServiceControl
from quillstone_it.testcase import ShellTestCase

SERVICE = paths.SERVICE_ORIGIN
# Same host, another port: another origin that the navigation policy still
# lets a frame load, so the grant is what has to refuse it.
OTHER_PORT = paths.OTHER_PORT
OTHER_ORIGIN = paths.OTHER_ORIGIN
REFUSED = "command not allowed"

# Runs `body` (an expression yielding a promise) in the page and reports how
# it settled as a "bridge" report tagged with `tag`.
SETTLE = """(function () {
  var report = window.__qsTest.report;
  var settle = function (outcome, value) { report('bridge', {tag: %(tag)s, outcome: outcome, value: value}); };
  try {
    Promise.resolve(%(body)s).then(function (v) { settle('resolved', JSON.stringify(v === undefined ? null : v)); },
                                   function (e) { settle('rejected', String(e && e.message || e)); });
  } catch (e) { settle('threw', String(e && e.message || e)); }
  return 'started';
})()"""


def settle_script(tag, body):
    return SETTLE % {"tag": json.dumps(tag), "body": body}


class OtherOriginService:
    """A second stand-in service on OTHER_PORT, for cross-origin frames."""

    def __init__(self):
        self.process = None
        self.control = ServiceControl(OTHER_ORIGIN)

    def start(self, timeout=30):
        certs = paths.test_certs_dir()
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [paths.PYTHON, paths.SERVICE_SCRIPT, "--port", str(OTHER_PORT),
             "--cert", os.path.join(certs, "server.pem"), "--key", os.path.join(certs, "server.key")],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + timeout
        while not self.control.is_up():
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                self.log.seek(0)
                raise RuntimeError(f"the second test service on port {OTHER_PORT} did not start:\n"
                                   + self.log.read().decode(errors="replace"))
            time.sleep(0.1)
        return self

    def stop(self):
        terminate(self.process, grace=15)
        self.process = None


class PageBridgeCase(ShellTestCase):
    def start_calendar(self):
        """A shell on the calendar page with a recording notification daemon."""
        environment = self.new_environment()
        daemon = self.start_notification_daemon(environment)
        shell = self.start_shell(environment, log="debug")
        shell.wait_for_window()
        self.control.wait_for_report("loaded", lambda r: r["page"] == "calendar" and r["frame"] == "top")
        return environment, daemon, shell

    def settle(self, tag, body, frame="top", control=None):
        """Runs a promise-valued expression in a frame; returns (outcome, value)."""
        control = control or self.control
        control.run_in_page(settle_script(tag, body), frame=frame)
        report = control.wait_for_report("bridge", lambda r: r.get("tag") == tag)
        return report["outcome"], report["value"]

    def notify_barrier(self, daemon, expected_before=0):
        """Shows one notification from the service page and waits for it: any
        refused call made before it has been answered already, so a Notify call
        it caused would have been queued first."""
        self.control.run_in_page('new Notification("barrier", {body: "end"}); "ok"')
        calls = daemon.wait_for_notifications(expected_before + 1)
        return [(c["summary"], c["body"]) for c in calls]


class ServicePageNotificationTest(PageBridgeCase):
    def test_new_notification_becomes_a_notify_call(self):
        _, daemon, shell = self.start_calendar()
        self.assertEqual(self.control.run_in_page('new Notification("A", {body: "B"}); "ok"'), "ok")
        call = daemon.wait_for_notifications(1)[0]
        self.assertEqual((call["summary"], call["body"]), ("A", "B"))
        self.assertEqual(call["app_name"], "quillstone-desktop")
        self.assertEqual(call["app_icon"], "quillstone-desktop")
        self.assertEqual(call["replaces_id"], 0)
        self.assertEqual(call["actions"], [])
        self.assertEqual(call["hints"], {})
        self.assertEqual(call["expire_timeout"], -1)

        # A frame of the service origin inside the page is granted the same.
        self.control.run_in_page('new Notification("F", {body: "from a frame"}); "ok"', frame="frame-main")
        calls = daemon.wait_for_notifications(2)
        self.assertEqual((calls[1]["summary"], calls[1]["body"]), ("F", "from a frame"))
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())

    def test_permission_stays_default_and_the_request_fails(self):
        _, daemon, shell = self.start_calendar()
        outcome, error = self.settle("request", "Notification.requestPermission()")
        self.assertEqual((outcome, error), ("rejected", REFUSED))
        # The legacy callback form fails the same way and never calls back.
        outcome, _ = self.settle("request-callback", "Notification.requestPermission(function (p) {"
                                 " window.__qsTest.report('bridge', {tag: 'called-back', outcome: p}); })")
        self.assertEqual(outcome, "rejected")
        self.assertEqual(self.control.run_in_page("Notification.permission"), "default")
        # Both the load-time query and the requests were refused natively.
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: page command refused "
                           r"command=plugin:notification\|is_permission_granted window=main$")
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: page command refused "
                           r"command=plugin:notification\|request_permission window=main$")
        self.assertEqual(self.notify_barrier(daemon), [("barrier", "end")])
        self.assertEqual(self.control.reports("bridge")[-1]["tag"], "request-callback")

    def test_every_other_command_is_refused(self):
        environment, daemon, shell = self.start_calendar()
        commands = [
            ("plugin:opener|open_url", {"url": "https://example.com/"}),
            ("plugin:opener|open_path", {"path": "/etc/hostname"}),
            ("plugin:opener|reveal_item_in_dir", {"path": "/etc/hostname"}),
            ("plugin:deep-link|get_current", {}),
            ("plugin:deep-link|register", {"protocol": "evil"}),
            ("plugin:notification|show", {"options": {"title": "S"}}),
            ("plugin:notification|batch", {"notifications": [{"title": "S"}]}),
            ("plugin:notification|register_listener", {"event": "actionPerformed"}),
            ("plugin:notification|check_permissions", {}),
            ("plugin:events|listen", {"event": "deep-link://new-url", "handler": 1}),
            ("plugin:windows|close", {"label": "main"}),
            ("notify", {"options": {"title": "bare"}}),
            ("", {}),
        ]
        for index, (command, arguments) in enumerate(commands):
            body = "__QUILLSTONE_BRIDGE__.call(%s, %s)" % (json.dumps(command), json.dumps(arguments))
            self.assertEqual(self.settle(f"other-{index}", body), ("rejected", REFUSED), command)
        # An identifier that is not well-formed text cannot even be sent.
        outcome, _ = self.settle("surrogate", "__QUILLSTONE_BRIDGE__.call('plugin:notification|notify\\ud800',"
                                 " {options: {title: 'surrogate'}})")
        self.assertEqual(outcome, "rejected")
        self.assertEqual(self.notify_barrier(daemon), [("barrier", "end")])
        self.assertEqual(environment.launchers.calls(), [])
        # Refusals never log the arguments.
        self.assertFalse([line for line in shell.output() if "example.com" in line or "/etc/hostname" in line])

    def test_a_granted_command_with_bad_arguments_fails_without_a_notification(self):
        _, daemon, _ = self.start_calendar()
        for index, arguments in enumerate(['{}', '{"options": {}}', '{"options": {"title": 5}}',
                                           '{"options": {"title": "T", "body": {}}}']):
            body = "__QUILLSTONE_BRIDGE__.call('plugin:notification|notify', %s)" % arguments
            outcome, _ = self.settle(f"bad-{index}", body)
            self.assertEqual(outcome, "rejected", arguments)
        self.assertEqual(self.notify_barrier(daemon), [("barrier", "end")])


class CrossOriginFrameTest(PageBridgeCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.other = OtherOriginService().start()
        cls.addClassCleanup(cls.other.stop)

    def setUp(self):
        super().setUp()
        self.other.control.reset()

    def open_frame(self, name, src, control):
        self.control.run_in_page(
            "var f = document.createElement('iframe'); f.name = %s; f.src = %s; document.body.appendChild(f); 'ok'"
            % (json.dumps(name), json.dumps(src)))
        control.wait_for_report("loaded", lambda r: r["frame"] == name)

    def test_a_cross_origin_frame_is_refused_even_when_it_lies(self):
        _, daemon, shell = self.start_calendar()
        other = self.other.control
        self.open_frame("cross", OTHER_ORIGIN + "/page/cross", other)

        # The bridge is there, but nothing it asks for is granted.
        self.assertEqual(other.run_in_page("typeof __QUILLSTONE_BRIDGE__", frame="cross"), "object")
        self.assertEqual(self.settle("plain", "__QUILLSTONE_BRIDGE__.call('plugin:notification|notify',"
                                     " {options: {title: 'X', body: 'cross'}})", "cross", other),
                         ("rejected", REFUSED))
        outcome, _ = self.settle("constructor", "new Promise(function (resolve, reject) {"
                                 " var n = new Notification('Y', {body: 'cross'});"
                                 " n.onshow = resolve; n.onerror = function () { reject('error event'); }; })",
                                 "cross", other)
        self.assertEqual(outcome, "rejected")

        # Claims about its origin in the message, in the document and in its
        # history change nothing: the address comes from the frame itself.
        lie = ("(function () {"
               " Object.defineProperty(document, 'URL', {get: function () { return %(s)s + '/calendar'; }});"
               " Object.defineProperty(document, 'domain', {get: function () { return 'localhost'; }});"
               " history.replaceState(null, '', '/calendar');"
               " return __QUILLSTONE_BRIDGE__.call('plugin:notification|notify', {options: {title: 'L'},"
               " origin: %(s)s, url: %(s)s + '/calendar', frame: 'top', window: 'main'}); })()"
               % {"s": json.dumps(SERVICE)})
        self.assertEqual(self.settle("lie", lie, "cross", other), ("rejected", REFUSED))
        # The service page's own bridge is out of its reach.
        outcome, error = self.settle("parent", "parent.__QUILLSTONE_BRIDGE__.call('plugin:notification|notify',"
                                     " {options: {title: 'P'}})", "cross", other)
        self.assertIn(outcome, ("rejected", "threw"))
        self.assertNotEqual(error, REFUSED)

        self.assertEqual(self.notify_barrier(daemon), [("barrier", "end")])
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: page command refused "
                           r"command=plugin:notification\|notify window=main$")

    def test_a_bridge_kept_from_an_earlier_document_is_refused(self):
        _, daemon, _ = self.start_calendar()
        other = self.other.control
        self.open_frame("cross", OTHER_ORIGIN + "/page/cross", other)
        # The other origin makes a frame of its own, keeps that frame's bridge,
        # then sends the frame to a service page.
        other.run_in_page("var c = document.createElement('iframe'); c.name = 'inner';"
                          " c.src = '/page/inner'; document.body.appendChild(c); 'ok'", frame="cross")
        other.wait_for_report("loaded", lambda r: r["frame"] == "inner")
        other.run_in_page("window.kept = document.querySelector('iframe').contentWindow.__QUILLSTONE_BRIDGE__.call;"
                          " typeof window.kept", frame="cross")
        other.run_in_page("document.querySelector('iframe').src = %s; 'ok'" % json.dumps(SERVICE + "/page/inner"),
                          frame="cross")
        self.control.wait_for_report("loaded", lambda r: r["frame"] == "inner")

        outcome, _ = self.settle("kept", "window.kept('plugin:notification|notify', {options: {title: 'K'}})",
                                 "cross", other)
        self.assertEqual(outcome, "rejected")
        # The service page now in that frame is granted as usual.
        self.control.run_in_page('new Notification("inner", {body: "own"}); "ok"', frame="inner")
        self.assertEqual([(c["summary"], c["body"]) for c in daemon.wait_for_notifications(1)],
                         [("inner", "own")])
        self.assertEqual(self.notify_barrier(daemon, 1), [("inner", "own"), ("barrier", "end")])


class SandboxedFrameTest(PageBridgeCase):
    def open_noting_frame(self, name, sandbox):
        """A service page in a new frame that constructs a notification as it
        loads; returns its report (how it went and the origin it saw)."""
        mark = self.control.last_report_seq()
        self.control.run_in_page(
            "var f = document.createElement('iframe'); f.name = %s; %s"
            " f.src = '/calendar/frame?name=' + f.name + '&notify=' + encodeURIComponent('frame note from ' + f.name);"
            " document.body.appendChild(f); 'ok'"
            % (json.dumps(name), "f.setAttribute('sandbox', %s);" % json.dumps(sandbox) if sandbox is not None else ""))
        return self.control.wait_for_report("frame-notification", lambda r: r["frame"] == name, since=mark)

    def test_a_frame_with_an_opaque_origin_at_a_service_address_is_refused(self):
        _, daemon, shell = self.start_calendar()
        # Control: the same page in a plain frame is the service's own.
        plain = self.open_noting_frame("plain", None)
        self.assertEqual((plain["outcome"], plain["origin"]), ("shown", SERVICE))
        self.assertEqual([c["summary"] for c in daemon.wait_for_notifications(1)], ["frame note from plain"])

        # Sandboxed with scripts allowed: the same address, an opaque origin.
        sandboxed = self.open_noting_frame("sandboxed", "allow-scripts")
        self.assertEqual((sandboxed["outcome"], sandboxed["origin"]), ("error", "null"))
        self.assertTrue(sandboxed["url"].startswith(SERVICE + "/calendar/frame?"), sandboxed["url"])
        # Allowing forms or pop-ups does not give it an origin either.
        popups = self.open_noting_frame("popups", "allow-scripts allow-forms allow-popups")
        self.assertEqual((popups["outcome"], popups["origin"]), ("error", "null"))

        self.assertEqual(self.notify_barrier(daemon, 1), [("frame note from plain", "from a frame"),
                                                           ("barrier", "end")])
        shell.wait_for_log(r"DEBUG quillstone_desktop_lib: page command refused "
                           r"command=plugin:notification\|notify window=main$")


class ProbeWindowTest(PageBridgeCase):
    """Pages the shell's own window never shows (its navigation policy keeps
    them out), opened in a window of the real platform layer by a small probe."""

    def run_probe(self, environment, label, url, daemon=None, notifications=0):
        """The probe's three lines; with `daemon`, first waits until it has
        recorded `notifications` Notify calls (the probe's own delivery)."""
        probe = os.path.join(os.path.dirname(paths.shell_binary()), "page_bridge_probe")
        process = subprocess.Popen([probe, label, url], env=environment.variables(), cwd=environment.home,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            lines = [process.stdout.readline().decode().strip() for _ in range(3)]
            if daemon is not None:
                daemon.wait_for_notifications(notifications)
        finally:
            process.terminate()
            process.wait(timeout=30)
            process.stdout.close()
        return lines

    def test_only_the_main_window_on_the_service_origin_may_notify(self):
        environment = self.new_environment()
        daemon = self.start_notification_daemon(environment)
        local = "quillstone-app://localhost/index.html"
        calendar = SERVICE + "/calendar"
        refused = ["notification: error", "permission: default"]
        # The local assets page, in the main window.
        self.assertEqual(self.run_probe(environment, "main", local), refused + ["address: " + local])
        # A service page in a window with another label.
        self.assertEqual(self.run_probe(environment, "other", calendar), refused + ["address: " + calendar])
        # The same service page in the main window is granted: the probe works.
        self.assertEqual(self.run_probe(environment, "main", calendar, daemon, 1),
                         ["notification: shown", "permission: default", "address: " + calendar])
        self.assertEqual([c["summary"] for c in daemon.records()], ["probe main"])
