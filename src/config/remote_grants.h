#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/permission_catalogue.h"
#include "config/service.h"
#include "runtime/result.h"
#include "url/url.h"

namespace quillstone::config {

// Which page addresses a grant covers: an origin followed by a path that is
// either exact or a prefix ending in "*" ("https://host:port/*"). The user
// name, password, query and fragment of an address are not looked at.
class PagePattern {
 public:
  // Fails on text that is not an origin with a path, optionally ending in "*".
  [[nodiscard]] static Result<PagePattern> parse(std::string_view text);

  [[nodiscard]] bool matches(const url::Url& address) const;
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  PagePattern(std::string text, url::Url base, bool prefix)
      : text_(std::move(text)), base_(std::move(base)), prefix_(prefix) {}

  std::string text_;
  url::Url base_;  // the pattern without its "*"
  bool prefix_ = false;
};

// One command granted to the pages of some windows at some addresses.
struct RemoteGrant {
  std::string command;       // "plugin:notification|notify"
  std::string window_label;  // the label of the only window it applies to
  PagePattern pages;
};

// The service, permission and window of the one compiled-in grant.
inline constexpr std::string_view GRANTED_SERVICE = "notification";
inline constexpr std::string_view GRANTED_PERMISSION = "allow-notify";
inline constexpr std::string_view GRANTED_WINDOW = MAIN_WINDOW_LABEL;

// Resolves the compiled-in grant through the catalogue: the granted
// permission's commands for the main window, on the pages of SERVICE_ORIGIN.
[[nodiscard]] Result<std::vector<RemoteGrant>> build_remote_grants(const PermissionCatalogue& catalogue);

// The document that makes a call: its frame's address and the document's own
// origin serialised ("null" when opaque). They differ where a document does
// not take its origin from its address: a sandboxed frame has an opaque
// origin at a service address.
struct CallingDocument {
  std::string_view frame_url;
  std::string_view origin;
};

// Whether `document` in the window `window_label` may call `command`. A
// document whose origin is opaque or not that of its address matches no
// grant. Every part must come from the caller's own knowledge of the calling
// frame, never from what the page says about itself.
[[nodiscard]] bool is_command_allowed(const std::vector<RemoteGrant>& grants, std::string_view command,
                                      std::string_view window_label, const CallingDocument& document);

// The same check against the compiled-in grant.
[[nodiscard]] bool is_command_allowed(std::string_view command, std::string_view window_label,
                                      const CallingDocument& document);

}  // namespace quillstone::config
