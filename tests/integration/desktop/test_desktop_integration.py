"""The shell on the desktops users have: a Wayland session (a headless
compositor), a scaled X11 display, and a window class that the installed
launcher entry names, and the desktop's colour scheme from its portal."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from quillstone_it import x11
from quillstone_it.portal import DebianPortal, SettingsPortal
from quillstone_it.processes import terminate
from quillstone_it.testcase import ShellTestCase

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
LAUNCHER_ENTRY = os.path.join(SOURCE_DIR, "packaging", "app.quillstone.desktop.desktop.in")

# The stand-in calendar page draws its header in this colour.
HEADER_COLOUR = (0x2D, 0x5B, 0xE3)
TARGET = "quillstone_desktop_lib"


def startup_wm_class():
    with open(LAUNCHER_ENTRY, encoding="utf-8") as handle:
        return re.search(r"^StartupWMClass=(.*)$", handle.read(), re.M).group(1)


def pixels_of_colour(png_path, colour):
    """How many pixels of the PNG have exactly this RGB colour."""
    raw = subprocess.run(["convert", png_path, "-alpha", "off", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True, timeout=60).stdout
    wanted = bytes(colour)
    return sum(1 for i in range(0, len(raw) - 2, 3) if raw[i:i + 3] == wanted)


class HeadlessWeston:
    """A Wayland compositor without any screen. It draws in software (the
    default headless renderer draws nothing) and allows its screenshooter
    (debug mode) so a test can see what it shows."""

    def __init__(self, environment, width=1600, height=1100):
        self.environment = environment
        self.socket = "quillstone-wayland-" + str(os.getpid())
        self.log_path = environment.path("weston.log")
        self.command = ["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + self.socket,
                        f"--width={width}", f"--height={height}", "--idle-time=0", "--debug",
                        "--log=" + self.log_path]
        self.process = None

    def env(self):
        return {"XDG_RUNTIME_DIR": self.environment.runtime_dir, "HOME": self.environment.home,
                "PATH": os.environ.get("PATH", "/usr/bin:/bin")}

    def start(self, timeout=30):
        self.process = subprocess.Popen(self.command, env=self.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket_path = os.path.join(self.environment.runtime_dir, self.socket)
        deadline = time.monotonic() + timeout
        while not os.path.exists(socket_path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("weston did not start:\n" + self.log())
            time.sleep(0.1)
        return self

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as handle:
                return handle.read()[-4000:]
        except OSError:
            return ""

    def screenshot(self):
        """The compositor's whole output as a PNG file; returns its path."""
        folder = tempfile.mkdtemp(dir=self.environment.root)
        env = dict(self.env(), WAYLAND_DISPLAY=self.socket)
        subprocess.run(["weston-screenshooter"], env=env, cwd=folder, capture_output=True, timeout=60, check=True)
        shots = [name for name in os.listdir(folder) if name.endswith(".png")]
        if not shots:
            raise AssertionError("weston-screenshooter wrote no file:\n" + self.log())
        return os.path.join(folder, shots[0])

    def stop(self):
        terminate(self.process, grace=10)


class WaylandSessionTest(ShellTestCase):
    def test_window_opens_and_draws_the_page_under_wayland(self):
        # scripts/install-deps installs the compositor: without it this fails, naming it.
        self.assertTrue(shutil.which("weston"), "weston is not installed: run scripts/install-deps")
        environment = self.new_environment()
        compositor = HeadlessWeston(environment).start()
        self.addCleanup(compositor.stop)
        # No X display at all: the toolkit can only use the compositor.
        shell = self.start_shell(environment, display=False,
                                 extra_env={"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": compositor.socket,
                                            "WAYLAND_DEBUG": "client"})

        layout = self.control.wait_for_layout("calendar")
        self.assertEqual((layout["innerWidth"], layout["innerHeight"]), (1200, 820), shell.describe())
        self.assertEqual(layout["devicePixelRatio"], 1)

        # The toplevel's app id is what the launcher entry's StartupWMClass names.
        app_ids = re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', shell.error_output())
        self.assertEqual(set(app_ids), {startup_wm_class()})

        # The page is drawn, not a blank window: its header shows on the output.
        header = layout["elements"]["header"]
        expected = header["width"] * header["height"] * 0.5
        deadline = time.monotonic() + 30
        while True:
            count = pixels_of_colour(compositor.screenshot(), HEADER_COLOUR)
            if count >= expected or time.monotonic() > deadline:
                break
            time.sleep(1)
        self.assertGreaterEqual(count, expected, "the page's header is not on the compositor's output\n"
                                + compositor.log() + shell.describe())
        self.assertTrue(shell.running(), f"exit {shell.process.poll()}\n" + shell.describe())


