"""Downloads end to end: files that the page downloads land in the Downloads
folder of user-dirs.dirs under names that never collide, and each completed
file opens through the desktop's default handler (a fake one on PATH)."""

import json
import os
import re
import select
import subprocess
import sys
import time
import unittest

from quillstone_it import paths
from quillstone_it.launchers import LAUNCHER_NAMES
from quillstone_it.processes import terminate
from quillstone_it.testcase import ShellTestCase

sys.path.insert(0, paths.SERVICE_DIR)
import download_content  # noqa: E402  (the bytes the service sends for a name)

TARGET = "quillstone_desktop_lib"

# Takes the place of xdg-open: records the target it was given and how many
# bytes the file held at that moment, so a file opened before it was
# complete shows up.
RECORDING_OPENER = """#!/usr/bin/python3
import json, os, sys
target = sys.argv[-1]
try:
    size = os.path.getsize(target)
except OSError:
    size = None
with open({record!r}, "a", encoding="utf-8") as handle:
    handle.write(json.dumps({{"target": target, "size": size}}) + "\\n")
"""


def start_downloads_script(hrefs):
    """Page script that starts one download per address, each in a hidden frame
    (anchors with a download attribute start only one download of an address)."""
    return (
        "(function (hrefs) { hrefs.forEach(function (href) {"
        " var frame = document.createElement('iframe'); frame.style.display = 'none'; frame.src = href;"
        " document.body.appendChild(frame); }); return hrefs.length; })("
        + json.dumps(hrefs) + ")"
    )


class DownloadCase(ShellTestCase):
    def start_downloading_shell(self, environment=None, record_opens=True):
        environment = environment or self.new_environment()
        self.opened_record = environment.path("opened.jsonl")
        if record_opens:
            path = os.path.join(environment.launchers.folder, "xdg-open")
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(RECORDING_OPENER.format(record=self.opened_record))
            os.chmod(path, 0o755)
        shell = self.start_shell(environment)
        shell.wait_for_window()
        self.control.wait_for_report("loaded", lambda r: r["page"] == "calendar" and r["top"])
        return environment, shell

    def start_downloads(self, *hrefs):
        self.control.run_in_page(start_downloads_script(list(hrefs)))

    def opened(self):
        if not os.path.exists(self.opened_record):
            return []
        with open(self.opened_record, encoding="utf-8") as handle:
            return [json.loads(line) for line in handle if line.strip()]

    def wait_for_opened(self, count, timeout=120):
        return self.control.wait_until(lambda: (lambda o: o if len(o) >= count else None)(self.opened()),
                                       timeout, f"{count} opened download(s)")

    def wait_for_requests(self, path, count, timeout=60):
        """Waits until the service has seen `count` requests for the path."""
        return self.control.wait_until(
            lambda: (lambda r: r if len(r) >= count else None)(self.control.requests(path=path)),
            timeout, f"{count} request(s) for {path}")

    def wait_for_entries(self, folder, count, timeout=60):
        """Waits until the engine has started writing `count` downloads into the folder."""
        return self.control.wait_until(
            lambda: (lambda names: names if len(names) >= count else None)(os.listdir(folder)),
            timeout, f"{count} entries in {folder}")

    def assert_complete(self, path, name, size):
        with open(path, "rb") as handle:
            self.assertEqual(handle.read(), download_content.download_bytes(name, size), path)

    @staticmethod
    def logged_address(url):
        """A download address as the log shows it: signed queries stay out."""
        base, sep, _ = url.partition("?")
        return base + sep + "[redacted]" if sep else url

    def log_pattern(self, message, **fields):
        text = r" WARN " + TARGET + ": " + re.escape(message)
        for key, value in fields.items():
            text += " " + key + "=" + re.escape(value)
        return text + "$"

    def failed_pattern(self, url, path=None):
        """A "download failed" line; the engine's reason is the group "error"."""
        text = r" WARN " + TARGET + ": download failed url=" + re.escape(self.logged_address(url))
        if path is not None:
            text += " path=" + re.escape(path)
        return text + r" error=(?P<error>.+)$"


