"""Website data the shell cannot keep does not stop it: an unusable data or
cache folder gives the calendar with website data in memory for the run, and
a damaged cookie store is moved aside so that cookies are kept again."""

import contextlib
import os
import re
import sqlite3
import unittest

from quillstone_it import page
from quillstone_it.testcase import ShellTestCase

TARGET = "quillstone_desktop_lib"
FOLDER = "app.quillstone.desktop"
IN_MEMORY = re.compile(r" WARN " + TARGET + r": website data folder unusable, keeping website data in memory "
                       r"for this run path=(?P<path>.*) error=(?P<error>.*)$")
MOVED_ASIDE = re.compile(r" WARN " + TARGET + r": damaged website data store moved aside, starting a fresh one "
                         r"path=(?P<path>.*) kept_as=(?P<kept>.*)$")
SANDBOX_UNAVAILABLE = re.compile(r" WARN " + TARGET + r": web content sandbox unavailable, running web content "
                                 r"without it reason=(?P<reason>.*) remedy=")
JUNK = b"this is not a database, only junk left by a crash\n" * 20


def read_only_tmpfs(folder):
    """A wrapper that runs the shell in a private mount namespace with a small
    read-only tmpfs over `folder` (tests run as root, as in CI)."""
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount -t tmpfs -o ro,size=1m quillstone-test "$0" && exec "$@"', folder]


class WebsiteDataCase(ShellTestCase):
    def open_calendar(self, environment, **options):
        shell = self.start_shell(environment, **options)
        shell.wait_for_window()
        self.control.wait_for_report("loaded", lambda r: r["page"] == "calendar" and r["top"])
        return shell

    def matches(self, shell, pattern):
        return [m for m in map(pattern.search, shell.output()) if m]

    def sign_in(self, user):
        mark = self.control.reports()[-1]["seq"] if self.control.reports() else 0
        self.control.navigate_page("/login?user=" + user)
        self.control.wait_for_report("flag", lambda r: r["page"] == "calendar" and r["frame"] == "top", since=mark)
        return [s for s in self.control.sessions() if s["user"] == user][-1]["token"]


class UnusableFolderTest(WebsiteDataCase):
    def test_read_only_data_home_gives_the_calendar_with_data_in_memory(self):
        environment = self.new_environment()
        shell = self.open_calendar(environment, wrapper=read_only_tmpfs(environment.data_home))
        window = shell.window
        warnings = self.matches(shell, IN_MEMORY)
        self.assertEqual(len(warnings), 1, shell.describe())
        self.assertEqual(warnings[0]["path"], os.path.join(environment.data_home, FOLDER))
        self.assertEqual(warnings[0]["error"], "Read-only file system")
        # Signing in works for the run, held in memory.
        token = self.sign_in("ada")
        calendar = self.control.wait_for_request("/calendar", predicate=lambda r: r["cookies"])
        self.assertEqual(calendar["cookies"].get("quillstone_session"), token)
        # The state files in the same folder only fail to save, and say so.
        page.focus(window, 1190, 810)
        page.key("ctrl+plus")
        self.control.wait_until(lambda: int(self.control.run_in_page("String(window.innerWidth)")) < 1100, 30,
                                "the page zoomed in")
        shell.wait_for_log(r" WARN " + TARGET + r": could not remember the zoom level")
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())

    def test_cache_home_that_is_a_file_gives_the_calendar_with_data_in_memory(self):
        environment = self.new_environment()
        os.rmdir(environment.cache_home)
        with open(environment.cache_home, "w", encoding="utf-8") as handle:
            handle.write("a file where a folder belongs\n")
        shell = self.open_calendar(environment)
        warnings = self.matches(shell, IN_MEMORY)
        self.assertEqual(len(warnings), 1, shell.describe())
        self.assertEqual(warnings[0]["path"], os.path.join(environment.cache_home, FOLDER))
        self.assertEqual(warnings[0]["error"], "Not a directory")
        # The engine's sandbox would show the web process a folder in there,
        # which cannot be: the probe finds that too, so pages run without it
        # rather than the window never showing.
        sandbox = self.matches(shell, SANDBOX_UNAVAILABLE)
        self.assertEqual(len(sandbox), 1, shell.describe())
        self.assertIn(environment.cache_home, sandbox[0]["reason"])
        self.assertIn("Not a directory", sandbox[0]["reason"])
        # Nothing was written to the data folder for this run.
        self.assertFalse(os.path.exists(os.path.join(environment.data_home, FOLDER, "cookies.sqlite")))
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())


