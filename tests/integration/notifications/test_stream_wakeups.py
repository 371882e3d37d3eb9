"""The stream on a laptop's day: it reconnects at once when the system
resumes or the network changes, reaches the service through the desktop's
proxy, and trusts a company authority that the system's store holds.

Each test measures the seconds from the event to the new stream request and
prints them as "measured: <what> <seconds>" on stderr for the benchmark."""

import http.server
import os
import shutil
import subprocess
import sys
import threading
import tempfile
import time
import unittest

from quillstone_it import network_links, paths
from gi.repository import Gio, GLib
from quillstone_it.processes import terminate
from quillstone_it.proxies import ConnectProxy, InterceptingProxy, make_authority
from quillstone_it.system_bus import SystemBus
from test_notifications import CONNECTED, NotificationCase, line

RESUMED = line("INFO", r"notification stream: system resumed, reconnecting$")
NETWORK_CHANGED = line("INFO", r"notification stream: network changed, reconnecting$")
CONNECT_FAILED = line("WARN", r"notification stream: connect failed error=")
SYSTEM_STORE = "/etc/ssl/certs/ca-certificates.crt"
PAC_RUNNER = "/usr/libexec/glib-pacrunner"
# A bound against a hang only; the figures are the benchmark's.
GENEROUS = 20


def report(what, seconds):
    print(f"measured: {what} {seconds:.2f}", file=sys.stderr, flush=True)


class WakeCase(NotificationCase):
    def setUp(self):
        super().setUp()
        self.system_bus = SystemBus().start()
        self.addCleanup(self.system_bus.stop)

    def start_signed_in(self, daemon=False, user="alice", extra_env=None, wrapper=(), settings_home=None, **options):
        """As NotificationCase's, on the private system bus, without a daemon
        unless asked, and without waiting for the stream; `settings_home`'s
        desktop settings copied in first."""
        environment = self.new_environment()
        if settings_home is not None:
            shutil.copytree(os.path.join(settings_home, "glib-2.0"),
                            os.path.join(environment.config_home, "glib-2.0"))
        extra = {"DBUS_SYSTEM_BUS_ADDRESS": self.system_bus.address, **(extra_env or {})}
        return super().start_signed_in(daemon=daemon, user=user, environment=environment, stream=False,
                                       extra_env=extra, wrapper=wrapper, **options)

    def connections(self):
        return self.control.stream_connections()["connections"]

    def wait_for_connection_after(self, count, timeout=GENEROUS):
        """The first stream request after the first `count` ones."""
        return self.control.wait_until(
            lambda: self.connections()[count] if len(self.connections()) > count else None,
            timeout, f"stream request number {count + 1}")


class ResumeTest(WakeCase):
    def test_resume_ends_a_silent_stream_and_reconnects_at_once(self):
        self.system_bus.own_login_manager()
        shell, token = self.start_signed_in()
        self.wait_for_stream_with(token)
        count = len(self.connections())
        mark = len(shell.output())
        self.system_bus.prepare_for_sleep(True)
        self.system_bus.prepare_for_sleep(False)
        resumed_at = time.time()
        stream = self.wait_for_connection_after(count)
        seconds = stream["opened"] - resumed_at
        report("resume", seconds)
        self.assertLess(seconds, GENEROUS)
        shell.wait_for_log(RESUMED, since=mark)
        self.assertEqual(stream["cookies"].get("quillstone_session"), token)
        # The shell holds one connection to the service: the one from before
        # the sleep is closed. (The stand-in does not hear of a stream whose
        # HTTP/2 connection closes under it, so its own list cannot tell.)
        self.control.wait_until(
            lambda: network_links.connections_of(shell.pid, paths.SERVICE_PORT) == [stream["client"][1]] or None,
            10, "the new stream's connection as the shell's only one to the service")

    def test_going_to_sleep_alone_keeps_the_stream_and_waking_alone_reconnects(self):
        self.system_bus.own_login_manager()
        shell, token = self.start_signed_in()
        stream = self.wait_for_stream_with(token)
        count = len(self.connections())
        self.system_bus.prepare_for_sleep(True)
        time.sleep(1.5)
        self.assertEqual(len(self.connections()), count)
        self.assertIn(stream["stream"], self.control.stream_connections()["open"])
        self.assertNotIn("reconnecting", "\n".join(shell.output()))
        mark = len(shell.output())
        self.system_bus.prepare_for_sleep(False)
        self.wait_for_connection_after(count)
        shell.wait_for_log(RESUMED, since=mark)

    def test_without_a_login_manager_nothing_changes(self):
        shell, token = self.start_signed_in()
        stream = self.wait_for_stream_with(token)
        time.sleep(1)
        self.assertEqual(self.connections()[-1]["stream"], stream["stream"])
        self.assertNotIn("reconnecting", "\n".join(shell.output()))


