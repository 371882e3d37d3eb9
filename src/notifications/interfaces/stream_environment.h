#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/notification.h"
#include "runtime/clock.h"
#include "runtime/result.h"

// What the stream loop needs from the world, as small interfaces: the real
// ones read the web view's cookies, speak HTTPS and talk to the desktop; the
// tests put scripted ones in their place and drive a clock.
namespace quillstone::notifications {

// The outcome of one wait for bytes of a response body.
struct BodyRead {
  enum class Kind { Data, DeadlinePassed, Failed, Ended };
  Kind kind = Kind::Ended;
  std::string data;   // Data: the bytes received (never empty)
  std::string error;  // Failed: what went wrong
};

// The body of a response being received. Destroying it ends the stream and
// closes or releases its connection.
class ResponseBody {
 public:
  virtual ~ResponseBody() = default;
  // Waits for more bytes until `deadline` at the latest.
  [[nodiscard]] virtual BodyRead read(runtime::Clock::TimePoint deadline) = 0;
};

// A response whose head has arrived.
struct StreamResponse {
  int status = 0;
  std::unique_ptr<ResponseBody> body;
};

class StreamEnvironment {
 public:
  virtual ~StreamEnvironment() = default;
  // The Cookie header text for the service, or nothing (signed out, or the read failed).
  [[nodiscard]] virtual std::optional<std::string> read_cookies() = 0;
  // Sends the stream request with this Cookie header and waits for the
  // response head. An error means sending failed or no head arrived in time.
  [[nodiscard]] virtual Result<StreamResponse> open_stream(const std::string& cookie_header) = 0;
  // Hands a notification to the desktop; returns at once.
  virtual void show(desktop::Notification payload) = 0;
  // Why no request can ever be sent (the HTTPS client could not be built),
  // once open_stream has found it; nothing while requests can be tried.
  [[nodiscard]] virtual std::optional<Error> disabled() const { return std::nullopt; }
};

}  // namespace quillstone::notifications
