#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "notifications/interfaces/stream_environment.h"
#include "runtime/result.h"

namespace quillstone::notifications {

// The stream's HTTPS requests. They are made by a module of their own, loaded
// when the first request is due: the HTTP and TLS libraries behind them would
// otherwise be loaded, relocated and initialised before every window shows,
// and a user who is signed out never needs them.
class StreamTransport {
 public:
  // When a wake-up ends the request (now or later), if one does; asked
  // again after every `wake()`.
  using RequestEnd = std::function<std::optional<std::chrono::steady_clock::time_point>()>;

  virtual ~StreamTransport() = default;

  // Ends the wait of the request in flight at once. Safe from any thread.
  virtual void wake() = 0;

  // GETs `url` as an event stream with this Cookie header and waits for the
  // response head. `proxy`: nothing leaves it to the proxy variables, an
  // empty text goes direct, anything else is the proxy to use. `end` may
  // be empty. With `fresh_connection` no connection made before is reused:
  // after a resume or a network change they may all be dead.
  [[nodiscard]] virtual Result<StreamResponse> open_event_stream(const std::string& url,
                                                                 const std::string& cookie_header,
                                                                 const std::optional<std::string>& proxy,
                                                                 RequestEnd end, bool fresh_connection) = 0;
};

// The module's one entry point, looked up by this name: it builds the
// transport, or says why it cannot.
inline constexpr const char* STREAM_TRANSPORT_ENTRY = "quillstone_build_stream_transport";
using BuildStreamTransport = void (*)(Result<std::unique_ptr<StreamTransport>>* built);

// The module's version, looked up and called before the entry point: plain
// C, so that a module of any build can answer it.
inline constexpr const char* STREAM_TRANSPORT_VERSION = "quillstone_stream_transport_version";
using StreamTransportVersion = const char* (*)();

}  // namespace quillstone::notifications