class ConcurrentDownloadsTest(DownloadCase):
    def test_two_downloads_of_one_name_land_on_their_own_paths_and_each_opens(self):
        environment, shell = self.start_downloading_shell()
        size = 200000
        href = f"/download/report.pdf?size={size}&gate=pair"
        self.start_downloads(href, href)
        # Both are in flight, held half-way, before either can finish.
        self.wait_for_requests("/download/report.pdf", 2)
        self.wait_for_entries(environment.downloads, 2)
        self.control.release_download("pair")

        opened = self.wait_for_opened(2)
        expected = {os.path.join(environment.downloads, "report.pdf"),
                    os.path.join(environment.downloads, "report (1).pdf")}
        self.assertEqual({entry["target"] for entry in opened}, expected, shell.describe())
        # Each was opened once, after it was complete.
        self.assertEqual(len(opened), 2)
        for entry in opened:
            self.assertEqual(entry["size"], size, entry)
            self.assert_complete(entry["target"], "report.pdf", size)
        self.assertEqual(sorted(os.listdir(environment.downloads)), ["report (1).pdf", "report.pdf"])

    def test_a_reserved_name_is_numbered_before_its_last_dot(self):
        environment, shell = self.start_downloading_shell()
        # The first download holds archive.tar.gz. The engine keeps an empty file
        # at a destination while it writes elsewhere; removing it leaves the
        # name reserved by the shell but free on disk, so the proposal for the
        # second download is archive.tar.gz itself.
        self.start_downloads("/download/archive.tar.gz?size=100000&gate=archive")
        self.wait_for_requests("/download/archive.tar.gz", 1)
        self.wait_for_entries(environment.downloads, 1)
        placeholder = os.path.join(environment.downloads, "archive.tar.gz")
        if os.path.exists(placeholder):
            os.unlink(placeholder)
        self.start_downloads("/download/archive.tar.gz?size=3000")

        first = self.wait_for_opened(1)
        self.assertEqual(first[0]["target"], os.path.join(environment.downloads, "archive.tar (1).gz"),
                         shell.describe())
        self.assert_complete(first[0]["target"], "archive.tar.gz", 3000)

        self.control.release_download("archive")
        both = self.wait_for_opened(2)
        self.assertEqual(both[1]["target"], placeholder)
        self.assertEqual(both[1]["size"], 100000)
        self.assert_complete(placeholder, "archive.tar.gz", 100000)

    def test_the_engines_side_files_of_a_name_are_user_files_and_stay_as_they_are(self):
        environment = self.new_environment()
        os.makedirs(environment.downloads, exist_ok=True)
        mine = {"report.txt.wkdownload": b"my notes, not a partial download\n",
                "report.txt.wkdownload~": b"\x00my backup, byte for byte\xff\n"}
        for name, content in mine.items():
            with open(os.path.join(environment.downloads, name), "wb") as handle:
                handle.write(content)
        environment, shell = self.start_downloading_shell(environment)
        self.start_downloads("/download/report.txt?size=4000")

        opened = self.wait_for_opened(1)
        saved = os.path.join(environment.downloads, "report (1).txt")
        self.assertEqual([entry["target"] for entry in opened], [saved], shell.describe())
        self.assert_complete(saved, "report.txt", 4000)
        for name, content in mine.items():
            with open(os.path.join(environment.downloads, name), "rb") as handle:
                self.assertEqual(handle.read(), content, name)
        self.assertEqual(sorted(os.listdir(environment.downloads)), sorted(["report (1).txt", *mine]))


