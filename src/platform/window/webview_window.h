#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/cookie_watch.h"
#include "platform/window/window_hooks.h"
#include "runtime/result.h"
#include "url/url.h"

namespace quillstone::platform {

class AppCore;

// A cookie as the web view's cookie store holds it.
struct Cookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path;
  bool secure = false;
  bool http_only = false;
};

// A window with one web view, reached by its label from any thread. The
// object is a lookup result, not an owner: the window lives until closed.
class WebviewWindow {
 public:
  WebviewWindow(std::shared_ptr<AppCore> core, std::string label)
      : core_(std::move(core)), label_(std::move(label)) {}

  [[nodiscard]] const std::string& label() const { return label_; }

  // Navigates the top frame. On the main thread it happens before the call
  // returns; from another thread it is posted and happens later.
  [[nodiscard]] Result<void> navigate(const url::Url& target) const;

  // Presents the window if it is visible and not minimised; otherwise nothing.
  [[nodiscard]] Result<void> set_focus() const;

  // The stored cookies that match the URL, HttpOnly ones included. Blocks the
  // caller until the main thread has asked the cookie store; must never be
  // called on the main thread.
  [[nodiscard]] Result<std::vector<Cookie>> cookies_for_url(const url::Url& target) const;

  // Calls `changed` on the main thread whenever the web view's cookie store
  // changes, for as long as the watch is kept. Main thread only.
  [[nodiscard]] Result<CookieWatch> watch_cookies(std::function<void()> changed) const;

 private:
  std::shared_ptr<AppCore> core_;
  std::string label_;
};

}  // namespace quillstone::platform
