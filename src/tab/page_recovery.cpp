/*
 * Keeps a window from staying on a failed, cancelled or crashed page. WebKit's load signals, the
 * network monitor, window visibility and a resume from sleep are all reported to the retry
 * schedule, and follow() carries out the step it returns: load the failed address now, set a
 * timer, or neither. Failures first go through show_error_page(), which records the address that
 * follow() and reload() load again, so it has to run before the schedule is told. A commit that is
 * not the error page ends the failure. Stopped web processes go to the crash guard instead, which
 * picks between a reload and a page.
 */
#include "tab/page_recovery.h"

#include <gio/gio.h>

#include <algorithm>
#include <chrono>

#include "config/shell_config.h"
#include "logging/log.h"
#include "platform/web_context/local_assets.h"
#include "tab/window_actions.h"
#include "tab/window_colours.h"

namespace quillstone::tab {

// The classification compares plain numbers and includes no library header. If a library's value
// differs, the build stops here instead of failures being sorted wrongly at run time.
static_assert(error_code::ENGINE_NETWORK_CANCELLED == WEBKIT_NETWORK_ERROR_CANCELLED);
static_assert(error_code::ENGINE_NETWORK_FAILED == WEBKIT_NETWORK_ERROR_FAILED);
static_assert(error_code::ENGINE_NETWORK_TRANSPORT == WEBKIT_NETWORK_ERROR_TRANSPORT);
static_assert(error_code::IO_CANCELLED == G_IO_ERROR_CANCELLED);
static_assert(error_code::IO_TIMED_OUT == G_IO_ERROR_TIMED_OUT);
static_assert(error_code::IO_HOST_UNREACHABLE == G_IO_ERROR_HOST_UNREACHABLE);
static_assert(error_code::IO_NETWORK_UNREACHABLE == G_IO_ERROR_NETWORK_UNREACHABLE);

namespace {

// How long after a cancelled load a load that replaced it must have started.
constexpr guint CANCEL_CHECK_MS = 300;

// The domains are quarks registered at run time, not constants, so they cannot be the cases of a
// switch. The domain has to be settled first because a code has a meaning only within its own
// domain.
ErrorSource source_of(const GError* error) {
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    return ErrorSource::EngineNetwork;
  }
  if (error->domain == WEBKIT_POLICY_ERROR) {
    return ErrorSource::EnginePolicy;
  }
  if (error->domain == WEBKIT_PLUGIN_ERROR) {
    return ErrorSource::EnginePlugin;
  }
  if (error->domain == WEBKIT_DOWNLOAD_ERROR) {
    return ErrorSource::EngineDownload;
  }
  if (error->domain == G_IO_ERROR) {
    return ErrorSource::Io;
  }
  if (error->domain == G_RESOLVER_ERROR) {
    return ErrorSource::Resolver;
  }
  if (error->domain == G_TLS_ERROR) {
    return ErrorSource::Tls;
  }
  return ErrorSource::Other;
}

const char* failure_name(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::None:
      return "none";
    case LoadFailure::Offline:
      return "offline";
    case LoadFailure::Unreachable:
      return "unreachable";
    case LoadFailure::Insecure:
      return "insecure";
    case LoadFailure::ContentStopped:
      return "content stopped";
  }
  return "unknown";
}

// There is no default case, so a compiler can warn about a reason that is not handled; a value
// outside the enum falls through to "unknown".
const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded the memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "ended by the shell";
  }
  return "unknown";
}

// The base address of the error pages. The engine reports it as the main
// resource of a committed error page (the page's own address is the one that
// failed), which tells that commit from one of a load that replaced the error
// page before it showed.
std::string error_page_base() { return std::string(platform::LOCAL_SCHEME) + "://localhost/error-page"; }

// A view that has loaded nothing yet has no main resource and counts as not showing the error
// page.
bool is_error_page(WebKitWebView* view) {
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  const char* uri = resource ? webkit_web_resource_get_uri(resource) : nullptr;
  return uri != nullptr && error_page_base() == uri;
}

}  // namespace