class DownloadFailureTest(DownloadCase):
    # Over HTTP/1.1 a response cut short ends the connection, which the engine
    # reports as a failed download (an HTTP/2 stream left open is not).
    service_options = {"http1_only": True}

    def test_without_a_downloads_entry_the_download_is_denied(self):
        environment = self.new_environment()
        environment.write_user_dirs('XDG_DESKTOP_DIR="$HOME/Desktop"\n')
        environment, shell = self.start_downloading_shell(environment)
        url = "https://localhost:47443/download/report.pdf?size=5000"
        self.start_downloads(url)

        logged = self.logged_address(url)
        index, _ = shell.wait_for_log(self.log_pattern("no downloads directory", url=logged, error="unknown path"))
        # A refused download never had a path.
        shell.wait_for_log(self.failed_pattern(url), since=index + 1)
        self.assertEqual(os.listdir(environment.downloads), [])
        self.assertEqual(self.opened(), [])
        # No other folder was picked in its place.
        self.assertFalse(os.path.exists(os.path.join(environment.home, "report.pdf")))

    def test_a_user_dirs_file_that_is_a_pipe_refuses_the_download_and_the_window_answers(self):
        environment = self.new_environment()
        user_dirs = os.path.join(environment.config_home, "user-dirs.dirs")
        os.unlink(user_dirs)
        os.mkfifo(user_dirs)
        environment, shell = self.start_downloading_shell(environment)
        url = "https://localhost:47443/download/report.pdf?size=5000"
        self.start_downloads(url)

        error = "unknown path (%s: not a regular file)" % user_dirs
        shell.wait_for_log(self.log_pattern("no downloads directory", url=self.logged_address(url), error=error))
        shell.wait_for_log(self.failed_pattern(url))
        # The main thread never waited on the pipe: the page still answers.
        self.assertEqual(self.control.run_in_page("location.pathname"), "/calendar")
        self.assertEqual(os.listdir(environment.downloads), [])
        self.assertFalse(os.path.exists(os.path.join(environment.home, "report.pdf")))
        self.assertEqual(self.opened(), [])
        shell.close_window()
        self.assertEqual(shell.wait(), 0, shell.describe())

    def test_a_linked_user_dirs_file_is_read_where_it_is_kept(self):
        environment = self.new_environment()
        user_dirs = os.path.join(environment.config_home, "user-dirs.dirs")
        kept = environment.path("dotfiles-user-dirs.dirs")
        os.rename(user_dirs, kept)
        os.symlink(kept, user_dirs)
        environment, shell = self.start_downloading_shell(environment)
        self.start_downloads("/download/report.pdf?size=5000")
        opened = self.wait_for_opened(1)
        self.assertEqual(opened[0]["target"], os.path.join(environment.downloads, "report.pdf"), shell.describe())
        self.assert_complete(opened[0]["target"], "report.pdf", 5000)

    def test_a_download_cut_off_part_way_logs_and_releases_its_name(self):
        environment, shell = self.start_downloading_shell()
        url = "https://localhost:47443/download/cut.txt?size=65536&cut=1000"
        self.start_downloads(url)
        _, match = shell.wait_for_log(self.failed_pattern(url, os.path.join(environment.downloads, "cut.txt")))
        self.assertNotEqual(match["error"].strip(), "")
        self.assertEqual(self.opened(), [])

        # The failed download's reservation is gone: a new download of the name
        # gets the plain name unless the engine left a file there.
        left_behind = os.path.exists(os.path.join(environment.downloads, "cut.txt"))
        self.start_downloads("/download/cut.txt?size=2000")
        opened = self.wait_for_opened(1)
        expected = "cut (1).txt" if left_behind else "cut.txt"
        self.assertEqual(opened[0]["target"], os.path.join(environment.downloads, expected), shell.describe())
        self.assert_complete(opened[0]["target"], "cut.txt", 2000)

    def test_a_folder_that_cannot_take_the_file_logs_the_path_and_the_reason(self):
        # The Downloads folder is a small file system of its own, mounted in a
        # private mount namespace that the shell and its engine processes share.
        rows = [("full", "size=64k", "No space left on device"),
                ("read-only", "ro,size=64k", "Read-only file system"),
                ("missing", None, "No such file or directory")]
        for label, options, reason in rows:
            with self.subTest(label):
                self.control.reset()
                environment = self.new_environment()
                wrapper = []
                if options is None:
                    os.rmdir(environment.downloads)
                else:
                    wrapper = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                               'mount -t tmpfs -o "$0" quillstone-downloads "$1" && shift && exec "$@"',
                               options, environment.downloads]
                shell = self.start_shell(environment, wrapper=wrapper)
                shell.wait_for_window()
                self.control.wait_for_report("loaded", lambda r: r["page"] == "calendar" and r["top"])
                url = "https://localhost:47443/download/big.bin?size=1000000"
                self.start_downloads(url)

                _, match = shell.wait_for_log(self.failed_pattern(url, os.path.join(environment.downloads,
                                                                                    "big.bin")))
                self.assertIn(reason, match["error"], shell.describe())
                shell.stop()
                if options is None:
                    self.assertFalse(os.path.exists(environment.downloads))

    def test_a_file_that_no_launcher_opens_is_logged_and_kept(self):
        environment = self.new_environment()
        # Launchers that fail at once: one still running after a moment counts
        # as having taken the file, so a slow failing one would pass for success.
        for name in LAUNCHER_NAMES:
            path = os.path.join(environment.launchers.folder, name)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write("#!/bin/sh\nexit 1\n")
            os.chmod(path, 0o755)
        environment, shell = self.start_downloading_shell(environment, record_opens=False)
        self.start_downloads("/download/notes.txt?size=4000")

        saved = os.path.join(environment.downloads, "notes.txt")
        _, match = shell.wait_for_log(r" WARN " + TARGET + ": could not open download path="
                                      + re.escape(saved) + r" error=(?P<error>.+)$")
        self.assertIn("xdg-open", match["error"])
        self.assert_complete(saved, "notes.txt", 4000)

    def test_a_dangling_link_in_the_folder_never_leads_the_file_outside(self):
        environment = self.new_environment()
        outside = os.path.join(environment.home, "outside.pdf")
        os.symlink(outside, os.path.join(environment.downloads, "report.pdf"))
        environment, shell = self.start_downloading_shell(environment)
        self.start_downloads("/download/report.pdf?size=5000")

        # The link's name counts as free and is handed to the engine, which
        # refuses to write through it: the download fails or lands in the folder.
        failed = re.compile(self.failed_pattern("https://localhost:47443/download/report.pdf?size=5000",
                                                os.path.join(environment.downloads, "report.pdf")))
        self.control.wait_until(lambda: self.opened() or any(failed.search(line) for line in shell.output()),
                                60, "the download to end")
        self.assertFalse(os.path.exists(outside), shell.describe())
        for entry in self.opened():
            self.assertEqual(os.path.dirname(entry["target"]), environment.downloads)
            self.assertEqual(entry["size"], 5000)


