/*
 * Holds the WebKit side of a cookie watch, apart from the public header; the handler id has
 * meaning only for the manager kept beside it.
 */
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "platform/gobject/gobject_ptr.h"
#include "platform/window/cookie_watch.h"

namespace quillstone::platform {

struct CookieWatch::State {
  State(WebKitCookieManager* manager, std::function<void()> changed);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  GObjectPtr<WebKitCookieManager> manager;
  std::function<void()> changed;
  gulong handler = 0;
};

}  // namespace quillstone::platform
