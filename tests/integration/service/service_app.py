"""The ASGI application of the stand-in service: pages, sign-in, the event
stream, downloads and the /_test/ control endpoints."""

import asyncio
import json
import urllib.parse

import download_content
import pages
from service_state import (COOKIE_MAX_AGE, NARROW_COOKIE, PLAIN_COOKIE, SESSION_COOKIE, STREAM_PATH,
                           ServiceState, dumps, format_event)

STATE = ServiceState()


class Request:
    def __init__(self, scope, body):
        self.scope = scope
        self.method = scope["method"]
        self.path = scope["path"]
        self.raw_query = scope.get("query_string", b"").decode("latin-1")
        self.query = urllib.parse.parse_qs(self.raw_query, keep_blank_values=True)
        self.headers = [[k.decode("latin-1"), v.decode("latin-1")] for k, v in scope["headers"]]
        self.body = body

    def arg(self, name, default=None):
        values = self.query.get(name)
        return values[0] if values else default

    def header(self, name):
        for key, value in self.headers:
            if key == name:
                return value
        return None

    def cookies(self):
        found = {}
        for key, value in self.headers:
            if key != "cookie":
                continue
            for piece in value.split(";"):
                name, sep, rest = piece.strip().partition("=")
                if sep:
                    found.setdefault(name, rest)
        return found

    def json(self):
        return json.loads(self.body.decode("utf-8")) if self.body else {}

    def record(self):
        return {
            "method": self.method,
            "path": self.path,
            "raw_path": self.scope.get("raw_path", b"").decode("latin-1"),
            "query": self.raw_query,
            "http_version": self.scope["http_version"],
            "scheme": self.scope["scheme"],
            "headers": self.headers,
            "cookies": self.cookies(),
            "client": list(self.scope.get("client") or []),
        }


async def read_body(receive):
    chunks = []
    while True:
        message = await receive()
        if message["type"] == "http.request":
            chunks.append(message.get("body", b""))
            if not message.get("more_body"):
                return b"".join(chunks)
        elif message["type"] == "http.disconnect":
            return b"".join(chunks)


async def respond(send, status, body=b"", content_type="text/html; charset=utf-8", headers=()):
    all_headers = [(b"content-type", content_type.encode())] if content_type else []
    all_headers.append((b"cache-control", b"no-store"))
    all_headers.extend((k.encode("latin-1"), v.encode("latin-1")) for k, v in headers)
    await send({"type": "http.response.start", "status": status, "headers": all_headers})
    await send({"type": "http.response.body", "body": body})


async def respond_json(send, value, status=200):
    await respond(send, status, dumps(value), "application/json")


def session_cookies(token, plain="theme-light", narrow="stream-1", include_session=True):
    cookies = []
    for value in (token, plain, narrow) if include_session else (plain, narrow):
        STATE.issue_cookie(value)
    if include_session:
        cookies.append(f"{SESSION_COOKIE}={token}; Path=/; Secure; HttpOnly; SameSite=Lax; Max-Age={COOKIE_MAX_AGE}")
    cookies.append(f"{PLAIN_COOKIE}={plain}; Path=/; Max-Age={COOKIE_MAX_AGE}")
    cookies.append(f"{NARROW_COOKIE}={narrow}; Path={STREAM_PATH}; Secure; Max-Age={COOKIE_MAX_AGE}")
    return [("set-cookie", c) for c in cookies]


def clear_cookies():
    return [
        ("set-cookie", f"{SESSION_COOKIE}=; Path=/; Secure; HttpOnly; Max-Age=0"),
        ("set-cookie", f"{PLAIN_COOKIE}=; Path=/; Max-Age=0"),
        ("set-cookie", f"{NARROW_COOKIE}=; Path={STREAM_PATH}; Secure; Max-Age=0"),
    ]


# Control endpoints --------------------------------------------------------------------------------


def filter_entries(entries, request):
    path = request.arg("path")
    prefix = request.arg("prefix")
    kind = request.arg("kind")
    since = int(request.arg("since", "0"))
    result = []
    for entry in entries:
        if path is not None and entry.get("path") != path:
            continue
        if prefix is not None and not entry.get("path", "").startswith(prefix):
            continue
        if kind is not None and entry.get("kind") != kind:
            continue
        if entry["seq"] <= since:
            continue
        result.append(entry)
    return result


