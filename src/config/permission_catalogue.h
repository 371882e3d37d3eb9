#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillstone::config {

// A named permission of one service: "allow-<command>" or "deny-<command>"
// for a single command, or a named set such as "default".
struct Permission {
  std::string name;
  std::vector<std::string> commands;  // bare command names, e.g. "notify"
};

// The permissions one service declares.
struct ServicePermissions {
  std::string service;  // "notification", "opener", "windows", ...
  std::vector<Permission> permissions;
};

// Every permission of the shell's core services and of the installed
// plug-ins. It is carried with the configuration so the grant can be
// resolved by name; nothing else is granted from it.
using PermissionCatalogue = std::vector<ServicePermissions>;

// The identifier through which a page names a command: "plugin:<service>|<command>".
[[nodiscard]] std::string command_identifier(std::string_view service, std::string_view command);

[[nodiscard]] PermissionCatalogue build_permission_catalogue();

// The permission `name` of `service`, or nullptr when the catalogue has none.
[[nodiscard]] const Permission* find_permission(const PermissionCatalogue& catalogue,
                                                std::string_view service, std::string_view name);

}  // namespace quillstone::config
