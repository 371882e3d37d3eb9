"""Starts and stops the stand-in service as a child process of the test."""

import fcntl
import os
import socket
import subprocess
import sys
import tempfile
import time

from . import paths

sys.path.insert(0, paths.SERVICE_DIR)
from control_client import ServiceControl, ServiceTimeout  # noqa: E402,F401
from .processes import terminate


def listen_on_service_port(backlog=16):
    """Listening sockets on the service's port, on each loopback address this
    network has: for tests that play a service that misbehaves."""
    listeners = []
    for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
        try:
            listener = socket.socket(family, socket.SOCK_STREAM)
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            listener.bind((host, paths.SERVICE_PORT))
        except OSError:
            continue
        listener.listen(backlog)
        listeners.append(listener)
    return listeners


def port_in_use(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.settimeout(1)
        return probe.connect_ex(("127.0.0.1", port)) == 0


# Every test run on this machine uses the same port; runs started side by side
# (several build trees, several developers) take turns on the lock below. With
# the lock held, the port can only be taken by a service started by hand or
# one a failed test left behind: wait a little, then fail rather than make
# every later test wait too.
PORT_WAIT = 30

def _network_namespace():
    try:
        return os.readlink("/proc/self/ns/net").strip("net:[]")
    except OSError:
        return "host"


# Runs in a private network namespace (run-headless --private-network) have
# a port of their own, so they take a lock of their own.
PORT_LOCK = os.path.join(tempfile.gettempdir(),
                         f"quillstone-service-{paths.SERVICE_PORT}-{_network_namespace()}.lock")


class ServiceProcess:
    """The service on port 47443. `certificate` is "server" (signed by the test
    CA that the shell trusts) or "untrusted" (self-signed, trusted by nobody)."""

    def __init__(self, certificate="server", http1_only=False, certs_dir=None, second_port=None):
        self.certs_dir = certs_dir or paths.test_certs_dir()
        self.certificate = certificate
        self.http1_only = http1_only
        # The same site on another port: an origin of its own on the service host.
        self.second_port = second_port
        self.process = None
        self.log_path = None
        self.lock = None
        self.control = ServiceControl(paths.SERVICE_ORIGIN)

    def start(self, timeout=30):
        try:
            return self._start(timeout)
        except BaseException:
            self.stop()
            raise

    def _start(self, timeout):
        if self.lock is None:
            self.lock = open(PORT_LOCK, "w")
            fcntl.flock(self.lock, fcntl.LOCK_EX)
        # A service started by hand takes no lock: wait for it to go away too.
        deadline = time.monotonic() + PORT_WAIT
        while port_in_use(paths.SERVICE_PORT):
            if time.monotonic() > deadline:
                raise RuntimeError(f"port {paths.SERVICE_PORT} stayed taken for {PORT_WAIT} s")
            time.sleep(0.5)
        handle, self.log_path = tempfile.mkstemp(prefix="quillstone-service.", suffix=".log")
        command = [paths.PYTHON, paths.SERVICE_SCRIPT,
                   "--cert", os.path.join(self.certs_dir, self.certificate + ".pem"),
                   "--key", os.path.join(self.certs_dir, self.certificate + ".key")]
        if self.http1_only:
            command.append("--http1-only")
        if self.second_port:
            command += ["--second-port", str(self.second_port)]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=handle, stderr=handle)
        os.close(handle)
        deadline = time.monotonic() + timeout
        while not self.control.is_up():
            if self.process.poll() is not None:
                raise RuntimeError("the test service exited at start:\n" + self.log())
            if time.monotonic() > deadline:
                raise RuntimeError(f"the test service did not answer within {timeout} s:\n" + self.log())
            time.sleep(0.1)
        return self

    def log(self):
        if not self.log_path:
            return ""
        with open(self.log_path, encoding="utf-8", errors="replace") as handle:
            return handle.read()

    def stop(self, keep_port=False):
        terminate(self.process, grace=15)
        self.process = None
        if self.log_path and not paths.keep_temp_dirs():
            os.unlink(self.log_path)
            self.log_path = None
        if self.lock is not None and not keep_port:
            self.lock.close()
            self.lock = None

    def restart(self, **options):
        self.stop(keep_port=True)
        for key, value in options.items():
            setattr(self, key, value)
        return self.start()
