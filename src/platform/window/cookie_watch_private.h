#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "platform/cookie_watch.h"
#include "platform/gobject_ptr.h"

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
