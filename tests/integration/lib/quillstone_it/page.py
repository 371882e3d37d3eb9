"""What a user sees of the page and of the processes behind it, for pages
that no test script runs in (the shell's own error pages)."""

import os
import subprocess
import time

from . import paths, processes, x11

# Reads the X clipboard with the toolkit (the system Python has it).
_READ_CLIPBOARD = """
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
print(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or "", end="")
"""


def key(*keys):
    """Keys as a user types them (XTest, to the focused window)."""
    result = x11.run("xdotool", "key", "--clearmodifiers", *keys)
    if result.returncode != 0:
        raise AssertionError("xdotool key failed: " + result.stderr)


def focus(window, x=20, y=20):
    """A real click on a spot of the window with nothing to click on."""
    x11.click(window, x, y)
    time.sleep(0.3)


def clipboard_text():
    result = subprocess.run([paths.PYTHON, "-c", _READ_CLIPBOARD], capture_output=True, text=True, timeout=30,
                            env=dict(os.environ, NO_AT_BRIDGE="1", GDK_BACKEND="x11"))
    return result.stdout


def visible_text(window):
    """The page's text, selected and copied as a user would."""
    focus(window)
    key("ctrl+a")
    key("ctrl+c")
    return clipboard_text()


def wait_for_text(window, needle, timeout=60):
    """Copies the page's text until it holds `needle`; returns the text."""
    deadline = time.monotonic() + timeout
    text = ""
    while time.monotonic() < deadline:
        text = visible_text(window)
        if needle in text:
            return text
        time.sleep(0.5)
    raise AssertionError(f"the page never showed {needle!r}; last text: {text!r}")


def web_process_pids(shell_pid):
    """The web content processes under the shell, however deep (a sandbox
    puts them under helper processes, whose command lines name the web
    process too: the process's own name tells them apart)."""
    # The kernel keeps the name's first 15 characters.
    return [pid for pid in processes.descendants(shell_pid)
            if processes.command_name(pid) == "WebKitWebProcess"[:15]]


def wait_for_web_process(shell_pid, other_than=(), timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        fresh = [p for p in web_process_pids(shell_pid) if p not in other_than]
        if fresh:
            return fresh[0]
        time.sleep(0.2)
    raise AssertionError("no web content process under the shell")