def sqlite_store(path):
    """A real database of several pages, as a store the engine once wrote."""
    with contextlib.closing(sqlite3.connect(path)) as database:
        database.execute("PRAGMA page_size = 4096")
        database.execute("CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT)")
        database.executemany("INSERT INTO moz_cookies (name, value) VALUES (?, ?)",
                             [("old%d" % i, "x" * 200) for i in range(100)])
        database.commit()


def truncated_store(path):
    sqlite_store(path)
    os.truncate(path, 4096)


def junk_after_header(path):
    sqlite_store(path)
    size = os.path.getsize(path)
    with open(path, "r+b") as handle:
        handle.seek(100)
        handle.write((JUNK * (size // len(JUNK) + 1))[:size - 100])


def payload_fraction_damaged(path):
    """The first bytes, page size and page count still hold; byte 21 of the
    header does not, and SQLite calls the file no database."""
    sqlite_store(path)
    with open(path, "r+b") as handle:
        handle.seek(21)
        handle.write(b"\0")


def junk_store(path):
    with open(path, "wb") as handle:
        handle.write(JUNK)


DAMAGES = [
    ("junk", junk_store),
    ("truncated to 4096 bytes", truncated_store),
    ("junk after the header", junk_after_header),
    ("the header damaged past its first bytes", payload_fraction_damaged),
    ("a named pipe", os.mkfifo),
]


class DamagedCookieStoreTest(WebsiteDataCase):
    def test_damaged_store_is_kept_aside_and_a_sign_in_survives_the_next_restart(self):
        for name, damage in DAMAGES:
            with self.subTest(name):
                self.check_damage(damage)

    def check_damage(self, damage):
        self.control.reset()
        environment = self.new_environment()
        data = os.path.join(environment.data_home, FOLDER)
        os.makedirs(data)
        store = os.path.join(data, "cookies.sqlite")
        damage(store)
        before = os.lstat(store)

        first = self.open_calendar(environment)
        moved = self.matches(first, MOVED_ASIDE)
        self.assertEqual(len(moved), 1, first.describe())
        self.assertEqual(moved[0]["path"], store)
        kept = moved[0]["kept"]
        self.assertRegex(kept, re.escape(store) + r"\.damaged-\d{8}T\d{6}Z$")
        # What was there is kept as it was, a pipe as a pipe.
        after = os.lstat(kept)
        self.assertEqual((after.st_ino, after.st_mode, after.st_size), (before.st_ino, before.st_mode, before.st_size))
        token = self.sign_in("ada")
        self.control.wait_for_stream_connection(open_only=True)
        first.close_window()
        self.assertEqual(first.wait(), 0, first.describe())
        with open(store, "rb") as handle:
            self.assertEqual(handle.read(16), b"SQLite format 3\0")

        mark = self.control.requests()[-1]["seq"]
        second = self.start_shell(environment)
        second.wait_for_window()
        calendar = self.control.wait_for_request("/calendar", since=mark)
        self.assertEqual(calendar["cookies"].get("quillstone_session"), token)
        # A healthy store is left alone.
        self.assertEqual(self.matches(second, MOVED_ASIDE), [])
        second.close_window()
        self.assertEqual(second.wait(), 0, second.describe())


if __name__ == "__main__":
    unittest.main()