PageRecovery::PageRecovery(GtkWidget* window, WebKitWebView* view, ErrorPages pages,
                           std::string content_security_policy, std::uint64_t memory_limit_mb,
                           runtime::Clock& clock)
    : window_(window),
      view_(view),
      pages_(std::move(pages)),
      content_security_policy_(std::move(content_security_policy)),
      memory_limit_mb_(memory_limit_mb),
      clock_(clock),
      retry_(clock),
      crashes_(clock),
      resume_([this] { follow(retry_.system_resumed()); }),
      actions_(window) {
  actions_.add(action::RELOAD, [this] { reload(false); });
  actions_.add(action::RELOAD_BYPASS_CACHE, [this] { reload(true); });
  signals_.emplace_back(view, g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this));
  signals_.emplace_back(view, g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this));
  signals_.emplace_back(
      view, g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this));
  // Connected to run after GTK's own handlers, so that update_visibility() reads the state the
  // event led to, not the one before it.
  for (const char* name : {"map-event", "unmap-event", "window-state-event"}) {
    signals_.emplace_back(window, g_signal_connect_after(window, name, G_CALLBACK(on_window_event), this));
  }
  // The default monitor lives as long as the process.
  GNetworkMonitor* monitor = g_network_monitor_get_default();
  (void)retry_.network_changed(g_network_monitor_get_network_available(monitor) != FALSE);
  // The signal reports only changes, which is why the present state was handed to the schedule
  // just before.
  signals_.emplace_back(monitor,
                        g_signal_connect(monitor, "network-changed", G_CALLBACK(on_network_changed), this));
}

// Both timers carry a bare pointer to this object, and GLib would still call them after it is
// gone.
PageRecovery::~PageRecovery() {
  if (timer_ != 0) {
    g_source_remove(timer_);
  }
  if (cancel_check_ != 0) {
    g_source_remove(cancel_check_);
  }
}

// While the error page shows, both reload actions load the failed address as an ordinary load; the
// cache choice applies only to a real page.
void PageRecovery::reload(bool bypass_cache) {
  log::debug("page reloaded", {{"bypass_cache", bypass_cache ? "yes" : "no"}});
  if (showing_error_page_ && !failed_address_.empty()) {
    webkit_web_view_load_uri(view_, failed_address_.c_str());
  } else if (bypass_cache) {
    webkit_web_view_reload_bypass_cache(view_);
  } else {
    webkit_web_view_reload(view_);
  }
}

