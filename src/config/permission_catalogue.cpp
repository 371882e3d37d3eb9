/*
 * Expands a compiled-in table of services and commands into named permissions, so that a grant can
 * be resolved by service and permission name. The builder turns each table row into a "default"
 * set followed by an allow and a deny entry per command, and the finder then searches that result
 * without changing it. Nothing is granted here: the grant code picks one permission out of the
 * catalogue and passes its commands through the identifier function, which gives the form compared
 * when a page calls.
 */
#include "config/permission_catalogue.h"

#include <initializer_list>

namespace quillstone::config {

namespace {

// One table row. Its views point at string literals, which live as long as the program, so a row
// owns no text.
struct ServiceCommands {
  std::string_view service;
  // Each name here gets its own allow and deny entry. A name listed only in the defaults would
  // join the set without having either.
  std::initializer_list<std::string_view> commands;
  // The commands of the service's "default" set.
  std::initializer_list<std::string_view> defaults;
};

// The commands each service exposes to pages. Core services first, then the
// plug-ins installed by the shell.
const std::initializer_list<ServiceCommands> SERVICE_COMMANDS = {
    {"application",
     {"version", "name", "identifier", "show", "hide", "set_theme", "default_window_icon"},
     {"version", "name", "identifier"}},
    {"events", {"listen", "unlisten", "emit", "emit_to"}, {"listen", "unlisten", "emit", "emit_to"}},
    {"images", {"new", "from_bytes", "from_path", "rgba", "size"}, {"new", "from_bytes", "rgba", "size"}},
    {"menus",
     {"new", "append", "prepend", "insert", "remove", "items", "get", "popup", "set_as_app_menu",
      "set_as_window_menu", "set_text", "set_enabled", "set_checked"},
     {"new", "items", "get"}},
    {"paths",
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"},
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}},
    {"resources", {"close"}, {"close"}},
    {"tray",
     {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible"},
     {"get_by_id"}},
    {"webviews",
     {"create_webview", "create_webview_window", "get_all_webviews", "webview_position", "webview_size",
      "set_webview_size", "set_webview_position", "set_webview_focus", "set_webview_zoom", "reparent",
      "print", "webview_close", "clear_all_browsing_data"},
     {"get_all_webviews", "webview_position", "webview_size"}},
    {"windows",
     {"create",         "get_all_windows",
      "title",          "set_title",
      "position",       "inner_size",
      "outer_size",     "is_maximized",
      "is_minimized",   "is_visible",
      "is_focused",     "show",
      "hide",           "close",
      "destroy",        "minimize",
      "maximize",       "unmaximize",
      "set_focus",      "set_size",
      "set_min_size",   "set_position",
      "set_fullscreen", "start_dragging",
      "set_icon",       "theme"},
     {"get_all_windows", "title", "position", "inner_size", "outer_size", "is_maximized", "is_minimized",
      "is_visible", "is_focused", "theme"}},
    {"deep-link", {"get_current", "is_registered", "register", "unregister"}, {"get_current"}},
    {"notification",
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
      "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
      "register_listener", "remove_active", "remove_listener", "request_permission", "show"},
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
      "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
      "register_listener", "remove_active", "remove_listener", "request_permission", "show"}},
    {"opener", {"open_url", "open_path", "reveal_item_in_dir"}, {"open_url", "reveal_item_in_dir"}},
};

// Copies the names, in order, because a Permission stores owned strings.
std::vector<std::string> to_strings(std::initializer_list<std::string_view> names) {
  return {names.begin(), names.end()};
}

}  // namespace

// The parts are joined as given, without checks or escaping, so the command must keep its
// underscores: "windows" and "set_title" give "plugin:windows|set_title".
std::string command_identifier(std::string_view service, std::string_view command) {
  std::string identifier = "plugin:";
  identifier.append(service);
  identifier += '|';
  identifier.append(command);
  return identifier;
}

// Builds a new catalogue on each call, in table order. A service with n commands gets 2n + 1
// permissions: "opener" has three commands and so seven entries.
PermissionCatalogue build_permission_catalogue() {
  PermissionCatalogue catalogue;
  for (const auto& entry : SERVICE_COMMANDS) {
    ServicePermissions service{std::string(entry.service), {}};
    service.permissions.push_back(Permission{"default", to_strings(entry.defaults)});
    for (std::string_view command : entry.commands) {
      std::string name(command);
      // Permission names use dashes where commands use underscores: "open_url" leads to
      // "allow-open-url" and "deny-open-url".
      for (char& c : name) {
        if (c == '_') {
          c = '-';
        }
      }
      // The list keeps the original spelling, because command identifiers are made from it; the
      // dashed form serves only for lookup by name.
      service.permissions.push_back(Permission{"allow-" + name, {std::string(command)}});
      // A deny entry lists the same command as its allow entry. Only the name tells them apart, so
      // a caller must go by the name it asked for.
      service.permissions.push_back(Permission{"deny-" + name, {std::string(command)}});
    }
    catalogue.push_back(std::move(service));
  }
  return catalogue;
}

// The result points into the caller's catalogue and is valid only while that catalogue exists
// unmodified. Names are compared exactly, including case.
const Permission* find_permission(const PermissionCatalogue& catalogue, std::string_view service,
                                  std::string_view name) {
  for (const auto& entry : catalogue) {
    if (entry.service != service) {
      continue;
    }
    for (const auto& permission : entry.permissions) {
      if (permission.name == name) {
        return &permission;
      }
    }
  }
  return nullptr;
}

}  // namespace quillstone::config
