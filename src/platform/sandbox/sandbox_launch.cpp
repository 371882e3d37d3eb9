#include "platform/sandbox/sandbox_launch.h"

#include <initializer_list>

namespace quillstone::platform {

namespace {

void append(std::vector<std::string>& command, std::initializer_list<std::string_view> arguments) {
  for (std::string_view argument : arguments) {
    command.emplace_back(argument);
  }
}

}  // namespace

std::vector<std::string> sandbox_probe_command(const SandboxLaunch& launch) {
  std::vector<std::string> command{launch.bwrap};
  // The namespaces of the web process (and a user namespace wherever bwrap
  // needs one to make them), and its fresh /proc, /dev and /tmp.
  append(command, {"--die-with-parent", "--unshare-pid", "--unshare-net", "--unshare-uts", "--unshare-ipc",
                   "--ro-bind", "/etc", "/etc", "--dev", "/dev", "--proc", "/proc", "--tmpfs", "/tmp"});
  for (std::string_view folder : {"/sys/block", "/sys/bus", "/sys/class", "/sys/dev", "/sys/devices"}) {
    append(command, {"--ro-bind", folder, folder});
  }
  for (std::string_view folder : {"/usr/share", "/lib", "/usr/lib", "/lib64", "/usr/lib64"}) {
    append(command, {"--ro-bind-try", folder, folder});
  }
  if (!launch.runtime_folder.empty()) {
    append(command, {"--dir", launch.runtime_folder, "--setenv", "XDG_RUNTIME_DIR", launch.runtime_folder});
  }
  // The user's folders the web process sees. A missing one is passed over,
  // but not one whose path leads through a file (a cache home that is a
  // file): bwrap refuses that, and so the engine's launch would fail.
  for (const std::string& folder : {launch.cache_folder, launch.cache_folder + "/fontconfig"}) {
    append(command, {"--bind-try", folder, folder});
  }
  for (const std::string& folder :
       {launch.config_folder + "/fontconfig", launch.config_folder + "/.fonts.conf.d",
        launch.config_folder + "/gtk-3.0", launch.config_folder + "/pulse", launch.data_folder + "/fonts",
        launch.data_folder + "/themes", launch.home + "/.fonts", launch.home + "/.fontconfig",
        launch.home + "/.themes", launch.home + "/.icons"}) {
    append(command, {"--ro-bind-try", folder, folder});
  }
  // The proxy's own file, the folder of its socket and that of the bus.
  append(command, {"--ro-bind", launch.dbus_proxy, launch.dbus_proxy, "--bind", launch.proxy_folder,
                   launch.proxy_folder});
  if (auto bus = bus_socket_folder(launch.bus_address)) {
    append(command, {"--bind", *bus, *bus});
  }
  append(command, {"--seccomp", std::to_string(launch.seccomp_fd), "--", launch.dbus_proxy,
                   "--fd=" + std::to_string(launch.ready_fd), launch.bus_address,
                   launch.proxy_folder + "/bus", "--filter"});
  return command;
}

std::optional<std::string> bus_socket_folder(std::string_view address) {
  // An address may list several; the first is the one a client tries first.
  address = address.substr(0, address.find(';'));
  constexpr std::string_view UNIX = "unix:";
  if (address.substr(0, UNIX.size()) != UNIX) {
    return std::nullopt;
  }
  std::string_view keys = address.substr(UNIX.size());
  while (!keys.empty()) {
    std::string_view pair = keys.substr(0, keys.find(','));
    keys.remove_prefix(pair.size() < keys.size() ? pair.size() + 1 : keys.size());
    constexpr std::string_view PATH = "path=";
    if (pair.substr(0, PATH.size()) != PATH) {
      continue;
    }
    std::string_view path = pair.substr(PATH.size());
    auto slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || path.find('%') != std::string_view::npos ||
        slash == std::string_view::npos) {
      return std::nullopt;
    }
    return std::string(slash == 0 ? std::string_view("/") : path.substr(0, slash));
  }
  return std::nullopt;
}

}  // namespace quillstone::platform