class ScaledDisplayTest(ShellTestCase):
    def test_scale_factor_two_doubles_the_window_in_device_pixels(self):
        shell = self.start_shell(extra_env={"GDK_SCALE": "2"})
        window = shell.wait_for_window()
        layout = self.control.wait_for_layout("calendar")

        geometry = x11.geometry(window)
        self.assertEqual((geometry["width"], geometry["height"]), (2400, 1640))
        self.assertEqual(x11.normal_hints(window).get("minimum"), (1760, 1200))
        # The page still lays out in logical pixels.
        self.assertEqual((layout["innerWidth"], layout["innerHeight"]), (1200, 820))
        self.assertEqual(layout["devicePixelRatio"], 2)
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())


class WindowClassTest(ShellTestCase):
    def test_launcher_entry_names_the_window_class(self):
        shell = self.start_shell()
        window = shell.wait_for_window()
        output = x11.run("xprop", "-id", str(window), "WM_CLASS").stdout
        instance, class_name = re.findall(r'"([^"]*)"', output)
        # Desktops match the instance exactly and the class without case.
        self.assertEqual(instance, startup_wm_class())
        self.assertEqual(class_name.lower(), startup_wm_class().lower())
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())


class RendererDefaultLogTest(ShellTestCase):
    def test_decision_is_logged_at_debug_level_and_an_explicit_zero_is_kept(self):
        shell = self.start_shell(log="debug", extra_env={"WEBKIT_DISABLE_DMABUF_RENDERER": "0"})
        shell.wait_for_log(r"DEBUG " + TARGET + r": dmabuf renderer left as the user set it "
                           r"variable=WEBKIT_DISABLE_DMABUF_RENDERER value=0 nvidia_driver=")
        shell.wait_for_window()
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())


class SessionBusLossTest(ShellTestCase):
    def test_the_shell_outlives_its_session_bus(self):
        # A bus of this test's own, so ending it touches nothing else.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(terminate, bus, 10)
        address = bus.stdout.readline().decode().strip()
        self.assertTrue(address, "dbus-daemon did not start")
        shell = self.start_shell(extra_env={"DBUS_SESSION_BUS_ADDRESS": address})
        shell.wait_for_window()
        self.control.wait_for_report("loaded", lambda r: r["page"] == "calendar" and r["top"])
        terminate(bus, 10)
        time.sleep(3)
        self.assertTrue(shell.running(), f"exit {shell.process.poll()}\n" + shell.describe())
        # The window stays; what the engine's own processes do without a bus is theirs.
        x11.find_window(pid=shell.pid, timeout=10, alive=shell.running)


def share_of_colour(window, colour):
    """The share of the window's pixels, as the screen shows them, that have exactly this RGB colour."""
    box = x11.geometry(window)
    crop = f"{box['width']}x{box['height']}+{box['x']}+{box['y']}"
    result = subprocess.run(["import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:-"],
                            capture_output=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError("import failed: " + result.stderr.decode(errors="replace"))
    pixels = len(result.stdout) // 3
    wanted = bytes(colour)
    return sum(1 for i in range(0, pixels * 3, 3) if result.stdout[i:i + 3] == wanted) / pixels if pixels else 0.0


class DesktopColourSchemeTest(ShellTestCase):
    # No service: the window shows its own page, in colours it picks after the window's.
    service_options = None
    DARK_PAGE = (0x22, 0x26, 0x40)
    LIGHT_PAGE = (0xF6, 0xF6, 0xFA)

    def wait_for_page_colour(self, shell, window, colour, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            share = share_of_colour(window, colour)
            if share > 0.5:
                return
            if time.monotonic() > deadline:
                self.fail(f"{share:.0%} of the window has the colour {colour}\n" + shell.describe())
            time.sleep(0.3)

    def test_window_and_its_page_start_in_the_desktops_scheme_on_every_portal_version(self):
        # Debian 12's portal has Read only; ReadOne came with version 2.
        cases = (("no portal", None, None, self.LIGHT_PAGE),
                 ("Debian's portal, Settings version 1", DebianPortal, "Read", self.DARK_PAGE),
                 ("a portal with Settings version 2", SettingsPortal, "ReadOne", self.DARK_PAGE))
        for name, portal_kind, method, colour in cases:
            with self.subTest(name):
                environment = self.new_environment()
                portal = portal_kind(environment, color_scheme="prefer-dark").start() if portal_kind else None
                try:
                    shell = self.start_shell(environment, log="debug")
                    window = shell.wait_for_window()
                    if method:
                        shell.wait_for_log(r"DEBUG " + TARGET + r": desktop colour scheme read method=" + method
                                           + r" dark=yes$")
                    self.wait_for_page_colour(shell, window, colour)
                    if portal_kind is SettingsPortal:
                        self.assertEqual(portal.calls(), ["ReadOne"])
                    shell.close_window()
                    self.assertEqual(shell.wait(), 0, shell.describe())
                finally:
                    # The next case finds the portal's name free.
                    if portal:
                        portal.stop()


if __name__ == "__main__":
    unittest.main()
