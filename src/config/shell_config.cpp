/*
 * Assembles the shell's configuration from constants compiled into the program. Two steps can
 * fail, parsing the version and resolving the remote grants, and either error is returned in place
 * of a partly filled record.
 */
#include "config/shell_config.h"

#include <array>
#include <cstdint>

#include "config/service_origin.h"
#include "config/version.h"

namespace quillstone::config {

namespace {

// 32 by 32 pixels of four bytes.
constexpr std::size_t WINDOW_ICON_BYTES = std::size_t{32} * 32 * 4;
// The fixed size makes surplus bytes a compile error, while a short list would be filled up with
// zeros.
constexpr std::array<std::uint8_t, WINDOW_ICON_BYTES> WINDOW_ICON_RGBA = {
#include "config/window_icon_rgba.inc"
};

// The origin of the page bridge; it ends the local pages' policy.
constexpr std::string_view IPC_ORIGIN = "http://ipc.localhost";

// The origin is inserted into the markup without escaping, so it must hold no HTML special
// characters.
std::string local_index_page() {
  return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>QuillStone</title>\n"
         "</head>\n<body>\n<p>QuillStone loads the live app from " +
         std::string(SERVICE_ORIGIN) + ".</p>\n</body>\n</html>\n";
}

}  // namespace

Result<ShellConfig> build_shell_config() {
  auto version = parse_semver(VERSION);
  if (!version) {
    return version.error();
  }

  ShellConfig config;
  config.identifier = "app.quillstone.desktop";
  config.product_name = "QuillStone";
  config.package_name = "quillstone-desktop";
  config.version = std::move(version).value();
  config.description = config.product_name + " desktop shell (quillshell 2, remote-load)";
  config.ipc_origin = std::string(IPC_ORIGIN);
  config.content_security_policy =
      "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; connect-src 'self' "
      "ipc: " +
      config.ipc_origin;
  config.permissions = build_permission_catalogue();
  // Needs the permissions stored just above, because the grant is looked up in them by name.
  auto grants = build_remote_grants(config.permissions);
  if (!grants) {
    return grants.error();
  }
  config.remote_grants = std::move(grants).value();
  config.deep_link_schemes = {"quillstone"};
  config.assets.push_back(LocalAsset{"/index.html", "text/html", local_index_page()});
  // The icon only refers to the pixels; the array has static storage, so copies of the
  // configuration stay valid.
  config.window_icon = Icon{32, 32, WINDOW_ICON_RGBA};
  return config;
}

}  // namespace quillstone::config