// Sorts a failure three ways: a cancel before anything was committed waits for on_cancel_check(),
// a harmless failure leaves the page alone, and the rest show the error page and schedule a retry.
// Each way returns TRUE, which keeps WebKit from putting up its own error page.
gboolean PageRecovery::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                      gpointer data) {
  auto& self = *static_cast<PageRecovery*>(data);
  bool network = g_network_monitor_get_network_available(g_network_monitor_get_default()) != FALSE;
  LoadFailure failure = classify_load_failure(source_of(error), error->code, network);
  log::debug("page load failed", {{"error", error->message},
                                  {"domain", g_quark_to_string(error->domain)},
                                  {"code", std::to_string(error->code)},
                                  {"shown_as", failure_name(failure)}});
  const bool cancelled =
      (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (cancelled && !self.load_committed_) {
    // A load that the user's next navigation cancelled is followed by that
    // one; a load cancelled by nobody (a network change under the engine)
    // would leave the window as it is, blank at start-up, so it counts as
    // failed unless a new load started meanwhile.
    self.loads_at_cancel_ = self.loads_started_;
    self.cancelled_address_ = uri ? uri : "";
    // One check at a time: a newer cancel replaces the older one, together with its address and
    // load count.
    if (self.cancel_check_ != 0) {
      g_source_remove(self.cancel_check_);
    }
    self.cancel_check_ = g_timeout_add(CANCEL_CHECK_MS, on_cancel_check, &self);
    return TRUE;
  }
  if (failure == LoadFailure::None) {
    // A cancelled or refused load leaves the page as it is; when it was an
    // automatic retry, the schedule carries on.
    if (self.retry_.failing()) {
      // Without this report a cancelled retry would end the schedule, since its timer has already
      // fired and nothing else would set the next one.
      self.follow(self.retry_.load_failed(RetryWhen::BackoffOrNetwork));
    }
    return TRUE;
  }
  self.show_error_page(failure, uri ? uri : "");
  // A certificate does not mend itself: only a changed network is worth a try.
  self.follow(self.retry_.load_failed(failure == LoadFailure::Insecure ? RetryWhen::NetworkOnly
                                                                       : RetryWhen::BackoffOrNetwork));
  return TRUE;
}

void PageRecovery::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto& self = *static_cast<PageRecovery*>(data);
  if (event == WEBKIT_LOAD_STARTED) {
    // on_cancel_check() compares this count with the one saved at the cancel to see whether
    // another load has begun.
    ++self.loads_started_;
    self.load_committed_ = false;
  }
  if (event != WEBKIT_LOAD_COMMITTED) {
    return;
  }
  self.load_committed_ = true;
  // The error page commits like any other load. Returning here keeps it from being reported as a
  // success, which would end the retries, and from becoming the last good address.
  if (is_error_page(view)) {
    self.showing_error_page_ = true;
    return;
  }
  self.showing_error_page_ = false;
  if (const char* uri = webkit_web_view_get_uri(view)) {
    self.last_address_ = uri;
  }
  // Reported at the commit, without waiting for the load to finish: the server has answered by
  // then.
  self.follow(self.retry_.load_succeeded());
}

void PageRecovery::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                             gpointer data) {
  auto& self = *static_cast<PageRecovery*>(data);
  // The address the user meant to see: behind an error page it is the one that failed, otherwise
  // the last one committed. If the process stops before the first commit, the view's own address
  // is used.
  std::string address = self.showing_error_page_ ? self.failed_address_ : self.last_address_;
  if (address.empty()) {
    const char* uri = webkit_web_view_get_uri(view);
    address = uri ? uri : "";
  }
  // Drops a pending retry first, so that its timer does not start a second load over the one
  // below.
  self.follow(self.retry_.stop());
  const bool memory = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT;
  // Any reason but the memory limit counts as a crash. With the guard's default of 30 seconds, a
  // crash at 0 s reloads, one at 20 s shows the page, and one at 50 s reloads again, as the gap is
  // no longer under 30.
  CrashResponse response =
      self.crashes_.web_process_stopped(memory ? StopCause::MemoryLimitEnded : StopCause::Crashed);
  if (response == CrashResponse::Reload && !address.empty()) {
    if (memory) {
      // The engine keeps the page within its budget by ending it; the user
      // gets the calendar back as it loads, not a page about it.
      log::warn("web process exceeded its memory limit, reloading",
                {{"limit_mb", std::to_string(self.memory_limit_mb_)}});
    } else {
      log::warn("web content stopped", {{"reason", termination_reason(reason)}});
    }
    webkit_web_view_load_uri(view, address.c_str());
    return;
  }
  log::warn("web content stopped", {{"reason", termination_reason(reason)}});
  // No failed load is reported to the schedule here, so this page does not ask for an automatic
  // retry that could crash again.
  self.show_error_page(LoadFailure::ContentStopped, address);
}

void PageRecovery::on_network_changed(GNetworkMonitor*, gboolean available, gpointer data) {
  auto& self = *static_cast<PageRecovery*>(data);
  self.follow(self.retry_.network_changed(available != FALSE));
}

gboolean PageRecovery::on_window_event(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<PageRecovery*>(data)->update_visibility();
  return FALSE;
}

