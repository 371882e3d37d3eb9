"""The shell's window as the X server sees it, and a user's actions on it.

Plain Xvfb runs no window manager, so a window keeps the size it asked for
and its size limits are only visible in WM_NORMAL_HINTS.
"""

import ctypes
import ctypes.util
import os
import re
import select
import subprocess
import time


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=30)


def window_pid(window):
    output = run("xprop", "-id", str(window), "_NET_WM_PID").stdout
    match = re.search(r"= (\d+)", output)
    return int(match.group(1)) if match else None


def find_window(title="QuillStone", pid=None, timeout=60, alive=None):
    """Waits until a mapped window with exactly this title appears (owned by pid
    when given) and returns its id. `alive` is polled so a crash fails fast."""
    deadline = time.monotonic() + timeout
    while True:
        result = run("xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$")
        for line in result.stdout.split():
            window = int(line)
            if pid is None or window_pid(window) == pid:
                return window
        if alive is not None and not alive():
            raise AssertionError("the shell exited before its window appeared")
        if time.monotonic() > deadline:
            raise AssertionError(f"no window titled {title!r} within {timeout} s")
        time.sleep(0.1)


def window_exists(window):
    return run("xwininfo", "-id", str(window)).returncode == 0


def geometry(window):
    """Absolute position and size of the window, and its map state."""
    output = run("xwininfo", "-id", str(window)).stdout
    fields = {}
    for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                      ("width", "Width"), ("height", "Height")):
        match = re.search(r"^\s*" + name + r":\s+(-?\d+)", output, re.MULTILINE)
        fields[key] = int(match.group(1)) if match else None
    match = re.search(r"Map State:\s+(\S+)", output)
    fields["map_state"] = match.group(1) if match else None
    return fields


def title(window):
    output = run("xprop", "-id", str(window), "-notype", "_NET_WM_NAME", "WM_NAME").stdout
    names = re.findall(r'= "(.*)"', output)
    return names


def normal_hints(window):
    """WM_NORMAL_HINTS as a dict of (width, height) pairs keyed by
    "minimum", "maximum", "base", "size", "increment"."""
    output = run("xprop", "-id", str(window), "WM_NORMAL_HINTS").stdout
    hints = {}
    for key, words in (("minimum", "minimum size"), ("maximum", "maximum size"),
                       ("base", "base size"), ("size", "size"), ("increment", "resize increment")):
        match = re.search(r"program specified " + words + r": (\d+) by (\d+)", output)
        if match:
            hints[key] = (int(match.group(1)), int(match.group(2)))
    return hints


def click(window, x, y, button=1, modifiers=()):
    """A real pointer click (XTest) at window coordinates: counts as a user gesture."""
    command = ["xdotool"]
    for key in modifiers:
        command += ["keydown", key]
    command += ["mousemove", "--window", str(window), str(int(x)), str(int(y)), "click", str(button)]
    for key in reversed(modifiers):
        command += ["keyup", key]
    result = run(*command)
    if result.returncode != 0:
        raise AssertionError("xdotool click failed: " + result.stderr)


def click_element(window, layout_report, element, **options):
    """Clicks the middle of an element that the test page reported in its layout."""
    box = layout_report["elements"][element]
    scale = layout_report.get("devicePixelRatio") or 1
    click(window, (box["x"] + box["width"] / 2) * scale, (box["y"] + box["height"] / 2) * scale, **options)


def set_keyboard(layouts, group=0):
    """Gives the keyboard these layouts ("us,ru", as setxkbmap takes them)
    and makes group `group` the active one, as a user switching layouts."""
    result = run("setxkbmap", "-layout", layouts)
    if result.returncode != 0:
        raise AssertionError("setxkbmap failed: " + result.stderr)
    xlib = _xlib()
    display = xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        raise AssertionError("cannot open the X display " + os.environ["DISPLAY"])
    try:
        if not xlib.XkbLockGroup(display, _XKB_USE_CORE_KEYBOARD, group):
            raise AssertionError("XkbLockGroup failed")
        xlib.XSync(display, 0)
    finally:
        xlib.XCloseDisplay(display)


_XKB_USE_CORE_KEYBOARD = 0x100


# Closing as a user would: a WM_DELETE_WINDOW request, which the toolkit turns
# into its normal close path (unlike destroying the X window).

_CLIENT_MESSAGE = 33


class _ClientMessageData(ctypes.Union):
    _fields_ = [("b", ctypes.c_char * 20), ("s", ctypes.c_short * 10), ("l", ctypes.c_long * 5)]


class _ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", _ClientMessageData)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessageEvent), ("pad", ctypes.c_long * 24)]


def _xlib():
    library = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    library.XOpenDisplay.restype = ctypes.c_void_p
    library.XOpenDisplay.argtypes = [ctypes.c_char_p]
    library.XInternAtom.restype = ctypes.c_ulong
    library.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    library.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_Event)]
    library.XFlush.argtypes = [ctypes.c_void_p]
    library.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
    library.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return library


def close_window(window):
    xlib = _xlib()
    display = xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        raise AssertionError("cannot open the X display " + os.environ["DISPLAY"])
    try:
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.send_event = 1
        event.xclient.display = display
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data.l[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data.l[1] = 0  # CurrentTime
        if not xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise AssertionError("XSendEvent failed")
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)


# The window manager's ping: a _NET_WM_PING message to the window, which the
# toolkit answers from its main loop by sending the message back to the root
# window. An unanswered ping is a window that a desktop would call frozen.

_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_SUBSTRUCTURE_REDIRECT_MASK = 1 << 20


class MainLoopPinger:
    """Pings one window and times the answers; used from one thread."""

    def __init__(self, window):
        self.window = window
        self.xlib = _xlib()
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.xlib.XPending.argtypes = [ctypes.c_void_p]
        self.xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        self.xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.display = self.xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.display:
            raise AssertionError("cannot open the X display " + os.environ["DISPLAY"])
        self.root = self.xlib.XDefaultRootWindow(self.display)
        # Answers go to the root window for whoever listens there.
        self.xlib.XSelectInput(self.display, self.root, _SUBSTRUCTURE_NOTIFY_MASK)
        self.protocols = self.xlib.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping_atom = self.xlib.XInternAtom(self.display, b"_NET_WM_PING", 0)
        self.stamp = 1000

    def ping(self, timeout):
        """Seconds until the answer, or None when none came within `timeout`."""
        self.stamp += 1
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.send_event = 1
        event.xclient.display = self.display
        event.xclient.window = self.window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.data.l[0] = self.ping_atom
        event.xclient.data.l[1] = self.stamp
        event.xclient.data.l[2] = self.window
        start = time.monotonic()
        if not self.xlib.XSendEvent(self.display, self.window, 0, 0, ctypes.byref(event)):
            raise AssertionError("XSendEvent failed")
        self.xlib.XFlush(self.display)
        deadline = start + timeout
        while True:
            while self.xlib.XPending(self.display):
                answer = _Event()
                self.xlib.XNextEvent(self.display, ctypes.byref(answer))
                message = answer.xclient
                if (message.type == _CLIENT_MESSAGE and message.message_type == self.protocols
                        and message.data.l[0] == self.ping_atom and message.data.l[1] == self.stamp):
                    return time.monotonic() - start
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            select.select([self.xlib.XConnectionNumber(self.display)], [], [], min(remaining, 0.05))

    def close(self):
        self.xlib.XCloseDisplay(self.display)
