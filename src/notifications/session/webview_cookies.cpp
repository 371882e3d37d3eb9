/*
 * Asks the main window's web view for its cookies and turns them into header text. The read runs
 * in a blocking job that owns the window handle while the calling thread waits for it.
 */
#include "notifications/session/webview_cookies.h"

#include <vector>

#include "config/service.h"
#include "logging/log.h"
#include "notifications/session/session_cookie.h"
#include "platform/window/webview_window.h"
#include "runtime/runtime.h"
#include "url/url.h"

namespace quillstone::notifications {

std::optional<std::string> webview_cookies(const platform::AppHandle& app) {
  // The answer comes from the main thread: waiting for it there would never end.
  if (app.is_main_thread()) {
    log::debug("notification stream: cookie read failed",
               {{"error", "cookies cannot be read on the main thread"}});
    return std::nullopt;
  }
  auto window = app.get_webview_window(config::MAIN_WINDOW_LABEL);
  if (!window) {
    return std::nullopt;
  }
  auto job = runtime::spawn_blocking(
      [window = std::move(*window)] { return window.cookies_for_url(config::service_origin()); });
  auto finished = job.wait();
  if (!finished.ok()) {
    log::warn("notification stream: cookie task failed", {{"error", finished.error().display()}});
    return std::nullopt;
  }
  // The check above only tells that the job itself finished; the cookie read has its own result
  // nested inside and can still have failed.
  const auto& answer = finished.value();
  if (!answer.ok()) {
    log::debug("notification stream: cookie read failed", {{"error", answer.error().display()}});
    return std::nullopt;
  }
  std::vector<CookiePair> pairs;
  pairs.reserve(answer.value().size());
  for (const auto& cookie : answer.value()) {
    // The pairs are views into the cookies that finished holds, so finished must stay alive until
    // cookie_header_text has copied them.
    pairs.push_back({cookie.name, cookie.value});
  }
  return cookie_header_text(pairs);
}

}  // namespace quillstone::notifications