class SimultaneousDownloadsTest(DownloadCase):
    COUNT = 50

    def test_fifty_downloads_of_one_name_never_share_a_path(self):
        environment, shell = self.start_downloading_shell()
        size = 40000
        href = f"/download/same.txt?size={size}&gate=fifty"
        self.start_downloads(*[href] * self.COUNT)
        self.wait_for_requests("/download/same.txt", self.COUNT, timeout=120)
        self.wait_for_entries(environment.downloads, self.COUNT, timeout=120)
        self.control.release_download("fifty")

        opened = self.wait_for_opened(self.COUNT, timeout=300)
        targets = [entry["target"] for entry in opened]
        # Each opened once, each on a path of its own, none before it was complete.
        self.assertEqual(len(targets), self.COUNT)
        self.assertEqual(len(set(targets)), self.COUNT, targets)
        for entry in opened:
            self.assertEqual(entry["size"], size, entry)
        # The window numbers names that exist on disk and the hook numbers the
        # result again while it is reserved ("same (4) (2).txt"): the exact
        # names depend on timing, their number and distinctness do not.
        names = sorted(os.listdir(environment.downloads))
        self.assertEqual(len(names), self.COUNT, names)
        self.assertIn("same.txt", names)
        self.assertTrue(all(re.fullmatch(r"same( \(\d+\))*\.txt", name) for name in names), names)
        for name in names:
            self.assert_complete(os.path.join(environment.downloads, name), "same.txt", size)
        self.assertEqual(set(targets), {os.path.join(environment.downloads, n) for n in names})


# A user MIME package as a compatibility layer writes it for the Windows
# extensions it handles, with types of its own (one derived from plain text).
FOREIGN_PACKAGE = """<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-foreign-extension-hta">
    <glob pattern="*.hta"/>
  </mime-type>
  <mime-type type="application/x-foreign-extension-bat">
    <sub-class-of type="text/plain"/>
    <glob pattern="*.bat"/>
  </mime-type>
</mime-info>
"""