async def control(request, send):
    path = request.path[len("/_test/"):]
    if path == "reset":
        STATE.reset()
        return await respond_json(send, {"ok": True})
    if path == "state":
        return await respond_json(send, STATE.snapshot())
    if path == "code":
        return await respond_json(send, {"code": STATE.issue_code()})
    if path == "issued":
        return await respond_json(send, STATE.issued)
    if path == "requests":
        return await respond_json(send, filter_entries(STATE.requests, request))
    if path == "reports":
        return await respond_json(send, filter_entries(STATE.reports, request))
    if path == "stream/behaviour":
        STATE.set_stream_behaviours(request.json().get("behaviours", []))
        return await respond_json(send, {"ok": True})
    if path == "stream/push":
        body = request.json()
        delivered = STATE.push(format_event(**body))
        return await respond_json(send, {"delivered": delivered})
    if path == "stream/close":
        return await respond_json(send, {"closed": STATE.close_streams()})
    if path == "stream/connections":
        return await respond_json(send, {"open": sorted(STATE.open_streams),
                                         "connections": STATE.stream_connections})
    if path == "commands":
        body = request.json()
        command = STATE.add_command(body["script"], body.get("frame", "top"))
        return await respond_json(send, command)
    if path == "calendar/growth":
        body = request.json()
        STATE.calendar_growth = {"mb_per_second": float(body["mb_per_second"]), "loads": int(body["loads"])}
        return await respond_json(send, {"ok": True})
    if path == "download/release":
        STATE.gate(request.json()["gate"]).set()
        return await respond_json(send, {"ok": True})
    return await respond_json(send, {"error": "unknown control endpoint"}, 404)


async def page_endpoint(request, send):
    """Endpoints that the test pages themselves call."""
    if request.path == "/_test/report":
        try:
            report = request.json()
        except ValueError:
            report = {"kind": "unparsable", "text": request.body.decode("utf-8", "replace")}
        report["cookies"] = request.cookies()
        STATE.record_report(report)
        return await respond(send, 204, content_type=None)
    if request.path == "/_test/command":
        command = STATE.take_command(request.arg("frame", "top"))
        if command is None:
            return await respond(send, 204, content_type=None)
        return await respond_json(send, command)
    return None


# The event stream -------------------------------------------------------------------------------


async def notification_stream(request, receive, send):
    behaviour = STATE.next_stream_behaviour()
    record = request.record()
    connection = STATE.open_stream(record, behaviour)
    mode = behaviour.get("mode", "stream")

    disconnected = asyncio.ensure_future(wait_for_disconnect(receive))
    try:
        if mode == "status":
            headers = [(k, v) for k, v in behaviour.get("headers", [])]
            await respond(send, int(behaviour.get("status", 401)), behaviour.get("body", "").encode(),
                          "text/plain; charset=utf-8", headers)
            return
        if mode == "hang":
            # Never answers; ends only when the client goes away or the test resets.
            closer = asyncio.ensure_future(connection.queue.get())
            await asyncio.wait([disconnected, closer], return_when=asyncio.FIRST_COMPLETED)
            closer.cancel()
            return

        headers = [(b"content-type", behaviour.get("content_type", "text/event-stream").encode()),
                   (b"cache-control", b"no-store")]
        headers.extend((k.encode(), v.encode()) for k, v in behaviour.get("headers", []))
        await send({"type": "http.response.start", "status": int(behaviour.get("status", 200)),
                    "headers": headers})
        sent_events = 0
        close_after = behaviour.get("close_after")
        for chunk in behaviour.get("initial", []):
            await send({"type": "http.response.body", "body": chunk.encode(), "more_body": True})
        # An empty first chunk makes the response head go out at once.
        await send({"type": "http.response.body", "body": b"", "more_body": True})
        while close_after is None or sent_events < close_after:
            getter = asyncio.ensure_future(connection.queue.get())
            done, _ = await asyncio.wait([disconnected, getter], return_when=asyncio.FIRST_COMPLETED)
            if getter not in done:
                getter.cancel()
                return
            chunk = getter.result()
            if chunk is None:
                break
            await send({"type": "http.response.body", "body": chunk.encode(), "more_body": True})
            if not chunk.startswith(":"):
                sent_events += 1
        await send({"type": "http.response.body", "body": b"", "more_body": False})
    finally:
        disconnected.cancel()
        STATE.end_stream(connection)


async def wait_for_disconnect(receive):
    while True:
        message = await receive()
        if message["type"] == "http.disconnect":
            return


# Downloads ----------------------------------------------------------------------------------------


