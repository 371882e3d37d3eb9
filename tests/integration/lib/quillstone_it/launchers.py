"""A folder of fake desktop launchers to put first on PATH.

Each launcher appends one JSON line {"name": ..., "argv": [...]} to a record
file and exits with the status chosen for it, so nothing real is opened and
tests see exactly what the shell started.
"""

import json
import os
import time

LAUNCHER_NAMES = ("xdg-open", "gio", "gnome-open", "kde-open6", "kde-open5", "kde-open", "powershell.exe")

SCRIPT = """#!/usr/bin/python3
import json, sys, time
with open({record!r}, "a", encoding="utf-8") as handle:
    handle.write(json.dumps({{"name": {name!r}, "argv": sys.argv[1:]}}) + "\\n")
time.sleep({delay})
sys.exit({status})
"""


class FakeLaunchers:
    def __init__(self, folder, failing=(), names=LAUNCHER_NAMES):
        self.folder = folder
        self.record_path = os.path.join(folder, "launched.jsonl")
        os.makedirs(folder, exist_ok=True)
        for name in names:
            self.add(name, status=1 if name in failing else 0)

    def add(self, name, status=0, delay=0):
        """The launcher `name`, exiting with `status` `delay` seconds after it
        recorded its call (as a program that takes its time to start)."""
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(SCRIPT.format(record=self.record_path, name=name, status=status, delay=delay))
        os.chmod(path, 0o755)

    def remove(self, name):
        path = os.path.join(self.folder, name)
        if os.path.exists(path):
            os.unlink(path)

    def calls(self):
        if not os.path.exists(self.record_path):
            return []
        with open(self.record_path, encoding="utf-8") as handle:
            return [json.loads(line) for line in handle if line.strip()]

    def wait_for_calls(self, count=1, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            found = self.calls()
            if len(found) >= count:
                return found
            if time.monotonic() > deadline:
                raise AssertionError(f"expected {count} launcher call(s) within {timeout} s, got {found}")
            time.sleep(0.1)
