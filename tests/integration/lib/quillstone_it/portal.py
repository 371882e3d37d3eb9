"""Desktop portals for the shell's colour scheme: Debian's own (its GTK back
end reading the desktop's settings from a key file) and a stand-in for the
newer Settings interface."""

import os
import subprocess
import time

from gi.repository import Gio, GLib

from . import paths
from .processes import start_until_ready, terminate

PORTAL_NAME = "org.freedesktop.portal.Desktop"
GTK_BACK_END_NAME = "org.freedesktop.impl.portal.desktop.gtk"
SETTINGS_PORTAL = os.path.join(paths.HARNESS_DIR, "settings-portal")
# The portal's numbers for the desktop's color-scheme setting.
PORTAL_SCHEMES = {"default": 0, "prefer-dark": 1, "prefer-light": 2}


def name_has_owner(name):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 5000,
                          None)
    return reply.unpack()[0]


def wait_for_name(name, process, log_path, timeout=30):
    deadline = time.monotonic() + timeout
    while not name_has_owner(name):
        if process.poll() is not None or time.monotonic() > deadline:
            with open(log_path, encoding="utf-8", errors="replace") as handle:
                raise AssertionError(f"{name} did not appear on the bus:\n" + handle.read()[-4000:])
        time.sleep(0.1)


class DebianPortal:
    """xdg-desktop-portal with its GTK back end, as Debian 12 installs them
    (Settings version 1: Read, no ReadOne), on the test's session bus."""

    def __init__(self, environment, color_scheme="prefer-dark"):
        self.folder = environment.path("portal")
        settings = os.path.join(self.folder, "config", "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w", encoding="utf-8") as handle:
            handle.write(f"[org/gnome/desktop/interface]\ncolor-scheme='{color_scheme}'\n")
        self.env = dict(os.environ, HOME=environment.home, XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                        XDG_RUNTIME_DIR=environment.runtime_dir, GSETTINGS_BACKEND="keyfile",
                        XDG_CURRENT_DESKTOP="GNOME", NO_AT_BRIDGE="1", GDK_BACKEND="x11")
        self.processes = []

    def _start(self, program, name):
        log_path = os.path.join(self.folder, os.path.basename(program) + ".log")
        process = subprocess.Popen([program, "--replace"], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=open(log_path, "wb"), stderr=subprocess.STDOUT)
        self.processes.append(process)
        wait_for_name(name, process, log_path)

    def start(self):
        # The portal finds its back ends on the bus; nothing is activated here.
        self._start("/usr/libexec/xdg-desktop-portal-gtk", GTK_BACK_END_NAME)
        self._start("/usr/libexec/xdg-desktop-portal", PORTAL_NAME)
        return self

    def stop(self):
        for process in reversed(self.processes):
            terminate(process, grace=10)
        self.processes = []


class SettingsPortal:
    """The stand-in: Settings version 2, recording the methods called."""

    def __init__(self, environment, color_scheme="prefer-dark"):
        self.record_path = environment.path("settings-portal.calls")
        self.color_scheme = color_scheme
        self.process = None

    def start(self, timeout=30):
        self.process = start_until_ready(
            [paths.PYTHON, SETTINGS_PORTAL, self.record_path, str(PORTAL_SCHEMES[self.color_scheme])],
            "the settings portal", timeout)
        return self

    def calls(self):
        if not os.path.exists(self.record_path):
            return []
        with open(self.record_path, encoding="utf-8") as handle:
            return [line.strip() for line in handle if line.endswith("\n")]

    def stop(self):
        terminate(self.process, grace=10)
        self.process = None
