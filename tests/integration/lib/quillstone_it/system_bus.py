"""A private system bus with a stand-in login manager that announces sleep
and resume, as the real one does with PrepareForSleep."""

import os
import shutil
import subprocess
import tempfile

from gi.repository import Gio, GLib

from .processes import terminate

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

LOGIN_NAME = "org.freedesktop.login1"


class SystemBus:
    """A dbus-daemon of type system in a temp folder; `address` goes into
    DBUS_SYSTEM_BUS_ADDRESS of the shell."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quillstone-system-bus.")
        self.process = None
        self.address = None
        self.login = None

    def start(self):
        config = os.path.join(self.folder, "bus.conf")
        with open(config, "w", encoding="utf-8") as handle:
            handle.write(BUS_CONFIG.format(dir=self.folder))
        self.process = subprocess.Popen(
            ["dbus-daemon", "--nofork", "--config-file=" + config, "--print-address=1"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.address = self.process.stdout.readline().decode().strip()
        if not self.address:
            self.stop()
            raise RuntimeError("the private system bus did not start")
        return self

    def own_login_manager(self):
        """Takes the login manager's name, so that its signals are the login manager's."""
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.login = Gio.DBusConnection.new_for_address_sync(self.address, flags, None, None)
        reply = self.login.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "RequestName", GLib.Variant("(su)", (LOGIN_NAME, 4)),
                                     GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 10000, None)
        if reply.unpack()[0] != 1:
            raise RuntimeError("could not own " + LOGIN_NAME)
        return self

    def prepare_for_sleep(self, going_to_sleep):
        self.login.emit_signal(None, "/org/freedesktop/login1", LOGIN_NAME + ".Manager", "PrepareForSleep",
                               GLib.Variant("(b)", (going_to_sleep,)))
        self.login.flush_sync(None)

    def stop(self):
        if self.login is not None:
            self.login.close_sync(None)
            self.login = None
        terminate(self.process, grace=10)
        shutil.rmtree(self.folder, ignore_errors=True)