@unittest.skipUnless(network_links.in_private_network(),
                     "needs a private network namespace (run-headless --private-network)")
class LinkCase(WakeCase):
    """A case with a link of its own in the test's network, without a default
    route at first (no network yet), removed at the end."""

    def setUp(self):
        super().setUp()
        network_links.fresh_link(self.addCleanup)


class NetworkChangeTest(LinkCase):

    def test_a_default_route_appearing_ends_a_silent_stream(self):
        shell, token = self.start_signed_in()
        self.wait_for_stream_with(token)
        shell.wait_for_log(CONNECTED)
        time.sleep(3.5)  # older than the guard that keeps a fresh stream
        count = len(self.connections())
        mark = len(shell.output())
        network_links.add_default_route()
        changed_at = time.time()
        stream = self.wait_for_connection_after(count)
        seconds = stream["opened"] - changed_at
        report("network-change", seconds)
        self.assertLess(seconds, GENEROUS)
        shell.wait_for_log(NETWORK_CHANGED, since=mark)
        time.sleep(1.5)
        # One change, one new stream: the burst of the route's events is one.
        self.assertEqual(len(self.connections()), count + 1)

    def test_a_default_route_appearing_ends_the_wait_between_refused_attempts(self):
        refused = {"mode": "status", "status": 503}
        self.control.set_stream_behaviour(refused, refused, refused, {"mode": "stream"})
        shell, token = self.start_signed_in()
        third = self.control.wait_until(
            lambda: self.connections()[2] if len(self.connections()) > 2 else None, 60, "three refused attempts")
        # The waits so far were 2 and 4 s; the next is 8 s.
        time.sleep(max(0.0, third["opened"] + 1.0 - time.time()))
        network_links.add_default_route()
        changed_at = time.time()
        stream = self.wait_for_connection_after(3)
        seconds = stream["opened"] - changed_at
        report("network-change-during-wait", seconds)
        report("network-change-during-wait-planned", third["opened"] + 8 - changed_at)
        # The wait would have ended 7 s after the change.
        self.assertLess(seconds, 5)
        self.wait_for_stream_with(token)


class DesktopProxyTest(WakeCase):
    def setUp(self):
        super().setUp()
        self.proxy = ConnectProxy().start()
        self.addCleanup(self.proxy.stop)

    def serve_pac(self, text):
        """Serves a proxy auto-configuration script on loopback; its URL."""
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = text.encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/x-ns-proxy-autoconfig")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return f"http://127.0.0.1:{server.server_address[1]}/proxy.pac"

    def start_pac_runner(self):
        """The desktop's PAC runner on the session bus, which starts nothing by itself."""
        if not os.access(PAC_RUNNER, os.X_OK):
            self.fail(f"{PAC_RUNNER} is missing: scripts/install-deps installs it")
        runner = subprocess.Popen([PAC_RUNNER], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(terminate, runner)
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        deadline = time.monotonic() + 20
        while not bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                "NameHasOwner", GLib.Variant("(s)", ("org.gtk.GLib.PACRunner",)), None,
                                Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]:
            if time.monotonic() > deadline:
                self.fail("the PAC runner did not take its name on the session bus")
            time.sleep(0.1)

    def start_with_settings(self, mode, port=None, pac_url=None, **more):
        """Starts the shell with these desktop proxy settings (GSettings'
        keyfile in its config folder) and signs in."""
        environment = self.new_environment()
        settings = os.path.join(environment.config_home, "glib-2.0", "settings")
        os.makedirs(settings)
        # The default ignore-hosts would send loopback direct.
        text = f"[system/proxy]\nmode='{mode}'\nignore-hosts=@as []\n"
        if pac_url is not None:
            text += f"autoconfig-url='{pac_url}'\n"
        if port is not None:
            text += f"\n[system/proxy/https]\nhost='127.0.0.1'\nport={port}\n"
        with open(os.path.join(settings, "keyfile"), "w", encoding="utf-8") as handle:
            handle.write(text)
        extra = {"DBUS_SYSTEM_BUS_ADDRESS": self.system_bus.address, "GSETTINGS_BACKEND": "keyfile",
                 "XDG_CURRENT_DESKTOP": "GNOME", **more}
        shell = self.start_shell(environment, log="debug", extra_env=extra)
        shell.wait_for_window()
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar")
        return shell, self.sign_in("alice")

    def through(self, proxy, stream):
        return stream["client"][1] in proxy.upstream_ports

    def test_manual_settings_take_the_stream_through_the_proxy(self):
        shell, token = self.start_with_settings("manual", self.proxy.port)
        stream = self.wait_for_stream_with(token)
        self.assertTrue(self.through(self.proxy, stream), (stream["client"], self.proxy.upstream_ports))
        self.assertIn("localhost:47443", self.proxy.connects)

    def test_automatic_settings_take_the_stream_through_the_proxy_the_script_names(self):
        self.start_pac_runner()
        pac = self.serve_pac(
            f'function FindProxyForURL(url, host) {{ return "PROXY 127.0.0.1:{self.proxy.port}"; }}')
        shell, token = self.start_with_settings("auto", pac_url=pac)
        stream = self.wait_for_stream_with(token)
        self.assertTrue(self.through(self.proxy, stream), (stream["client"], self.proxy.upstream_ports))

    def test_a_proxy_variable_wins_over_the_desktop(self):
        other = ConnectProxy().start()
        self.addCleanup(other.stop)
        shell, token = self.start_with_settings("manual", self.proxy.port,
                                                HTTPS_PROXY=f"http://127.0.0.1:{other.port}")
        stream = self.wait_for_stream_with(token)
        self.assertTrue(self.through(other, stream))
        self.assertFalse(self.through(self.proxy, stream))

    def test_a_failing_proxy_is_named_in_the_log_without_its_credentials(self):
        closed = ConnectProxy()
        port = closed.port
        closed.stop()  # nothing listens there any more
        # The page goes direct (the desktop says so); the stream takes the variable's proxy.
        shell, _ = self.start_with_settings("none", HTTPS_PROXY=f"http://someone:hunter2@127.0.0.1:{port}")
        shell.wait_for_log(CONNECT_FAILED + rf".*\(proxy http://127\.0\.0\.1:{port}\)$")
        self.assertNotIn("hunter2", "\n".join(shell.output()))

    def test_no_proxy_mode_goes_direct(self):
        shell, token = self.start_with_settings("none")
        stream = self.wait_for_stream_with(token)
        self.assertFalse(self.through(self.proxy, stream))
        self.assertEqual(self.proxy.connects, [])


