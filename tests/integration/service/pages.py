"""HTML of the stand-in service's pages.

Every page starts with the same first inline script: it reports what the
shell's page flag looks like in its frame before any other script runs, then
polls the service for commands that tests want to run inside the page.
"""

import html
import json

# Read the flag before anything else touches the global scope.
FIRST_SCRIPT = r"""<script>
(function () {
  var flag = window.__QUILLSTONE_NATIVE_NOTIFY__;
  var flagType = typeof flag;
  var isTop = window.top === window;
  var frame = isTop ? 'top' : (window.name || 'iframe');
  var load = Math.random().toString(36).slice(2);
  var page = PAGE_NAME;
  function report(kind, data) {
    var body = JSON.stringify(Object.assign({kind: kind, page: page, frame: frame, top: isTop,
                                             load: load, url: location.href}, data || {}));
    try {
      if (navigator.sendBeacon && navigator.sendBeacon('/_test/report', body)) return;
    } catch (e) {}
    fetch('/_test/report', {method: 'POST', body: body, keepalive: true});
  }
  window.__qsTest = {frame: frame, load: load, page: page, report: report};
  report('flag', {type: flagType,
                  value: flagType === 'boolean' ? flag : (flagType === 'undefined' ? null : String(flag))});

  function layout() {
    var offsetX = 0, offsetY = 0;
    if (!isTop) {
      try {
        var box = window.frameElement.getBoundingClientRect();
        offsetX = box.left; offsetY = box.top;
      } catch (e) {}
    }
    var elements = {};
    document.querySelectorAll('[data-testid]').forEach(function (el) {
      var r = el.getBoundingClientRect();
      elements[el.getAttribute('data-testid')] =
          {x: r.left + offsetX, y: r.top + offsetY, width: r.width, height: r.height};
    });
    report('layout', {elements: elements, devicePixelRatio: window.devicePixelRatio,
                      innerWidth: window.innerWidth, innerHeight: window.innerHeight});
  }
  window.addEventListener('load', function () {
    layout();
    report('loaded', {});
  });

  var busy = false;
  setInterval(function () {
    if (busy) return;
    busy = true;
    fetch('/_test/command?frame=' + encodeURIComponent(frame), {cache: 'no-store'})
      .then(function (response) { return response.status === 200 ? response.json() : null; })
      .then(function (command) {
        busy = false;
        if (!command) return;
        var result = {id: command.id};
        try {
          var value = (0, eval)(command.script);
          result.value = value === undefined ? null : (typeof value === 'object' ? JSON.stringify(value) : String(value));
        } catch (e) {
          result.error = String(e);
        }
        report('result', result);
      })
      .catch(function () { busy = false; });
  }, 150);
})();
</script>"""

STYLE = """<style>
body { font-family: sans-serif; margin: 0; background: #f6f7fb; color: #222; }
header { background: #2d5be3; color: white; padding: 8px 16px; font-size: 20px; }
nav.tests { display: flex; flex-wrap: wrap; gap: 6px; padding: 8px 16px; font-size: 13px; }
nav.tests a, nav.tests button { display: inline-block; padding: 4px 8px; border: 1px solid #99a;
  background: white; color: #124; text-decoration: none; font-size: 13px; }
table.month { border-collapse: collapse; margin: 8px 16px; }
table.month td, table.month th { border: 1px solid #ccd; width: 90px; height: 48px; vertical-align: top;
  padding: 2px 4px; font-size: 12px; }
iframe { border: 1px solid #99a; margin: 4px 16px; width: 420px; height: 150px; background: white; }
</style>"""


def page(name, title, body):
    first = FIRST_SCRIPT.replace("PAGE_NAME", json.dumps(name))
    return (
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        + first
        + "<title>" + html.escape(title) + "</title>" + STYLE + "</head><body>"
        + body
        + "</body></html>\n"
    ).encode("utf-8")


# Links and buttons that tests click or trigger; each has a data-testid so the
# page reports where it is drawn.
CALENDAR_LINKS = [
    ("external-https", '<a data-testid="external-https" href="https://example.com/external?x=1#top">external https</a>'),
    ("external-http-service", '<a data-testid="external-http-service" href="http://localhost:47443/calendar">service over http</a>'),
    ("other-port", '<a data-testid="other-port" href="https://localhost:47444/calendar">service on another port</a>'),
    ("subdomain", '<a data-testid="subdomain" href="https://sub.localhost:47443/calendar">subdomain</a>'),
    ("mailto", '<a data-testid="mailto" href="mailto:someone@example.com?subject=Hi">mail</a>'),
    ("blank-external", '<a data-testid="blank-external" href="https://example.com/blank" target="_blank">blank external</a>'),
    ("blank-service", '<a data-testid="blank-service" href="/calendar?from=blank" target="_blank">blank service</a>'),
    ("blank-mailto", '<a data-testid="blank-mailto" href="mailto:blank@example.com" target="_blank">blank mail</a>'),
    ("open-service", '<button data-testid="open-service" onclick="window.open(\'/calendar?from=open\')">open service</button>'),
    ("open-external", '<button data-testid="open-external" onclick="window.open(\'https://example.com/popup\')">open external</button>'),
    ("open-blank", '<button data-testid="open-blank" onclick="window.open(\'about:blank\')">open about:blank</button>'),
    ("open-oauth", '<button data-testid="open-oauth" onclick="window.open(\'/oauth/google?from=open\')">open oauth</button>'),
    ("data-url", '<a data-testid="data-url" href="data:text/html,%3Cp%3Edata%3C/p%3E">data url</a>'),
    ("file-url", '<a data-testid="file-url" href="file:///etc/hostname">file url</a>'),
    ("tel-url", '<a data-testid="tel-url" href="tel:+15550100">tel</a>'),
    ("quillstone-url", '<a data-testid="quillstone-url" href="quillstone://auth?code=from-page">quillstone link</a>'),
    ("oauth", '<a data-testid="oauth" href="/oauth/google?a=1#f">sign in with Google</a>'),
    ("oauth-plus", '<a data-testid="oauth-plus" href="/oauth/googleplus">googleplus</a>'),
    ("oauth-upper", '<a data-testid="oauth-upper" href="/OAUTH/google">OAUTH upper</a>'),
    ("desktop-start", '<a data-testid="desktop-start" href="/auth/desktop/start?x=1">desktop start</a>'),
    ("desktop-start-slash", '<a data-testid="desktop-start-slash" href="/auth/desktop/start/">desktop start slash</a>'),
    ("login", '<a data-testid="login" href="/login?user=alice">sign in</a>'),
    ("logout", '<a data-testid="logout" href="/logout">sign out</a>'),
    ("download", '<a data-testid="download" href="/download/report.pdf">download report.pdf</a>'),
    ("download-slow", '<a data-testid="download-slow" href="/download/slow.bin?size=262144&delay=50">slow download</a>'),
    ("download-cut", '<a data-testid="download-cut" href="/download/cut.bin?size=65536&cut=1000">cut download</a>'),
    ("frame-external", '<button data-testid="frame-external" onclick="document.getElementById(\'frame-nav\').src=\'https://example.com/framed\'">frame to external</button>'),
    ("frame-oauth", '<button data-testid="frame-oauth" onclick="document.getElementById(\'frame-nav\').src=\'/oauth/google?from=frame\'">frame to oauth</button>'),
]