class KeptDownloadTest(DownloadCase):
    def start_file_manager(self, environment):
        """The recording file manager on the session bus; its ShowItems calls land in a file."""
        record = environment.path("file-manager.jsonl")
        process = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "file-manager"), record],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(terminate, process, 10)
        ready, _, _ = select.select([process.stdout], [], [], 30)
        self.assertEqual(process.stdout.readline().decode().strip() if ready else "", "ready")
        return record

    def install_foreign_types(self, environment):
        mime = os.path.join(environment.data_home, "mime")
        os.makedirs(os.path.join(mime, "packages"))
        with open(os.path.join(mime, "packages", "foreign-extensions.xml"), "w", encoding="utf-8") as handle:
            handle.write(FOREIGN_PACKAGE)
        subprocess.run(["update-mime-database", mime], check=True, stdout=subprocess.DEVNULL,
                       env={**os.environ, "XDG_DATA_HOME": environment.data_home})

    def test_only_safe_types_open_and_the_rest_is_kept_and_shown(self):
        environment = self.new_environment()
        self.install_foreign_types(environment)
        shown_record = self.start_file_manager(environment)
        environment, shell = self.start_downloading_shell(environment)
        # The service sends text for every name: by its bytes each is plain text.
        sizes = {"setup.exe": 3000, "calendar.desktop": 2000, "run.bat": 1000, "update.hta": 1500,
                 "tool.ps1": 1200}
        self.start_downloads(*[f"/download/{name}?size={size}" for name, size in sizes.items()],
                             "/download/report.pdf?size=5000", "/download/meeting.ics?size=700")

        opened = {os.path.join(environment.downloads, name) for name in ("report.pdf", "meeting.ics")}
        self.assertEqual({entry["target"] for entry in self.wait_for_opened(2)}, opened)
        kept = [os.path.join(environment.downloads, name) for name in sizes]
        for path in kept:
            shell.wait_for_log(r" INFO " + TARGET + ": kept a download that is not known to be safe to open path="
                               + re.escape(path) + " type=")
            self.assert_complete(path, os.path.basename(path), sizes[os.path.basename(path)])
        self.assertTrue(any(re.search(r"path=.*/run\.bat type=application/x-foreign-extension-bat$", line)
                            for line in shell.output()), shell.describe())

        def shown():
            if not os.path.exists(shown_record):
                return None
            with open(shown_record, encoding="utf-8") as handle:
                calls = [json.loads(line) for line in handle if line.strip()]
            return calls if len(calls) >= len(kept) else None

        calls = self.control.wait_until(shown, 30, f"{len(kept)} ShowItems calls")
        self.assertEqual(sorted(uri for call in calls for uri in call["uris"]),
                         sorted("file://" + path for path in kept))
        self.assertTrue(all(call["method"] == "ShowItems" for call in calls))
        # Nothing else reached the opener, even after a while.
        time.sleep(2)
        self.assertEqual({entry["target"] for entry in self.opened()}, opened)
        self.assertEqual(len(self.opened()), 2)

    def test_playlists_stay_closed_while_audio_and_video_open(self):
        environment = self.new_environment()
        self.start_file_manager(environment)
        environment, shell = self.start_downloading_shell(environment)
        playlists = {"mix.m3u": 800, "radio.pls": 600, "show.asx": 700}
        media = {"song.mp3": 900, "clip.mp4": 1100}
        self.start_downloads(*[f"/download/{name}?size={size}" for name, size in {**playlists, **media}.items()])

        opened = {os.path.join(environment.downloads, name) for name in media}
        self.assertEqual({entry["target"] for entry in self.wait_for_opened(len(media))}, opened)
        for name, size in playlists.items():
            path = os.path.join(environment.downloads, name)
            shell.wait_for_log(r" INFO " + TARGET + ": kept a download that is not known to be safe to open path="
                               + re.escape(path) + " type=")
            self.assert_complete(path, name, size)
        self.assertEqual({entry["target"] for entry in self.opened()}, opened)


class LongNameTest(DownloadCase):
    def test_a_name_longer_than_the_file_system_allows_is_shortened_and_kept(self):
        environment, shell = self.start_downloading_shell()
        name = "Quarterly report " + "x" * 279 + ".pdf"
        self.assertEqual(len(name.encode()), 300)
        self.start_downloads("/download/" + name + "?size=4000")

        try:
            opened = self.wait_for_opened(1, timeout=60)
        except AssertionError as error:
            raise AssertionError(f"{error}\n{shell.describe()}") from None
        saved = os.path.basename(opened[0]["target"])
        # Room is left for the engine's ".wkdownload~" backup beside it.
        self.assertEqual(saved, name[:239] + ".pdf", shell.describe())
        self.assertEqual(os.path.dirname(opened[0]["target"]), environment.downloads)
        self.assertEqual(opened[0]["size"], 4000)
        self.assert_complete(opened[0]["target"], name, 4000)


if __name__ == "__main__":
    unittest.main()
