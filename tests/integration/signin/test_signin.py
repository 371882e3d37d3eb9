"""The desktop sign-in hand-off: the shell registers itself as the handler of
quillstone:// links at every start, and a start with such a link lands the
new window on the service's claim page."""

import os
import signal
import subprocess
import time
import unittest

from quillstone_it import paths, processes, x11
from quillstone_it.processes import terminate
from quillstone_it.testcase import ShellTestCase

ORIGIN = "https://localhost:47443"
TARGET = "quillstone_desktop_lib"
ENTRY_NAME = "quillstone-desktop-handler.desktop"
REGISTER_WARNING = r" WARN " + TARGET + r": could not register the quillstone:// scheme error=(?P<error>.*)$"


def xdg_mime_default(environment):
    env = dict(os.environ, **{"HOME": environment.home, "XDG_DATA_HOME": environment.data_home,
                              "XDG_CONFIG_HOME": environment.config_home})
    env.pop("XDG_CURRENT_DESKTOP", None)
    result = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/quillstone"],
                            env=env, capture_output=True, text=True, timeout=30)
    return result.stdout.strip()


def exe_of(pid):
    try:
        return os.path.realpath(f"/proc/{pid}/exe")
    except OSError:
        return None


def terminate_tree(process):
    """Ends what a launcher started, by process id, then the launcher itself."""
    for pid in reversed(processes.descendants(process.pid)):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    terminate(process)


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


class SignInCase(ShellTestCase):
    def top_frame_report(self, page, since=0):
        return self.control.wait_for_report(
            "flag", lambda r: r["page"] == page and r["frame"] == "top", since=since)


class LaunchLinkTest(SignInCase):
    def test_start_with_a_sign_in_link_lands_on_the_claim_page(self):
        code = self.control.issue_code()
        shell = self.start_shell(args=["quillstone://auth?code=" + code])
        shell.wait_for_window()
        report = self.top_frame_report("claim")
        self.assertEqual(report["url"], ORIGIN + "/auth/desktop/claim?code=" + code)
        self.assertEqual(self.control.claims(), [{"code": code, "query": "code=" + code}])
        # Signed in by the claim: the service made a session for that code.
        self.assertIn("desktop-" + code, [session["user"] for session in self.control.sessions()])

    def test_upper_case_scheme_and_encoded_code_are_claimed_once(self):
        code = self.control.issue_code()
        shell = self.start_shell(args=[f"QUILLSTONE://auth/callback?state=s&code={code}%2Fb%20c"])
        shell.wait_for_window()
        report = self.top_frame_report("claim")
        self.assertEqual(report["url"], ORIGIN + f"/auth/desktop/claim?code={code}%2Fb+c")
        time.sleep(1.5)
        self.assertEqual(self.control.claims(), [{"code": code + "/b c", "query": f"code={code}%2Fb+c"}])

    def test_other_arguments_are_passed_over(self):
        for args in (["quillstone://auth?code=" + self.control.issue_code(), "second"],
                     ["https://localhost:47443/auth/desktop/claim?code=" + self.control.issue_code()]):
            shell = self.start_shell(args=args)
            shell.wait_for_window()
            self.top_frame_report("calendar")
            self.control.wait_for_layout("calendar")
            shell.close_window()
            self.assertEqual(shell.wait(), 0, shell.describe())
        self.assertEqual(self.control.claims(), [])

    def test_unrelated_link_is_ignored_with_a_debug_line(self):
        shell = self.start_shell(args=["quillstone://login?code=" + self.control.issue_code()], log="debug")
        shell.wait_for_window()
        _, match = shell.wait_for_log(r"DEBUG " + TARGET + r": ignoring an unrelated deep link url=(?P<url>.*)$")
        # The code never reaches the log: the query is redacted.
        self.assertEqual(match["url"], "quillstone://login?[redacted]")
        self.top_frame_report("calendar")
        self.assertEqual(self.control.claims(), [])


