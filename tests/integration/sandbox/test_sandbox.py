"""Web content in the engine's sandbox: its web process lives in mount and pid
namespaces of its own and does not see the user's files; where the sandbox
cannot start, or is turned off on purpose, the page loads without it and one
warning says so."""

import os
import re
import time
import unittest

from quillstone_it import paths, processes
from quillstone_it.testcase import ShellTestCase

TARGET = "quillstone_desktop_lib"
HERE = os.path.dirname(os.path.abspath(__file__))
UNPRIVILEGED_UID = 1000
SANDBOX_WARNING = re.compile(r" WARN " + TARGET + r": web content sandbox (?P<what>turned off|unavailable, running "
                             r"web content without it) reason=(?P<reason>.*) remedy=(?P<remedy>.*)$")


def namespaces(pid):
    return {kind: os.readlink(f"/proc/{pid}/ns/{kind}") for kind in ("mnt", "pid")}


class SandboxCase(ShellTestCase):
    def open_calendar(self, environment, **options):
        shell = self.start_shell(environment, **options)
        shell.wait_for_window()
        self.control.wait_for_report("loaded", lambda r: r["page"] == "calendar" and r["top"])
        return shell

    def web_process(self, shell, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [pid for pid in processes.descendants(shell.pid)
                     if processes.command_name(pid).startswith("WebKitWebProces")]
            if found:
                return found[0]
            time.sleep(0.2)
        self.fail("no web process below the shell\n" + shell.describe())

    def private_file(self, environment):
        path = os.path.join(environment.home, "private-notes.txt")
        with open(path, "w", encoding="utf-8") as handle:
            handle.write("not for web content\n")
        return path

    def sandbox_warnings(self, shell):
        return [m for m in map(SANDBOX_WARNING.search, shell.output()) if m]


class SandboxTest(SandboxCase):
    def test_web_content_runs_apart_and_cannot_see_the_home_folder(self):
        environment = self.new_environment()
        private = self.private_file(environment)
        shell = self.open_calendar(environment, log="debug")
        web = self.web_process(shell)
        ours, theirs = namespaces(shell.pid), namespaces(web)
        self.assertNotEqual(theirs["mnt"], ours["mnt"])
        self.assertNotEqual(theirs["pid"], ours["pid"])
        # The file, as each process's own root shows it.
        self.assertTrue(os.path.exists(f"/proc/{shell.pid}/root{private}"))
        self.assertFalse(os.path.exists(f"/proc/{web}/root{private}"))
        self.assertEqual(self.sandbox_warnings(shell), [])
        shell.wait_for_log(r"DEBUG " + TARGET + r": web content sandbox probe elapsed_us=\d+ ok=true")

    def test_turned_off_on_purpose_with_one_warning(self):
        environment = self.new_environment()
        shell = self.open_calendar(environment, extra_env={"QUILLSTONE_DISABLE_SANDBOX": "1"})
        web = self.web_process(shell)
        self.assertEqual(namespaces(web), namespaces(shell.pid))
        warnings = self.sandbox_warnings(shell)
        self.assertEqual(len(warnings), 1, shell.describe())
        self.assertEqual(warnings[0]["what"], "turned off")
        self.assertEqual(warnings[0]["reason"], "QUILLSTONE_DISABLE_SANDBOX=1")


class EngineSwitchTest(SandboxCase):
    """The engine turns its sandbox off by itself for any value of its
    variable but "0", an empty one too: the shell says so once."""

    def test_the_engines_variable_gets_one_warning_that_names_it(self):
        for value, reason in (("", "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS set and empty"),
                              ("1", "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1")):
            with self.subTest(value=value):
                environment = self.new_environment()
                shell = self.open_calendar(environment, extra_env={"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": value})
                web = self.web_process(shell)
                self.assertEqual(namespaces(web), namespaces(shell.pid))
                warnings = self.sandbox_warnings(shell)
                self.assertEqual(len(warnings), 1, shell.describe())
                self.assertEqual(warnings[0]["what"], "turned off")
                self.assertEqual(warnings[0]["reason"], reason)
                self.assertEqual(warnings[0]["remedy"], "unset WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS")
                shell.stop()

    def test_both_variables_are_named_in_one_warning(self):
        environment = self.new_environment()
        shell = self.open_calendar(environment, extra_env={"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1",
                                                           "QUILLSTONE_DISABLE_SANDBOX": "1"})
        warnings = self.sandbox_warnings(shell)
        self.assertEqual(len(warnings), 1, shell.describe())
        self.assertEqual(warnings[0]["reason"],
                         "QUILLSTONE_DISABLE_SANDBOX=1 and WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1")


class SnapVariablesTest(SandboxCase):
    """The engine skips its sandbox, silently, when SNAP, SNAP_NAME and
    SNAP_REVISION are all set: the shell removes them when they were only
    passed on, and warns of them when it runs from the snap's own folder."""

    def test_passed_on_they_are_removed_and_the_page_runs_in_the_sandbox(self):
        environment = self.new_environment()
        private = self.private_file(environment)
        shell = self.open_calendar(environment, extra_env={"SNAP": "/snap/code/180", "SNAP_NAME": "code",
                                                           "SNAP_REVISION": "180"})
        web = self.web_process(shell)
        ours, theirs = namespaces(shell.pid), namespaces(web)
        self.assertNotEqual(theirs["mnt"], ours["mnt"])
        self.assertNotEqual(theirs["pid"], ours["pid"])
        self.assertFalse(os.path.exists(f"/proc/{web}/root{private}"))
        self.assertEqual(self.sandbox_warnings(shell), [], shell.describe())

    def test_inside_the_snaps_folder_they_stay_with_one_warning_that_names_them(self):
        environment = self.new_environment()
        folder = os.path.dirname(os.path.dirname(paths.shell_binary()))
        shell = self.open_calendar(environment, extra_env={"SNAP": folder, "SNAP_NAME": "quillstone",
                                                           "SNAP_REVISION": "7"})
        web = self.web_process(shell)
        self.assertEqual(namespaces(web), namespaces(shell.pid))
        warnings = self.sandbox_warnings(shell)
        self.assertEqual(len(warnings), 1, shell.describe())
        self.assertEqual(warnings[0]["what"], "turned off")
        self.assertEqual(warnings[0]["reason"], f"SNAP={folder}, SNAP_NAME=quillstone and SNAP_REVISION=7")
        self.assertIn("snap's confinement", warnings[0]["remedy"])


class SandboxUnavailableTest(SandboxCase):
    def test_without_user_namespaces_the_page_loads_with_one_warning(self):
        if os.geteuid() != 0:
            self.skipTest("arranging a host without user namespaces needs root")
        environment = self.new_environment()
        private = self.private_file(environment)
        for folder, _, files in os.walk(environment.root):
            for name in [folder] + [os.path.join(folder, f) for f in files]:
                os.chown(name, UNPRIVILEGED_UID, UNPRIVILEGED_UID)
        shell = self.open_calendar(environment, wrapper=[os.path.join(HERE, "without-user-namespaces"),
                                                         str(UNPRIVILEGED_UID)])
        warnings = self.sandbox_warnings(shell)
        self.assertEqual(len(warnings), 1, shell.describe())
        self.assertEqual(warnings[0]["what"], "unavailable, running web content without it")
        self.assertIn("Creating new namespace failed", warnings[0]["reason"])
        self.assertIn("user namespaces", warnings[0]["remedy"])
        web = self.web_process(shell)
        self.assertEqual(namespaces(web), namespaces(shell.pid))
        self.assertTrue(os.path.exists(f"/proc/{web}/root{private}"))


if __name__ == "__main__":
    unittest.main()
