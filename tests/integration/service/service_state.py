"""Everything the stand-in service remembers between requests.

One instance lives in the service process; tests read and steer it through
the control endpoints under /_test/. All of it runs on the one asyncio loop,
so no locking is needed.
"""

import asyncio
import itertools
import json
import secrets
import time

SESSION_COOKIE = "quillstone_session"
PLAIN_COOKIE = "quillstone_prefs"
STREAM_PATH = "/api/v1/notifications/stream"
NARROW_COOKIE = "quillstone_stream_hint"
COOKIE_MAX_AGE = 30 * 24 * 3600

DEFAULT_STREAM_BEHAVIOUR = {"mode": "stream"}


def format_event(event=None, data=None, id=None, retry=None, comment=None, raw=None):
    """Serialises one push into event-stream text."""
    if raw is not None:
        return raw
    lines = []
    if comment is not None:
        lines.extend(":" + part for part in str(comment).split("\n"))
        if event is None and data is None and id is None and retry is None:
            return "\n".join(lines) + "\n"
    if event is not None:
        lines.append("event: " + event)
    if id is not None:
        lines.append("id: " + str(id))
    if retry is not None:
        lines.append("retry: " + str(retry))
    if data is not None:
        lines.extend("data: " + part for part in str(data).split("\n"))
    return "\n".join(lines) + "\n\n"


class StreamConnection:
    def __init__(self, number, record, behaviour):
        self.number = number
        self.record = record
        self.behaviour = behaviour
        self.queue = asyncio.Queue()

    def close(self):
        self.queue.put_nowait(None)


class ServiceState:
    def __init__(self):
        self.sequence = itertools.count(1)
        self.reset()

    def reset(self):
        for connection in list(getattr(self, "open_streams", {}).values()):
            connection.close()
        for gate in getattr(self, "download_gates", {}).values():
            gate.set()
        self.requests = []
        self.reports = []
        # Every sign-in code and cookie value handed out, for the log audit.
        self.issued = {"codes": [], "cookies": []}
        self.sessions = []
        self.claims = []
        self.stream_behaviours = [dict(DEFAULT_STREAM_BEHAVIOUR)]
        self.stream_backlog = []
        self.stream_connections = []
        self.open_streams = {}
        self.page_commands = []
        self.command_results = []
        self.download_gates = {}
        self.command_numbers = itertools.count(1)
        self.stream_numbers = itertools.count(1)
        # The next `loads` loads of the calendar keep `mb_per_second` of new
        # arrays alive each second, as a web app that leaks does over days.
        self.calendar_growth = {"mb_per_second": 0, "loads": 0}

    def take_calendar_growth(self):
        """The growth of the calendar load being served (0: none)."""
        if self.calendar_growth["loads"] <= 0:
            return 0
        self.calendar_growth["loads"] -= 1
        return self.calendar_growth["mb_per_second"]

    # Requests and page reports ------------------------------------------------

    def record_request(self, entry):
        entry["seq"] = next(self.sequence)
        entry["time"] = time.time()
        self.requests.append(entry)
        return entry

    def record_report(self, report):
        report["seq"] = next(self.sequence)
        report["time"] = time.time()
        if report.get("kind") == "result":
            self.command_results.append(report)
        self.reports.append(report)

    # Sessions -----------------------------------------------------------------

    def new_session(self, user, via, token=None):
        token = secrets.token_urlsafe(18) if token is None else token
        self.sessions.append({"user": user, "via": via, "token": token, "time": time.time()})
        return token

    # Secrets handed out ---------------------------------------------------------

    def issue_code(self):
        code = secrets.token_urlsafe(12)
        self.issued["codes"].append(code)
        return code

    def issue_cookie(self, value):
        if value and value not in self.issued["cookies"]:
            self.issued["cookies"].append(value)
        return value

    # Page commands --------------------------------------------------------------

    def add_command(self, script, frame):
        command = {"id": next(self.command_numbers), "script": script, "frame": frame}
        self.page_commands.append(command)
        return command

    def take_command(self, frame):
        for index, command in enumerate(self.page_commands):
            if command["frame"] == frame:
                return self.page_commands.pop(index)
        return None

    # Notification stream ----------------------------------------------------------

    def set_stream_behaviours(self, behaviours):
        self.stream_behaviours = [dict(b) for b in behaviours] or [dict(DEFAULT_STREAM_BEHAVIOUR)]

    def next_stream_behaviour(self):
        # Behaviours are used in order; the last one stays for every later request.
        if len(self.stream_behaviours) > 1:
            return self.stream_behaviours.pop(0)
        return dict(self.stream_behaviours[0])

    def open_stream(self, record, behaviour):
        number = next(self.stream_numbers)
        record["stream"] = number
        record["behaviour"] = behaviour
        record["opened"] = time.time()
        record["closed"] = None
        self.stream_connections.append(record)
        connection = StreamConnection(number, record, behaviour)
        if behaviour.get("mode", "stream") == "stream":
            self.open_streams[number] = connection
            for chunk in self.stream_backlog:
                connection.queue.put_nowait(chunk)
            self.stream_backlog = []
        return connection

    def end_stream(self, connection):
        connection.record["closed"] = time.time()
        self.open_streams.pop(connection.number, None)

    def push(self, chunk):
        """Sends to every open stream, or keeps it for the next one when none is open."""
        if not self.open_streams:
            self.stream_backlog.append(chunk)
            return 0
        for connection in self.open_streams.values():
            connection.queue.put_nowait(chunk)
        return len(self.open_streams)

    def close_streams(self):
        count = len(self.open_streams)
        for connection in list(self.open_streams.values()):
            connection.close()
        return count

    # Downloads --------------------------------------------------------------------------

    def gate(self, name):
        if name not in self.download_gates:
            self.download_gates[name] = asyncio.Event()
        return self.download_gates[name]

    def snapshot(self):
        return {
            "sessions": self.sessions,
            "claims": self.claims,
            "open_streams": sorted(self.open_streams),
            "stream_backlog": self.stream_backlog,
            "stream_behaviours": self.stream_behaviours,
            "pending_commands": self.page_commands,
        }


def dumps(value):
    return json.dumps(value, ensure_ascii=False).encode("utf-8")
