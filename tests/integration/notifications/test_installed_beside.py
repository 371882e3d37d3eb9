"""The files the shell loads from beside its executable: the HTTPS module and
the page bridge's extension. A copy of the shell runs from a folder of its
own, with these files laid out beside it as an installation has them."""

import os
import shutil
import signal
import tempfile
import time
import unittest

from quillstone_it import page, paths
from test_notifications import CONNECTED, NO_COOKIES, NotificationCase, line

MODULE = os.path.join("lib", "quillstone-desktop", "libquillstone-https.so")
EXTENSION = os.path.join("lib", "quillstone-desktop", "web-extensions", "libquillstone-page-bridge.so")
DISABLED = line("WARN", r"notification stream disabled error=(.*)$")
OTHER_USER = 4242
BRIDGE = "typeof __QUILLSTONE_BRIDGE__"


def build_folder():
    """build/<preset>, from the shell's place in it (src/app)."""
    return os.path.dirname(os.path.dirname(os.path.dirname(paths.shell_binary())))


def other_build(name):
    return os.path.join(build_folder(), "tests", "integration", "notifications", "other-build", name)


class InstalledCase(NotificationCase):
    def lay_out(self, root):
        """The executable in root/bin, its module and extension in root/lib."""
        shell_folder = os.path.dirname(paths.shell_binary())
        os.makedirs(os.path.join(root, "bin"))
        shutil.copy2(paths.shell_binary(), os.path.join(root, "bin"))
        for relative in (MODULE, EXTENSION):
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            shutil.copy2(os.path.normpath(os.path.join(shell_folder, "..", relative)), os.path.join(root, relative))
        return root

    def new_folder(self):
        folder = tempfile.mkdtemp(prefix="quillstone-installed.")
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def start_copy(self, root):
        """Starts the copy signed out and waits for the calendar."""
        environment = self.new_environment()
        shell = self.start_shell(environment, log="debug", wrapper=["sh", "-c", 'exec "$1/bin/$(basename "$0")"'],
                                 args=[root])
        shell.wait_for_window()
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar")
        shell.wait_for_log(NO_COOKIES)
        return shell


class SharedFolderTest(InstalledCase):
    """Run from a folder inside one that anyone may write (mode 1777), where
    another user created lib/quillstone-desktop: nothing of it is loaded."""

    def planted(self, owner):
        shared = self.new_folder()
        os.chmod(shared, 0o1777)
        root = self.lay_out(os.path.join(shared, "app"))
        for folder, _, files in os.walk(os.path.join(root, "lib")):
            os.chown(folder, owner, owner)
            for name in files:
                os.chown(os.path.join(folder, name), owner, owner)
        return root

    def test_another_users_module_and_extension_are_not_loaded(self):
        shell = self.start_copy(self.planted(OTHER_USER))
        self.assertEqual(self.control.run_in_page(BRIDGE), "undefined")
        shell.wait_for_log(line("WARN", r"page bridge unavailable error=not used: .*/lib/quillstone-desktop/"
                                        r"web-extensions belongs to another user or others may write it$"))
        self.sign_in("alice")
        _, disabled = shell.wait_for_log(DISABLED)
        self.assertRegex(disabled.group(1), r"^the HTTPS module could not be loaded: .*/libquillstone-https\.so: "
                                            r"not used: .*/lib/quillstone-desktop belongs to another user or "
                                            r"others may write it$")
        time.sleep(3)  # longer than the first wait between attempts
        self.assertEqual(self.control.stream_connections()["connections"], [])
        self.assertEqual(self.control.run_in_page("location.pathname"), "/calendar")

    def test_the_same_files_of_root_are_loaded(self):
        shell = self.start_copy(self.planted(0))
        self.assertEqual(self.control.run_in_page(BRIDGE), "object")
        self.wait_for_stream_with(self.sign_in("alice"))
        self.assertNotIn("notification stream disabled", "\n".join(shell.output()))


class UpgradeUnderARunningShellTest(InstalledCase):
    """The package is upgraded while the shell runs: another build's module
    and extension take the files' names."""

    def test_the_module_the_shell_started_with_is_loaded_and_a_new_web_process_has_no_bridge(self):
        root = self.lay_out(self.new_folder())
        shell = self.start_copy(root)
        self.assertEqual(self.control.run_in_page(BRIDGE), "object")
        # Installed as a package manager does: a new file renamed over the old.
        for relative, name in ((MODULE, "libquillstone-https.so"), (EXTENSION, "libquillstone-page-bridge.so")):
            shutil.copy2(other_build(name), os.path.join(root, relative) + ".new")
            os.replace(os.path.join(root, relative) + ".new", os.path.join(root, relative))

        self.wait_for_stream_with(self.sign_in("alice"))
        self.assertNotIn("notification stream disabled", "\n".join(shell.output()))

        # A new web process (as after an end for memory) loads the other
        # build's extension, which finds another protocol and stays inert.
        first = page.wait_for_web_process(shell.pid)
        mark = self.control.last_report_seq()
        os.kill(first, signal.SIGKILL)
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar", since=mark)
        self.assertEqual(self.control.run_in_page(BRIDGE), "undefined")
        self.assertIn("page bridge: the views speak protocol version 1, this extension 2; no bridge",
                      shell.error_output())
        self.assertEqual(self.control.run_in_page("location.pathname"), "/calendar")

    def test_a_module_file_changed_in_place_is_refused_by_its_version(self):
        root = self.lay_out(self.new_folder())
        shell = self.start_copy(root)
        # The very file the shell opened at start now holds another build.
        with open(other_build("libquillstone-https.so"), "rb") as other, \
                open(os.path.join(root, MODULE), "r+b") as module:
            module.write(other.read())
            module.truncate()
        self.sign_in("alice")
        _, disabled = shell.wait_for_log(DISABLED)
        self.assertRegex(disabled.group(1), r"^the HTTPS module is of another build: .*libquillstone-https\.so is "
                                            r"version 0\.0\.0-another-build, the shell \d+\.\d+\.\d+$")
        self.assertTrue(shell.running())
        self.assertEqual(self.control.stream_connections()["connections"], [])


if __name__ == "__main__":
    unittest.main()