class CompanyAuthorityTest(WakeCase):
    """An inspecting proxy re-signs the service with a company authority that
    the administrator put in the system's store; the store seen by the shell
    is a copy with that authority, bound over the real one in a mount
    namespace of the shell's own."""

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="quillstone-company-ca.")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start_behind(self, authority_in_store):
        company_ca, cert, key = make_authority(self.folder, "company")
        other_ca, _, _ = make_authority(self.folder, "other")
        store = os.path.join(self.folder, "ca-certificates.crt")
        with open(store, "w", encoding="utf-8") as out:
            with open(SYSTEM_STORE, encoding="utf-8") as system:
                out.write(system.read())
            with open(company_ca if authority_in_store else other_ca, encoding="utf-8") as added:
                out.write(added.read())
        proxy = InterceptingProxy(cert, key, os.path.join(paths.test_certs_dir(), "ca.pem")).start()
        self.addCleanup(proxy.stop)
        wrapper = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                   'mount --bind "$0" ' + SYSTEM_STORE + ' && exec "$@"', store]
        # The stream takes the variable's proxy; the page goes direct (the
        # desktop's settings say so), so that only the stream meets the proxy.
        settings = os.path.join(self.folder, "config", "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w", encoding="utf-8") as handle:
            handle.write("[system/proxy]\nmode='none'\n")
        shell, token = self.start_signed_in(
            extra_env={"HTTPS_PROXY": f"http://127.0.0.1:{proxy.port}", "GSETTINGS_BACKEND": "keyfile",
                       "XDG_CURRENT_DESKTOP": "GNOME", "GSETTINGS_KEYFILE_DIR": None},
            wrapper=wrapper, settings_home=os.path.join(self.folder, "config"))
        return shell, token, proxy

    def test_a_company_authority_in_the_system_store_is_trusted(self):
        shell, token, proxy = self.start_behind(authority_in_store=True)
        stream = self.wait_for_stream_with(token)
        self.assertIn(stream["client"][1], proxy.upstream_ports)
        self.assertEqual(stream["http_version"], "1.1")

    def test_an_authority_outside_the_store_is_refused(self):
        shell, _, proxy = self.start_behind(authority_in_store=False)
        shell.wait_for_log(CONNECT_FAILED + r".*certificate.*\(proxy http://127\.0\.0\.1:\d+\)$")
        self.assertNotIn("notification stream connected", "\n".join(shell.output()))
        # The proxy's side of the handshake ends when the shell's refusal
        # reaches it, which may be after the shell has logged it.
        self.control.wait_until(lambda: proxy.handshakes_failed >= 1, 30, "a failed handshake at the proxy")


if __name__ == "__main__":
    unittest.main()
