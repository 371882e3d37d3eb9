#pragma once

#include <functional>
#include <memory>

namespace quillstone::platform {

// Calls its function on the main thread each time the web view's cookie
// store changes (a cookie added, replaced or removed), until it is dropped.
// Made and dropped on the main thread; an empty watch calls nothing.
class CookieWatch {
 public:
  CookieWatch();
  ~CookieWatch();
  CookieWatch(CookieWatch&& other) noexcept;
  CookieWatch& operator=(CookieWatch&& other) noexcept;
  CookieWatch(const CookieWatch&) = delete;
  CookieWatch& operator=(const CookieWatch&) = delete;

  struct State;
  explicit CookieWatch(std::unique_ptr<State> state);

 private:
  std::unique_ptr<State> state_;
};

}  // namespace quillstone::platform
