"""The stream after a real night: every connection from before a resume or a
network change is silently dead (its packets dropped by nftables in the
run's private network namespace, no reset sent), the service speaks HTTP/2,
and the user may sign in while the stream waits signed out.

Each test prints the seconds it measures as "measured: <what> <seconds>" on
stderr for the benchmark."""

import subprocess
import threading
import time
import unittest

from quillstone_it import network_links, paths
from quillstone_it.service import listen_on_service_port
from test_notifications import CONNECTED, line
from test_stream_wakeups import NETWORK_CHANGED, LinkCase, WakeCase, report

NFT_TABLE = "quillstone_dead"
# Well below the 30 s that a request on a dead connection takes to fail:
# the figures themselves are the benchmark's.
BOUND = 10
# Long enough to measure how late the old code was.
PATIENCE = 100
SIGNED_IN = line("INFO", r"notification stream: signed in, connecting$")


def nft(*arguments):
    subprocess.run(["nft", *arguments], check=True, capture_output=True, text=True)


def stream_ports(pid):
    """The shell's own connections to the service (the web view's are in
    processes of their own)."""
    return network_links.connections_of(pid, paths.SERVICE_PORT)


def kill_silently(ports):
    """Drops every packet of these connections from now on: both ends wait
    as on a network that went away."""
    nft("add", "table", "inet", NFT_TABLE)
    nft("add", "chain", "inet", NFT_TABLE, "out", "{ type filter hook output priority 0 ; }")
    for port in ports:
        nft("add", "rule", "inet", NFT_TABLE, "out", "tcp", "sport", str(port), "drop")
        nft("add", "rule", "inet", NFT_TABLE, "out", "tcp", "dport", str(port), "drop")


def forget_dropped():
    subprocess.run(["nft", "delete", "table", "inet", NFT_TABLE], capture_output=True)


