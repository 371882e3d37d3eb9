"""Client for the stand-in service's /_test/ control endpoints.

The control endpoints live on the service's own port; the client skips
certificate checks so that it also works while the service presents a
certificate that nobody trusts.
"""

import json
import ssl
import time
import urllib.error
import urllib.parse
import urllib.request

DEFAULT_BASE = "https://localhost:47443"


class ServiceTimeout(AssertionError):
    pass


class ServiceControl:
    def __init__(self, base=DEFAULT_BASE):
        self.base = base.rstrip("/")
        self.context = ssl.create_default_context()
        self.context.check_hostname = False
        self.context.verify_mode = ssl.CERT_NONE

    # Plumbing -----------------------------------------------------------------------------------

    def call(self, path, body=None, query=None, timeout=10):
        url = self.base + "/_test/" + path
        if query:
            url += "?" + urllib.parse.urlencode({k: v for k, v in query.items() if v is not None})
        data = None if body is None else json.dumps(body).encode("utf-8")
        request = urllib.request.Request(url, data=data, method="POST" if body is not None else "GET")
        with urllib.request.urlopen(request, context=self.context, timeout=timeout) as response:
            text = response.read()
        return json.loads(text) if text else None

    def is_up(self):
        try:
            self.call("state", timeout=2)
            return True
        except (OSError, urllib.error.URLError):
            return False

    @staticmethod
    def wait_until(probe, timeout, what):
        """Polls probe() until it returns something truthy; never a timing assertion."""
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                raise ServiceTimeout(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.1)

    # State ------------------------------------------------------------------------------------------

    def reset(self):
        self.call("reset", body={})

    def state(self):
        return self.call("state")

    def sessions(self):
        return self.state()["sessions"]

    def claims(self):
        return self.state()["claims"]

    # Secrets ------------------------------------------------------------------------------------------

    def issue_code(self):
        """A fresh sign-in code, as the service's sign-in would hand out; the
        log audit looks for every one of them."""
        return self.call("code", body={})["code"]

    def issued(self):
        """Every code and cookie value handed out since the last reset."""
        return self.call("issued")

    # Recorded requests (everything but /_test/) --------------------------------------------------------

    def requests(self, path=None, prefix=None, since=0):
        return self.call("requests", query={"path": path, "prefix": prefix, "since": since})

    def last_request_seq(self):
        """The latest recorded request's seq (0 with none): a mark to look for later ones from."""
        requests = self.requests()
        return requests[-1]["seq"] if requests else 0

    def wait_for_request(self, path=None, prefix=None, predicate=None, since=0, timeout=60):
        def probe():
            for entry in self.requests(path=path, prefix=prefix, since=since):
                if predicate is None or predicate(entry):
                    return entry
            return None

        return self.wait_until(probe, timeout, f"a request for {path or prefix}")

    # Page reports -----------------------------------------------------------------------------------------

    def reports(self, kind=None, since=0):
        return self.call("reports", query={"kind": kind, "since": since})

    def last_report_seq(self):
        """The latest page report's seq (0 with none): a mark to wait for later ones from."""
        reports = self.reports()
        return reports[-1]["seq"] if reports else 0

    def wait_for_report(self, kind=None, predicate=None, since=0, timeout=60):
        def probe():
            for report in self.reports(kind=kind, since=since):
                if predicate is None or predicate(report):
                    return report
            return None

        return self.wait_until(probe, timeout, f"a page report of kind {kind}")

    def wait_for_layout(self, page="calendar", frame="top", since=0, timeout=60):
        """Where the page drew its test elements, in window coordinates."""
        report = self.wait_for_report(
            "layout", lambda r: r.get("page") == page and r.get("frame") == frame, since, timeout)
        return report

    # Commands run inside a page (no user gesture) ------------------------------------------------------------

    def run_in_page(self, script, frame="top", wait=True, timeout=60):
        command = self.call("commands", body={"script": script, "frame": frame})
        if not wait:
            return command
        report = self.wait_for_report(
            "result", lambda r: r.get("id") == command["id"], timeout=timeout)
        if "error" in report:
            raise AssertionError(f"page script failed: {report['error']}")
        return report.get("value")

    def navigate_page(self, url, frame="top"):
        """Makes the page itself navigate, as a link or script of the service would."""
        return self.run_in_page("location.href = " + json.dumps(url) + "; 'ok'", frame=frame, wait=False)

    def set_calendar_growth(self, mb_per_second, loads=1):
        """Makes the next `loads` loads of the calendar leak `mb_per_second`."""
        self.call("calendar/growth", body={"mb_per_second": mb_per_second, "loads": loads})

    # Notification stream ----------------------------------------------------------------------------------------

    def set_stream_behaviour(self, *behaviours):
        """Behaviours for the next stream requests, used in order; the last one stays.

        Each is a dict: {"mode": "stream"} (200 and events as pushed; optional
        "status", "headers", "content_type", "initial": [raw chunks], "close_after": N
        events), {"mode": "status", "status": 401, "headers": [["location", "/x"]]},
        or {"mode": "hang"} (never answers).
        """
        self.call("stream/behaviour", body={"behaviours": list(behaviours)})

    def push_event(self, event=None, data=None, id=None, retry=None, comment=None):
        """Sends an event to every open stream, or keeps it for the next one."""
        body = {"event": event, "data": data, "id": id, "retry": retry, "comment": comment}
        return self.call("stream/push", body={k: v for k, v in body.items() if v is not None})["delivered"]

    def push_notification(self, title, body, **extra):
        payload = dict(extra, title=title, body=body)
        return self.push_event("notification", json.dumps(payload))

    def push_comment(self, text):
        return self.push_event(comment=text)

    def push_raw(self, text):
        return self.call("stream/push", body={"raw": text})["delivered"]

    def close_streams(self):
        return self.call("stream/close", body={})["closed"]

    def stream_connections(self):
        return self.call("stream/connections")

    def wait_for_stream_connection(self, count=1, open_only=False, timeout=60):
        """Waits until `count` stream requests have arrived (or are open) and returns them."""
        def probe():
            connections = self.stream_connections()
            if open_only:
                found = [c for c in connections["connections"] if c["stream"] in connections["open"]]
            else:
                found = connections["connections"]
            return found if len(found) >= count else None

        return self.wait_until(probe, timeout, f"{count} notification stream request(s)")

    # Downloads ------------------------------------------------------------------------------------------------------

    def release_download(self, gate):
        self.call("download/release", body={"gate": gate})
