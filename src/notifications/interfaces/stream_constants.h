#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

// Timing and limits of the notification stream.
namespace quillstone::notifications {

// First wait between attempts, and the wait after a stream that had connected.
inline constexpr std::chrono::seconds STREAM_INITIAL_BACKOFF{2};
// Upper bound of the wait between attempts.
inline constexpr std::chrono::seconds STREAM_MAX_BACKOFF{60};
// Time without any event after which the session is compared again.
inline constexpr std::chrono::seconds STREAM_IDLE_CHECK{60};
// Limit for establishing a connection (TCP and TLS).
inline constexpr std::chrono::seconds STREAM_CONNECT_TIMEOUT{15};
// Limit for any wait for bytes from the server; restarts after each read that delivers data.
inline constexpr std::chrono::seconds STREAM_READ_TIMEOUT{90};
// TCP keep-alive idle time.
inline constexpr std::chrono::seconds STREAM_TCP_KEEPALIVE{30};
// Keep-alive probe interval and count, and the TCP user timeout.
inline constexpr std::chrono::seconds STREAM_TCP_KEEPALIVE_INTERVAL{15};
inline constexpr int STREAM_TCP_KEEPALIVE_PROBES = 3;
inline constexpr std::chrono::seconds STREAM_TCP_USER_TIMEOUT{30};
// Idle pooled connections are closed after this long.
inline constexpr std::chrono::seconds STREAM_POOL_IDLE_TIMEOUT{90};

// The largest event the stream accepts; a bigger one ends the stream instead
// of growing memory without bound.
inline constexpr std::size_t STREAM_MAX_EVENT_BYTES = std::size_t{1} << 20;

// The path of the stream endpoint on the service origin.
inline constexpr std::string_view STREAM_PATH = "/api/v1/notifications/stream";

// The name of the service's session cookie.
inline constexpr std::string_view SESSION_COOKIE_NAME = "quillstone_session";

}  // namespace quillstone::notifications
