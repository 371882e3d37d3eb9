#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/permission_catalogue.h"
#include "config/remote_grants.h"
#include "config/semver.h"
#include "runtime/result.h"

namespace quillstone::config {

// The one page of the local assets.
struct LocalAsset {
  std::string path;       // "/index.html"
  std::string mime_type;  // "text/html"
  std::string content;    // the page as served
};

// A square RGBA image carried in the program.
struct Icon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

// The embedded, read-only configuration of the shell.
struct ShellConfig {
  std::string identifier;    // reverse-domain identifier of the application
  std::string product_name;  // display name
  std::string package_name;  // name of the executable and package
  SemVer version;
  std::string description;
  std::string authors;
  std::optional<std::string> version_override;
  std::optional<std::string> main_program_override;

  bool script_api_in_pages = true;
  bool window_system_id_from_identifier = false;
  std::string content_security_policy;
  std::string ipc_origin;

  // The permissions the shell and its services declare, and the
  // commands granted from them to remote pages.
  PermissionCatalogue permissions;
  std::vector<RemoteGrant> remote_grants;

  std::vector<std::string> deep_link_schemes;
  std::vector<LocalAsset> assets;
  Icon window_icon;
};

// Builds the record from the values compiled into the program.
[[nodiscard]] Result<ShellConfig> build_shell_config();

}  // namespace quillstone::config
