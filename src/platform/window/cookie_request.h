#pragma once

#include <future>
#include <string>
#include <vector>

#include "platform/window/webview_window.h"
#include "runtime/result.h"

namespace quillstone::platform {

// One read of the cookie store asked by another thread and answered on the
// main thread. Whoever holds the request last answers it: when it is dropped
// unanswered (the posted work never ran, or the read was abandoned), the
// waiter gets an error instead of waiting for ever.
class CookieRequest {
 public:
  using Answer = Result<std::vector<Cookie>>;

  CookieRequest() = default;
  CookieRequest(const CookieRequest&) = delete;
  CookieRequest& operator=(const CookieRequest&) = delete;
  ~CookieRequest() {
    if (!answered_) {
      promise_.set_value(make_error("the cookie request was dropped before the main thread answered it"));
    }
  }

  // The waiter's side; taken once.
  [[nodiscard]] std::future<Answer> future() { return promise_.get_future(); }

  // The first answer counts; later ones are ignored.
  void answer(Answer answer) {
    if (!answered_) {
      answered_ = true;
      promise_.set_value(std::move(answer));
    }
  }

 private:
  std::promise<Answer> promise_;
  bool answered_ = false;
};

}  // namespace quillstone::platform
