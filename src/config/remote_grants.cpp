/*
 * Decides whether a calling page may run a command, by looking for a grant whose command, window
 * label and page pattern all fit the call. build_remote_grants turns one catalogue permission into
 * a list of grants, one per command, which share a pattern parsed from the service origin.
 * is_command_allowed walks that list; its shorter overload builds the list on first use and keeps
 * it for the life of the process. Anything that fails to parse or resolve on the way ends in
 * refusal.
 */
#include "config/remote_grants.h"

#include <optional>

#include "config/service_origin.h"

namespace quillstone::config {

Result<PagePattern> PagePattern::parse(std::string_view text) {
  std::string_view base_text = text;
  bool prefix = false;
  if (!base_text.empty() && base_text.back() == '*') {
    base_text.remove_suffix(1);
    prefix = true;
  }
  // A wildcard anywhere else is not a form this shell uses.
  if (base_text.find('*') != std::string_view::npos) {
    return make_error("unsupported page pattern " + std::string(text));
  }
  auto base = url::Url::parse(base_text);
  if (!base || !base->is_special() || !base->has_host() || base->host_view().empty() ||
      base->has_opaque_path() || base->has_query() || base->has_fragment()) {
    return make_error("page pattern is not an origin with a path: " + std::string(text));
  }
  return PagePattern(std::string(text), *std::move(base), prefix);
}

bool PagePattern::matches(const url::Url& address) const {
  if (address.scheme_view() != base_.scheme_view() || address.host_kind() != base_.host_kind() ||
      address.host_view() != base_.host_view() || address.port_number() != base_.port_number() ||
      address.has_opaque_path()) {
    return false;
  }
  std::string_view path = address.path_view();
  std::string_view wanted = base_.path_view();
  return prefix_ ? path.starts_with(wanted) : path == wanted;
}

Result<std::vector<RemoteGrant>> build_remote_grants(const PermissionCatalogue& catalogue) {
  const Permission* permission = find_permission(catalogue, GRANTED_SERVICE, GRANTED_PERMISSION);
  if (!permission) {
    return make_error("the permission " + std::string(GRANTED_SERVICE) + ":" +
                      std::string(GRANTED_PERMISSION) + " is not in the catalogue");
  }
  auto pages = PagePattern::parse(std::string(SERVICE_ORIGIN) + "/*");
  if (!pages) {
    return pages.error();
  }

  std::vector<RemoteGrant> grants;
  for (const auto& command : permission->commands) {
    grants.push_back(RemoteGrant{command_identifier(GRANTED_SERVICE, command), std::string(GRANTED_WINDOW),
                                 pages.value()});
  }
  return grants;
}

bool is_command_allowed(const std::vector<RemoteGrant>& grants, std::string_view command,
                        std::string_view window_label, const CallingDocument& document) {
  // Parsed at most once, and only when some grant fits the command and window.
  std::optional<url::Url> frame;
  for (const auto& grant : grants) {
    if (grant.command != command || grant.window_label != window_label) {
      continue;
    }
    if (!frame) {
      frame = url::Url::parse(document.frame_url);
      // An opaque origin is nobody's: it never equals a tuple origin's text.
      if (!frame || document.origin == "null" || frame->origin() != document.origin) {
        // The mismatch lies in the document, not in this grant, so no later grant could help.
        return false;
      }
    }
    if (grant.pages.matches(*frame)) {
      return true;
    }
  }
  return false;
}

bool is_command_allowed(std::string_view command, std::string_view window_label,
                        const CallingDocument& document) {
  // If the grants cannot be built, the list stays empty for good and every call is refused.
  static const std::vector<RemoteGrant> COMPILED = [] {
    auto grants = build_remote_grants(build_permission_catalogue());
    return grants ? std::move(grants).value() : std::vector<RemoteGrant>{};
  }();
  return is_command_allowed(COMPILED, command, window_label, document);
}

}  // namespace quillstone::config
