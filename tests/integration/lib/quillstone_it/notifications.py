"""The recording notification daemon, started and stopped per test."""

import json
import os
import subprocess
import time

from . import paths
from .processes import start_until_ready, terminate


class NotificationDaemon:
    def __init__(self, record_path, fail_notify=False, body_markup=False, hold_replies=False):
        self.record_path = record_path
        self.fail_notify = fail_notify
        self.body_markup = body_markup
        self.hold_replies = hold_replies
        self.process = None

    def start(self, timeout=30):
        command = [paths.PYTHON, paths.NOTIFICATION_DAEMON, self.record_path]
        if self.fail_notify:
            command.append("--fail-notify")
        if self.body_markup:
            command.append("--body-markup")
        if self.hold_replies:
            command.append("--hold-replies")
        self.process = start_until_ready(command, "the notification daemon", timeout, stderr=subprocess.PIPE)
        return self

    def stop(self):
        terminate(self.process, grace=10)
        self.process = None

    def records(self, method="Notify"):
        if not os.path.exists(self.record_path):
            return []
        with open(self.record_path, encoding="utf-8") as handle:
            # The daemon may be writing its last line: only whole lines count.
            entries = [json.loads(line) for line in handle if line.endswith("\n") and line.strip()]
        return [e for e in entries if method is None or e["method"] == method]

    def wait_for_notifications(self, count=1, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            found = self.records()
            if len(found) >= count:
                return found
            if time.monotonic() > deadline:
                raise AssertionError(f"expected {count} Notify call(s) within {timeout} s, got {found}")
            time.sleep(0.1)