gboolean PageRecovery::on_timer(gpointer data) {
  auto& self = *static_cast<PageRecovery*>(data);
  // Cleared before follow(), which may store the id of a new timer here. Clearing it afterwards
  // would lose that id, and the destructor could not remove the timer.
  self.timer_ = 0;
  self.follow(self.retry_.timer_fired());
  return G_SOURCE_REMOVE;
}

gboolean PageRecovery::on_cancel_check(gpointer data) {
  auto& self = *static_cast<PageRecovery*>(data);
  self.cancel_check_ = 0;
  // If four loads had started at the cancel and there are now five, the user or the page moved on
  // and no error is shown. Still four, with the view idle and an address known, means that nothing
  // replaced the load.
  if (self.loads_started_ != self.loads_at_cancel_ || webkit_web_view_is_loading(self.view_) ||
      self.cancelled_address_.empty()) {
    // Replaced by another load; an automatic retry's schedule carries on.
    if (self.retry_.failing()) {
      self.follow(self.retry_.load_failed(RetryWhen::BackoffOrNetwork));
    }
    return G_SOURCE_REMOVE;
  }
  log::debug("page load cancelled by no one: retried as failed");
  bool network = g_network_monitor_get_network_available(g_network_monitor_get_default()) != FALSE;
  self.show_error_page(network ? LoadFailure::Unreachable : LoadFailure::Offline, self.cancelled_address_);
  self.follow(self.retry_.load_failed(RetryWhen::BackoffOrNetwork));
  return G_SOURCE_REMOVE;
}

void PageRecovery::update_visibility() {
  GdkWindow* surface = gtk_widget_get_window(window_);
  // GTK still calls a minimised window mapped, so the window state is looked at as well. Before
  // the window is realized there is no surface, and the mapped flag alone decides.
  bool hidden =
      surface && (gdk_window_get_state(surface) & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN));
  follow(retry_.visibility_changed(gtk_widget_get_mapped(window_) && !hidden));
}

void PageRecovery::show_error_page(LoadFailure failure, const std::string& address) {
  // Set before anything is loaded, because the retry, the reload action and the crash handler all
  // take the address from here.
  failed_address_ = address;
  ErrorPage page = pages_.page_for(failure, address);
  std::string html =
      render_error_page(page, window_colour_scheme(window_), content_security_policy_,
                        std::string(platform::LOCAL_SCHEME) + "://localhost" + pages_.stylesheet_path);
  // Shown in place of the failed address: the engine keeps that address as
  // the page's, so a reload tries it again.
  webkit_web_view_load_alternate_html(view_, html.c_str(), address.c_str(), error_page_base().c_str());
}

// Each step replaces the whole plan: the old timer goes even when the new step sets none, so at
// most one retry timer is ever pending.
void PageRecovery::follow(RetryStep step) {
  if (timer_ != 0) {
    g_source_remove(timer_);
    timer_ = 0;
  }
  if (step.retry_now && !failed_address_.empty()) {
    log::debug("page retried");
    webkit_web_view_load_uri(view_, failed_address_.c_str());
  }
  if (step.wake_at) {
    // A wake time already past gives a wait of zero instead of a negative one, which would turn
    // into a huge unsigned interval.
    auto wait = std::max(runtime::Clock::Duration::zero(), *step.wake_at - clock_.now());
    // Rounded up so the timer does not fire before the wake time: 1500.4 ms becomes 1501.
    auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    timer_ = g_timeout_add(static_cast<guint>(milliseconds), on_timer, this);
  }
}

std::unique_ptr<PageRecovery> attach_page_recovery(const platform::WindowParts& parts, ErrorPages pages) {
  // Registered before any error page can link to it, and before the texts are moved into the new
  // object.
  parts.app.serve_local_asset(config::LocalAsset{pages.stylesheet_path, "text/css", pages.stylesheet});
  return std::make_unique<PageRecovery>(parts.window, parts.view, std::move(pages),
                                        parts.app.config().content_security_policy,
                                        parts.app.memory_budget().limit_mb, runtime::system_clock());
}

}  // namespace quillstone::tab
