#pragma once

namespace quillstone::tab {

// Where the error of a failed load comes from: the web engine's own error
// domains, or the network library's.
enum class ErrorSource {
  EngineNetwork,  // the engine's network errors (cancelled, transport, ...)
  EnginePolicy,   // the engine's policy errors (a refused navigation, a download, ...)
  EnginePlugin,
  EngineDownload,
  Io,        // GIO's I/O errors (refused, reset, timed out, unreachable, ...)
  Resolver,  // a host name that did not resolve
  Tls,       // a certificate or handshake problem
  Other,
};

// The error codes of those sources that the classification looks at; the
// glue checks at compile time that they match the libraries' values.
namespace error_code {
inline constexpr int ENGINE_NETWORK_CANCELLED = 302;
inline constexpr int ENGINE_NETWORK_FAILED = 399;
inline constexpr int ENGINE_NETWORK_TRANSPORT = 300;
inline constexpr int IO_CANCELLED = 19;
inline constexpr int IO_TIMED_OUT = 24;
inline constexpr int IO_HOST_UNREACHABLE = 37;
inline constexpr int IO_NETWORK_UNREACHABLE = 38;
}  // namespace error_code

// What went wrong with the page of a window, as its user is told.
enum class LoadFailure {
  None,            // not a failure: a cancelled load, a refused navigation, a download
  Offline,         // this computer has no network
  Unreachable,     // the network is there but the server did not answer
  Insecure,        // the connection could not be trusted
  ContentStopped,  // the web process stopped twice in a short time
};

// Classifies the failure of a top-frame load. `network_available` is what the
// system's network monitor says; it only tells "offline" apart from
// "unreachable" for the errors that a missing network causes.
[[nodiscard]] LoadFailure classify_load_failure(ErrorSource source, int code, bool network_available);

}  // namespace quillstone::tab
