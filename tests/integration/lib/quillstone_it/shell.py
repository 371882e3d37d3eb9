"""The shell under test, run with an isolated home and captured output."""

import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

from . import paths, x11
from .launchers import FakeLaunchers
from .processes import terminate

ANSI_ESCAPE = re.compile(r"\x1b\[[0-9;]*m")

# "2025-03-01T08:15:42.123456Z  INFO quillstone_desktop_lib: message key=value"
LOG_LINE = re.compile(
    r"^(?P<time>\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z) "
    r"(?P<level>TRACE|DEBUG| INFO| WARN|ERROR) "
    r"(?P<target>[^\s:]+(?:::[^\s:]+)*): (?P<message>.*)$")


def strip_colour(line):
    return ANSI_ESCAPE.sub("", line)


# With QUILLSTONE_IT_LOG_AUDIT=1 every shell logs at trace level with the
# toolkit's and the engine's debug messages forwarded, and its whole output is
# searched, when it stops, for every sign-in code and cookie value that the
# stand-in service handed out during the test.
LOG_AUDIT = os.environ.get("QUILLSTONE_IT_LOG_AUDIT") == "1"


def secrets_in(lines, secrets):
    """(secret, line) for each line that shows one of the secrets, for a failure message."""
    return [(secret, line[:400]) for line in lines for secret in secrets if secret in line]


class ShellEnvironment:
    """HOME, the XDG folders and a fake-launcher PATH folder in one temp dir."""

    def __init__(self, downloads=True, failing_launchers=()):
        self.root = tempfile.mkdtemp(prefix="quillstone-it.")
        self.home = self.path("home")
        self.config_home = self.path("config")
        self.data_home = self.path("data")
        self.cache_home = self.path("cache")
        self.runtime_dir = self.path("runtime")
        self.downloads = os.path.join(self.home, "Downloads")
        for folder in (self.home, self.config_home, self.data_home, self.cache_home, self.runtime_dir):
            os.makedirs(folder, exist_ok=True)
        os.chmod(self.runtime_dir, 0o700)
        self.launchers = FakeLaunchers(self.path("bin"), failing=failing_launchers)
        if downloads:
            os.makedirs(self.downloads, exist_ok=True)
            self.write_user_dirs('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def write_user_dirs(self, text):
        with open(os.path.join(self.config_home, "user-dirs.dirs"), "w", encoding="utf-8") as handle:
            handle.write(text)

    def variables(self, log=None, no_color=None, display=True, extra=None):
        env = {
            "PATH": self.launchers.folder + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "NO_AT_BRIDGE": "1",
            "GDK_BACKEND": "x11",
            "LANG": "C.UTF-8",
        }
        for name in ("DBUS_SESSION_BUS_ADDRESS", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        if display and "DISPLAY" in os.environ:
            env["DISPLAY"] = os.environ["DISPLAY"]
        if log is not None:
            env["QUILLSTONE_LOG"] = log
        if no_color is not None:
            env["NO_COLOR"] = no_color
        env.update(extra or {})
        return {k: v for k, v in env.items() if v is not None}

    def remove(self):
        if not paths.keep_temp_dirs():
            shutil.rmtree(self.root, ignore_errors=True)


class _LineCollector:
    def __init__(self, stream):
        self.lines = []
        self.condition = threading.Condition()
        self.finished = False
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            with self.condition:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.condition.notify_all()
        with self.condition:
            self.finished = True
            self.condition.notify_all()

    def snapshot(self):
        with self.condition:
            return list(self.lines)


class ShellProcess:
    """One run of quillstone-desktop. Output is collected line by line."""

    def __init__(self, environment, log=None, no_color="1", display=True, args=(), extra_env=None, wrapper=(),
                 issued_secrets=None):
        self.environment = environment
        # Called when the shell stops under the log audit: the secrets its output must not show.
        self.issued_secrets = issued_secrets
        if LOG_AUDIT:
            log = "trace"
            extra_env = {**(extra_env or {}), "G_MESSAGES_DEBUG": "all"}
        self.env = environment.variables(log=log, no_color=no_color, display=display, extra=extra_env)
        self.args = list(args)
        # A program that sets the scene and then executes the shell in its place.
        self.wrapper = list(wrapper)
        self.process = None
        self.window = None

    def start(self):
        self.process = subprocess.Popen(self.wrapper + [paths.shell_binary()] + self.args, env=self.env,
                                        cwd=self.environment.home, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.stdout = _LineCollector(self.process.stdout)
        self.stderr = _LineCollector(self.process.stderr)
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process is not None and self.process.poll() is None

    # Output ------------------------------------------------------------------------------------------

    def output(self, colour=False):
        lines = self.stdout.snapshot()
        return lines if colour else [strip_colour(line) for line in lines]

    def error_output(self):
        return "\n".join(self.stderr.snapshot())

    def describe(self, last=60):
        out = "\n".join(self.output(colour=False)[-last:])
        return f"--- shell stdout (last {last} lines) ---\n{out}\n--- shell stderr ---\n{self.error_output()[-4000:]}"

    def wait_for_log(self, pattern, timeout=60, since=0):
        """Waits for a stdout line (colours removed) from index `since` on that
        matches the regex; returns (index, match)."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        collector = self.stdout
        with collector.condition:
            while True:
                for index in range(since, len(collector.lines)):
                    match = regex.search(strip_colour(collector.lines[index]))
                    if match:
                        return index, match
                since = max(since, len(collector.lines))
                remaining = deadline - time.monotonic()
                if collector.finished or remaining <= 0:
                    break
                collector.condition.wait(min(remaining, 0.5))
        raise AssertionError(f"no log line matching {pattern!r} within {timeout} s "
                             f"(exit status {self.process.poll()})\n" + self.describe())

    # Window ------------------------------------------------------------------------------------------

    def wait_for_window(self, timeout=60):
        try:
            self.window = x11.find_window(pid=self.pid, timeout=timeout, alive=self.running)
        except AssertionError as error:
            raise AssertionError(str(error) + "\n" + self.describe()) from None
        return self.window

    def close_window(self):
        x11.close_window(self.window)

    # End ---------------------------------------------------------------------------------------------------

    def wait(self, timeout=60):
        try:
            status = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the shell did not exit within {timeout} s\n" + self.describe()) from None
        self._close_pipes()
        return status

    def _close_pipes(self):
        for collector, pipe in ((self.stdout, self.process.stdout), (self.stderr, self.process.stderr)):
            collector.thread.join(timeout=10)
            if not collector.thread.is_alive():
                pipe.close()

    def stop(self):
        """Ends the shell by its process id if a test left it running."""
        if self.process is None:
            return
        if self.running():
            terminate(self.process, grace=10)
        self._close_pipes()
        if LOG_AUDIT and self.issued_secrets is not None:
            self.assert_no_secrets(self.issued_secrets())

    def assert_no_secrets(self, secrets):
        found = [("stdout",) + hit for hit in secrets_in(self.stdout.snapshot(), secrets)]
        found += [("stderr",) + hit for hit in secrets_in(self.stderr.snapshot(), secrets)]
        if found:
            raise AssertionError(f"secrets in the shell's output: {found[:5]}")