async def download(request, send):
    name = urllib.parse.unquote(request.path[len("/download/"):])
    size = int(request.arg("size", "1024"))
    delay = float(request.arg("delay", "0")) / 1000.0
    chunk_size = int(request.arg("chunk", "16384"))
    cut = request.arg("cut")
    gate = request.arg("gate")
    content = download_content.download_bytes(name, size)
    quoted = name.replace("\\", "\\\\").replace('"', '\\"')
    disposition = f'attachment; filename="{quoted}"'
    if not name.isascii():
        disposition = ("attachment; filename*=UTF-8''" + urllib.parse.quote(name, safe=""))
    headers = [(b"content-type", request.arg("type", "application/octet-stream").encode()),
               (b"content-length", str(size).encode()),
               (b"content-disposition", disposition.encode("latin-1"))]
    await send({"type": "http.response.start", "status": 200, "headers": headers})
    limit = int(cut) if cut is not None else size
    position = 0
    # A gated download stops half-way until the test releases the gate.
    pause_at = min(size // 2, limit) if gate is not None else None
    while position < limit:
        end = min(position + chunk_size, limit)
        if pause_at is not None and position < pause_at < end:
            end = pause_at
        await send({"type": "http.response.body", "body": content[position:end], "more_body": True})
        position = end
        if pause_at is not None and position == pause_at:
            pause_at = None
            await STATE.gate(gate).wait()
        if delay:
            await asyncio.sleep(delay)
    # Ending a cut download early, short of its Content-Length, makes the
    # server drop the connection (HTTP/1.1) or end the stream short (HTTP/2).
    await send({"type": "http.response.body", "body": b"", "more_body": False})


# Pages --------------------------------------------------------------------------------------------


async def pages_and_auth(request, send):
    path = request.path
    if path in ("/", "/calendar"):
        return await respond(send, 200, pages.calendar_page(request.raw_query, STATE.take_calendar_growth()))
    if path == "/calendar/frame":
        return await respond(send, 200, pages.frame_page(request.arg("name", "frame"), request.arg("go"),
                                                         request.arg("notify")))
    if path == "/calendar/blob-frame":
        return await respond(send, 200, pages.blob_frame_page())
    if path.startswith("/page/"):
        return await respond(send, 200, pages.simple_page("page", path, "A plain service page."))
    if path == "/login":
        user = request.arg("user")
        if user is None:
            body = pages.simple_page("login", "Sign in", "Choose an account.",
                                     '<a data-testid="sign-in" href="/login?user=alice">Sign in as alice</a>')
            return await respond(send, 200, body)
        token = request.arg("session")
        include_session = request.arg("no_session") is None
        token = STATE.new_session(user, "login", token) if include_session else ""
        headers = session_cookies(token, include_session=include_session)
        headers.append(("location", request.arg("next", "/calendar")))
        return await respond(send, 303, b"", headers=headers)
    if path == "/logout":
        headers = clear_cookies() + [("location", request.arg("next", "/calendar"))]
        return await respond(send, 303, b"", headers=headers)
    if path == "/auth/desktop/prepare":
        start = "/auth/desktop/start" + ("?" + request.raw_query if request.raw_query else "")
        extra = '<a data-testid="continue" href="' + start.replace('"', "%22") + '">Continue in your browser</a>'
        return await respond(send, 200, pages.simple_page("prepare", "Desktop sign-in",
                                                          "Sign in continues in your browser.", extra))
    if path == "/auth/desktop/start":
        return await respond(send, 200, pages.simple_page("start", "Desktop start", "Opened in the browser."))
    if path == "/auth/desktop/claim":
        code = request.arg("code")
        STATE.claims.append({"code": code, "query": request.raw_query})
        if code is None:
            return await respond(send, 400, pages.simple_page("claim", "Claim", "No code."))
        token = STATE.new_session("desktop-" + code, "claim")
        return await respond(send, 200, pages.simple_page("claim", "Signed in", "Welcome back."),
                             headers=session_cookies(token))
    if path.startswith("/oauth/google"):
        return await respond(send, 200, pages.simple_page("oauth", "Google sign-in", "Should not load in the shell."))
    if path == "/cookies/set":
        headers = [("set-cookie", f"{k}={STATE.issue_cookie(v[0])}; Path=/; Secure; Max-Age={COOKIE_MAX_AGE}")
                   for k, v in request.query.items() if k != "next"]
        headers.append(("location", request.arg("next", "/calendar")))
        return await respond(send, 303, b"", headers=headers)
    if path == "/cookies/clear":
        headers = [("set-cookie", f"{k}=; Path=/; Secure; Max-Age=0") for k in request.query if k != "next"]
        headers.append(("location", request.arg("next", "/calendar")))
        return await respond(send, 303, b"", headers=headers)
    return await respond(send, 404, pages.simple_page("missing", "Not found", path))


async def app(scope, receive, send):
    if scope["type"] == "lifespan":
        while True:
            message = await receive()
            if message["type"] == "lifespan.startup":
                await send({"type": "lifespan.startup.complete"})
            elif message["type"] == "lifespan.shutdown":
                STATE.close_streams()
                await send({"type": "lifespan.shutdown.complete"})
                return
    if scope["type"] != "http":
        return

    if scope["path"] == STREAM_PATH:
        request = Request(scope, b"")
        STATE.record_request(request.record())
        return await notification_stream(request, receive, send)

    request = Request(scope, await read_body(receive))
    if request.path.startswith("/_test/"):
        if request.path in ("/_test/report", "/_test/command"):
            await page_endpoint(request, send)
        else:
            await control(request, send)
        return
    STATE.record_request(request.record())
    if request.path.startswith("/download/"):
        return await download(request, send)
    await pages_and_auth(request, send)