class DeadConnectionTest(LinkCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(forget_dropped)

    def start_streaming(self, settle=3.5):
        """Signed in with a notification daemon; the stream open on HTTP/2
        for `settle` seconds, then its connection made dead. The stream."""
        shell, token = self.start_signed_in(daemon=True)
        stream = self.wait_for_stream_with(token)
        self.assertEqual(stream["http_version"], "2")
        shell.wait_for_log(CONNECTED)
        ports = stream_ports(shell.pid)
        self.assertIn(stream["client"][1], ports)
        time.sleep(max(0.0, stream["opened"] + settle - time.time()))
        kill_silently(ports)
        self.dead_ports = ports
        self.shell = shell
        return shell, token, stream

    def assert_back_on_a_new_connection(self, token, count, since, what):
        stream = self.wait_for_connection_after(count, timeout=PATIENCE)
        seconds = stream["opened"] - since
        report(what, seconds)
        self.assertLess(seconds, BOUND)
        self.assertNotIn(stream["client"][1], self.dead_ports)
        self.assertEqual(stream["cookies"].get("quillstone_session"), token)
        # The dead connection left the shell's pool: no later request can pick it.
        self.assertEqual(set(stream_ports(self.shell.pid)) & set(self.dead_ports), set())
        # The new stream carries what the service sends, once.
        self.control.push_notification("after the night", "hello")
        self.daemon.wait_for_notifications(1)
        time.sleep(1)
        self.assertEqual([r["summary"] for r in self.daemon.records()], ["after the night"])

    def test_a_resume_reconnects_on_a_new_connection(self):
        self.system_bus.own_login_manager()
        shell, token, _ = self.start_streaming()
        count = len(self.connections())
        self.system_bus.prepare_for_sleep(True)
        self.system_bus.prepare_for_sleep(False)
        self.assert_back_on_a_new_connection(token, count, time.time(), "dead-connection-resume")

    def test_a_network_change_reconnects_on_a_new_connection(self):
        shell, token, _ = self.start_streaming()
        count = len(self.connections())
        mark = len(shell.output())
        network_links.add_default_route()
        self.assert_back_on_a_new_connection(token, count, time.time(), "dead-connection-network-change")
        shell.wait_for_log(NETWORK_CHANGED, since=mark)

    def test_a_change_that_the_guard_ignored_does_not_swallow_the_next(self):
        # A change while the stream is younger than the guard, then the
        # default route 0.6 s later, once the guard has closed.
        shell, token, stream = self.start_streaming(settle=0)
        count = len(self.connections())
        time.sleep(max(0.0, stream["opened"] + 2.6 - time.time()))
        network_links.ip("route", "add", "10.213.8.0/24", "via", network_links.GATEWAY)
        time.sleep(0.6)
        network_links.add_default_route()
        self.assert_back_on_a_new_connection(token, count, time.time(), "ignored-change-then-route")


class SilentHandshake:
    """A listener on the service's port that takes connections and never
    answers their TLS handshake; it notes when each of the shell's own
    connections came (the web view's come from other processes)."""

    def __init__(self, pid):
        self.pid = pid
        self.accepted = []
        self.listeners = []
        self.held = []
        for listener in listen_on_service_port():
            self.listeners.append(listener)
            threading.Thread(target=self._accept, args=(listener,), daemon=True).start()

    def _accept(self, listener):
        while True:
            try:
                connection, peer = listener.accept()
            except OSError:
                return
            at = time.time()
            self.held.append(connection)
            if peer[1] in stream_ports(self.pid):
                self.accepted.append(at)

    def attempts(self):
        """The start of each attempt: connections more than a second apart
        (one attempt may try both loopback addresses)."""
        starts = []
        for at in self.accepted:
            if not starts or at - starts[-1] > 1:
                starts.append(at)
        return starts

    def close(self):
        for s in self.listeners + self.held:
            s.close()


class HangingHandshakeTest(LinkCase):
    def test_a_change_early_in_a_hanging_attempt_ends_it_when_the_guard_closes(self):
        shell, token = self.start_signed_in()
        self.wait_for_stream_with(token)
        self.service.stop(keep_port=True)
        silent = SilentHandshake(shell.pid)
        self.addCleanup(self.service.start)
        self.addCleanup(silent.close)
        self.control.wait_until(lambda: silent.attempts() or None, 30, "an attempt at the silent service")
        started = silent.attempts()[0]
        time.sleep(max(0.0, started + 1.5 - time.time()))
        network_links.add_default_route()
        changed_at = time.time()
        self.control.wait_until(lambda: len(silent.attempts()) > 1 or None, PATIENCE, "a second attempt")
        ended = silent.attempts()[1]
        report("hanging-attempt-change-to-next", ended - changed_at)
        # The guard's close is 3 s after the start; the connect timeout 15 s.
        self.assertLess(ended - started, BOUND)
        self.assertGreater(ended - started, 2.5)
        shell.wait_for_log(NETWORK_CHANGED)


class SignInTest(WakeCase):
    def test_signing_in_starts_an_attempt_at_once(self):
        environment = self.new_environment()
        shell = self.start_shell(environment, log="debug",
                                 extra_env={"DBUS_SYSTEM_BUS_ADDRESS": self.system_bus.address})
        shell.wait_for_window()
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar")
        # Signed out: attempts at 0, 2, 6 and 14 s; the next one is 16 s away.
        deadline = time.monotonic() + 60
        while "\n".join(shell.output()).count("no cookies, signed out") < 4:
            self.assertLess(time.monotonic(), deadline, "four signed-out attempts")
            time.sleep(0.1)
        mark = len(shell.output())
        signing_in_at = time.time()
        token = self.sign_in("alice")
        stream = self.wait_for_stream_with(token, timeout=PATIENCE)
        # From the start of the sign-in: the cookie is set on the way.
        seconds = stream["opened"] - signing_in_at
        report("sign-in-to-stream", seconds)
        self.assertLess(seconds, BOUND)
        shell.wait_for_log(SIGNED_IN, since=mark)
        # Only the attempt that the sign-in started went out.
        self.assertEqual(len(self.connections()), 1)
        self.assertNotIn("connect failed", "\n".join(shell.output()[mark:]))


if __name__ == "__main__":
    unittest.main()