class SchemeRegistrationTest(SignInCase):
    def test_every_start_makes_the_shell_the_default_handler(self):
        environment = self.new_environment()
        shell = self.start_shell(environment)
        shell.wait_for_window()
        entry = os.path.join(environment.data_home, "applications", ENTRY_NAME)
        deadline = time.monotonic() + 30
        while xdg_mime_default(environment) != ENTRY_NAME and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(xdg_mime_default(environment), ENTRY_NAME)
        binary = os.path.realpath(paths.shell_binary())
        with open(entry, encoding="utf-8") as handle:
            self.assertEqual(handle.read(),
                             "[Desktop Entry]\nType=Application\nName=QuillStone\n"
                             f'Exec={binary} %u\nTerminal=false\n'
                             "MimeType=x-scheme-handler/quillstone\nNoDisplay=true\n")
        self.assertTrue(os.path.exists(os.path.join(environment.data_home, "applications", "mimeinfo.cache")))
        self.assertFalse(any("could not register" in line for line in shell.output()))

    def test_xdg_open_without_a_known_desktop_hands_a_sign_in_link_to_the_shell(self):
        # The generic path of xdg-open, as on a bare window manager, reads the
        # first word of Exec with its quote marks kept.
        environment = self.new_environment()
        entry = os.path.join(environment.data_home, "applications", ENTRY_NAME)
        os.makedirs(os.path.dirname(entry))
        binary = os.path.realpath(paths.shell_binary())
        with open(entry, "w", encoding="utf-8") as handle:
            # As an older start wrote it: quoted.
            handle.write("[Desktop Entry]\nType=Application\nName=QuillStone\n"
                         f'Exec="{binary}" %u\nTerminal=false\n'
                         "MimeType=x-scheme-handler/quillstone\nNoDisplay=true\n")
        shell = self.start_shell(environment)
        shell.wait_for_window()
        self.control.wait_until(lambda: xdg_mime_default(environment) == ENTRY_NAME or None, 30,
                                "the shell registered as the handler")
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())
        with open(entry, "rb") as handle:
            written = handle.read()
        self.assertIn(f"\nExec={binary} %u\n".encode(), written)
        before = os.stat(entry)

        code = self.control.issue_code()
        env = environment.variables(no_color="1")
        for name in ("XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                     "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER"):
            env.pop(name, None)
        opener = subprocess.Popen(["/usr/bin/xdg-open", "quillstone://auth?code=" + code], env=env,
                                  cwd=environment.home, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        self.addCleanup(terminate_tree, opener)
        self.control.wait_until(lambda: self.control.claims() or opener.poll() is not None or None, 60,
                                "the claim, or the end of xdg-open")
        if opener.poll() is not None:
            self.fail(f"xdg-open ended with status {opener.returncode}: "
                      + opener.stderr.read().decode(errors="replace"))
        report = self.top_frame_report("claim")
        self.assertEqual(report["url"], ORIGIN + "/auth/desktop/claim?code=" + code)
        self.assertEqual(self.control.claims(), [{"code": code, "query": "code=" + code}])
        started = [pid for pid in processes.descendants(opener.pid) if exe_of(pid) == binary]
        self.assertEqual(len(started), 1, started)
        window = x11.find_window(pid=started[0])
        # The second start has registered too (its scheme registration runs
        # before the claim can arrive) and left the entry as it was.
        self.control.wait_until(lambda: xdg_mime_default(environment) == ENTRY_NAME or None, 30,
                                "the second start registered as the handler")
        with open(entry, "rb") as handle:
            self.assertEqual(handle.read(), written)
        self.assertEqual(os.stat(entry).st_mtime_ns, before.st_mtime_ns)
        x11.close_window(window)
        self.assertEqual(opener.wait(timeout=60), 0, opener.stderr.read().decode(errors="replace"))

    def test_an_entry_that_is_a_link_or_a_pipe_is_replaced_and_never_written_through(self):
        notes_text = "my notes, not a desktop entry\n"
        for kind in ("a symbolic link", "a named pipe"):
            with self.subTest(kind):
                self.control.reset()
                environment = self.new_environment()
                folder = os.path.join(environment.data_home, "applications")
                os.makedirs(folder)
                entry = os.path.join(folder, ENTRY_NAME)
                notes = os.path.join(environment.home, "notes.txt")
                with open(notes, "w", encoding="utf-8") as handle:
                    handle.write(notes_text)
                if kind == "a symbolic link":
                    os.symlink(notes, entry)
                else:
                    os.mkfifo(entry)
                shell = self.start_shell(environment)
                shell.wait_for_window()
                self.top_frame_report("calendar")
                self.control.wait_until(lambda: xdg_mime_default(environment) == ENTRY_NAME or None, 30,
                                        "the shell registered as the handler")
                # The user's file is untouched; the entry is a file of its own.
                with open(notes, encoding="utf-8") as handle:
                    self.assertEqual(handle.read(), notes_text)
                self.assertFalse(os.path.islink(entry))
                self.assertTrue(os.path.isfile(entry))
                with open(entry, encoding="utf-8") as handle:
                    self.assertTrue(handle.read().startswith("[Desktop Entry]\nType=Application\n"))
                self.assertEqual(os.stat(entry).st_mode & 0o777, 0o666 & ~current_umask())
                self.assertFalse(any("could not register" in line for line in shell.output()), shell.describe())
                shell.close_window()
                self.assertEqual(shell.wait(), 0, shell.describe())

    def test_missing_update_desktop_database_is_only_a_warning(self):
        environment = self.new_environment()
        # Only the fake launchers on PATH: the desktop tools cannot be found.
        shell = self.start_shell(environment, extra_env={"PATH": environment.launchers.folder})
        shell.wait_for_window()
        error_index, error = shell.wait_for_log(r"ERROR " + TARGET + r": (?P<message>Failed to run OS command .*)$")
        warn_index, warning = shell.wait_for_log(REGISTER_WARNING)
        self.assertEqual(error["message"], "Failed to run OS command `update-desktop-database`: "
                                           "No such file or directory (os error 2)")
        self.assertEqual(warning["error"], "No such file or directory (os error 2)")
        self.assertLess(error_index, warn_index)
        # The entry written before the failing step stays; the window works.
        self.assertTrue(os.path.exists(os.path.join(environment.data_home, "applications", ENTRY_NAME)))
        self.top_frame_report("calendar")
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())


if __name__ == "__main__":
    unittest.main()
