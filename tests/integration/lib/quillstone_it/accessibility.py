"""The desktop's accessibility bus for one test, and the shell as assistive
technology reads it (AT-SPI). Shells started with `AT_BRIDGE` in their
environment join the bus; the harness keeps every other shell off it."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

import dbus

from . import paths, x11
from .processes import terminate

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Overrides the harness's NO_AT_BRIDGE=1 for a shell (ShellProcess extra_env).
AT_BRIDGE = {"NO_AT_BRIDGE": None}

# Runs in a process of its own: the accessible tree of each application as
# {"name", "pid", "labels"}, the labels being the texts of the toolkit's label
# widgets (the page's document is not walked).
_READ_TREE = """
import json
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def labels(node, depth, found):
    if depth > 40:
        return
    role = node.get_role_name()
    if role == "label" and node.get_name():
        found.append(node.get_name())
    if role == "document web":
        return
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            labels(child, depth + 1, found)

desktop = Atspi.get_desktop(0)
applications = []
for index in range(desktop.get_child_count()):
    application = desktop.get_child_at_index(index)
    if application is None:
        continue
    found = []
    labels(application, 0, found)
    applications.append({"name": application.get_name(), "pid": application.get_process_id(), "labels": found})
print(json.dumps(applications))
"""


def _end_helper(pid):
    """Ends a helper of the bus by its id, unless that id has been given to another program since."""
    try:
        with open(f"/proc/{pid}/comm") as handle:
            name = handle.read().strip()
    except OSError:
        return
    if name in ("dbus-daemon", "at-spi2-registr"):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


class AccessibilityBus:
    """at-spi-bus-launcher on the test's session bus, with its socket in a
    folder of its own (a run side by side has the same display number)."""

    def __init__(self):
        self.process = None
        self.folder = None

    def start(self, timeout=30):
        self.folder = tempfile.mkdtemp(prefix="quillstone-a11y.")
        os.chmod(self.folder, 0o700)
        self.log = open(os.path.join(self.folder, "launcher.log"), "wb")
        self.process = subprocess.Popen([LAUNCHER, "--launch-immediately"], stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=self.log,
                                        env=dict(os.environ, XDG_RUNTIME_DIR=self.folder))
        deadline = time.monotonic() + timeout
        while self._address() is None:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise AssertionError("the accessibility bus did not start")
            time.sleep(0.2)
        return self

    def _address(self):
        try:
            bus = dbus.SessionBus(private=True)
            try:
                address = bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
            finally:
                bus.close()
        except dbus.DBusException:
            return None
        return str(address) or None

    def _helper_pids(self):
        """The bus daemon and the registry that the bus started, by the ids
        the bus itself reports."""
        address = self._address()
        if address is None:
            return []
        pids = []
        try:
            bus = dbus.bus.BusConnection(address)
        except dbus.DBusException:
            return []
        try:
            daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
            for name in ("org.freedesktop.DBus", "org.a11y.atspi.Registry"):
                try:
                    pids.append(int(daemon.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus")))
                except dbus.DBusException:
                    pass
        finally:
            bus.close()
        return pids

    def stop(self):
        if self.process is None:
            return
        helpers = self._helper_pids()
        terminate(self.process)
        self.process = None
        for pid in helpers:
            _end_helper(pid)
        # The launcher announces the bus on the display too; later shells must not find it there.
        x11.run("xprop", "-root", "-remove", "AT_SPI_BUS")
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def applications(self):
        result = subprocess.run([paths.PYTHON, "-c", _READ_TREE], capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise AssertionError("reading the accessible tree failed: " + result.stderr)
        return json.loads(result.stdout)

    def application(self, pid, timeout=60):
        """The application of this process once it is on the bus."""
        deadline = time.monotonic() + timeout
        while True:
            for application in self.applications():
                if application["pid"] == pid:
                    return application
            if time.monotonic() > deadline:
                raise AssertionError(f"no accessible application of process {pid}")
            time.sleep(0.5)

    def wait_for_label(self, pid, predicate, what, timeout=60):
        """The first label text of the process's application that `predicate` accepts."""
        deadline = time.monotonic() + timeout
        labels = []
        while time.monotonic() < deadline:
            labels = self.application(pid, timeout=max(1, deadline - time.monotonic()))["labels"]
            for label in labels:
                if predicate(label):
                    return label
            time.sleep(0.5)
        raise AssertionError(f"no label {what}; labels: {labels!r}")
