#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bubblewrap command line of the sandbox probe. The engine makes two
// sandboxes before its first page: one for the D-Bus proxy that serves the
// web process, then the web process's own. The probe makes one with every
// step of both that a host can refuse (the namespaces, the network one
// included, a fresh /proc, /dev and /tmp, the system folders, a seccomp
// filter, the user's folders that it shows a web process) and starts the
// engine's proxy in it, so that a host where the
// probe passes is one where the engine's launch works too, for the cost of a
// single sandbox.
namespace quillstone::platform {

struct SandboxLaunch {
  std::string bwrap;           // bubblewrap, by the absolute path the engine uses
  std::string dbus_proxy;      // the D-Bus proxy, by the absolute path the engine uses
  std::string bus_address;     // the session bus the proxy is pointed at
  std::string proxy_folder;    // a private host folder where the proxy puts its socket
  std::string runtime_folder;  // the user's runtime folder, made inside the sandbox
  int seccomp_fd = -1;         // the filter program, as the sandboxed process's fd
  int ready_fd = -1;           // where the proxy writes once it listens, closed to stop it
  // The user's folders, whose font, theme and sound settings the engine shows
  // its web process.
  std::string home;
  std::string config_folder;
  std::string data_folder;
  std::string cache_folder;
};

// bwrap and its arguments.
[[nodiscard]] std::vector<std::string> sandbox_probe_command(const SandboxLaunch& launch);

// The folder of a bus address's socket file ("unix:path=/run/user/1000/bus,guid=..."
// gives "/run/user/1000"), which the proxy's sandbox must show; none for an
// address without a socket file (abstract, tcp) or one with escapes.
[[nodiscard]] std::optional<std::string> bus_socket_folder(std::string_view address);

}  // namespace quillstone::platform