# Keeps arrays of numbers alive at a steady rate, a few times a second, and
# reports how much it holds: a page that leaks as fast as the test likes.
GROWTH_SCRIPT = """<script>
(function () {
  var kept = [], perTick = Math.max(1, Math.round(MB_PER_SECOND / 4));
  setInterval(function () {
    for (var i = 0; i < perTick; i++) {
      kept.push(new Array(131072).fill(kept.length + 0.5));  // 1 MB of doubles
    }
    if (kept.length % 64 < perTick) window.__qsTest.report('grown', {mb: kept.length});
  }, 250);
})();
</script>"""


def calendar_page(query_text, growth_mb_per_second=0):
    days = []
    for week in range(5):
        cells = []
        for weekday in range(7):
            day = week * 7 + weekday - 2
            label = str(day) if 1 <= day <= 31 else ""
            event = ""
            if day in (3, 12, 19, 26):
                event = "<br><small>Team sync</small>"
            cells.append("<td>" + label + event + "</td>")
        days.append("<tr>" + "".join(cells) + "</tr>")
    head = "".join("<th>" + d + "</th>" for d in ("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"))
    links = "\n".join(markup for _, markup in CALENDAR_LINKS)
    body = (
        '<header data-testid="header">QuillStone Calendar</header>'
        '<nav class="tests">' + links + "</nav>"
        '<iframe data-testid="frame-main" id="frame-main" name="frame-main" src="/calendar/frame?name=main"></iframe>'
        '<iframe data-testid="frame-nav" id="frame-nav" name="frame-nav" src="/calendar/frame?name=nav"></iframe>'
        '<table class="month"><tr>' + head + "</tr>" + "".join(days) + "</table>"
        "<p>Query: " + html.escape(query_text) + "</p>"
    )
    if growth_mb_per_second:
        body += GROWTH_SCRIPT.replace("MB_PER_SECOND", json.dumps(growth_mb_per_second))
    return page("calendar", "QuillStone Calendar", body)


# Constructs one notification as the frame loads and reports how it went,
# with the frame's origin: a frame the tests cannot send commands to (a
# sandboxed one, whose requests are not the service's own) still tells.
FRAME_NOTIFICATION = """<script>
(function () {
  var report = window.__qsTest.report;
  var note = new Notification(%s, {body: 'from a frame'});
  note.onshow = function () { report('frame-notification', {outcome: 'shown', origin: self.origin}); };
  note.onerror = function () { report('frame-notification', {outcome: 'error', origin: self.origin}); };
})();
</script>"""


def frame_page(name, go, notify=None):
    body = (
        "<p>Inner frame " + html.escape(name) + "</p>"
        '<a data-testid="inner-external" href="https://example.com/from-frame">external from frame</a> '
        '<a data-testid="inner-oauth" href="/oauth/google?from=frame-link">oauth from frame</a> '
        '<a data-testid="inner-blank" href="about:blank">about:blank</a>'
    )
    if go:
        body += "<script>setTimeout(function () { location.href = " + json.dumps(go) + "; }, 100);</script>"
    if notify is not None:
        body += FRAME_NOTIFICATION % json.dumps(notify)
    return page("frame", "Frame " + name, body)


def simple_page(name, title, text, extra=""):
    return page(name, title, "<header>" + html.escape(title) + "</header><p>" + html.escape(text) + "</p>" + extra)


def blob_frame_page():
    """A page that, framed by another origin, sends the top frame to a
    document of its own making when it is clicked (the engine lets a frame
    navigate the top frame only on a user's click)."""
    body = (
        '<button data-testid="replace-top" style="position: fixed; inset: 0; width: 100%; height: 100%" '
        'onclick="var blob = new Blob([\'<title>Look-alike</title><h1>QuillStone Calendar</h1>\'], '
        '{type: \'text/html\'}); window.top.location.href = window.URL.createObjectURL(blob);">'
        "replace the calendar</button>"
    )
    return page("blob-frame", "Blob frame", body)
