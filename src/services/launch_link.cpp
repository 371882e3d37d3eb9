// Intake of a deep link from the command line.
#include "services/launch_link.h"

#include <nlohmann/json.hpp>

namespace quillstone::services {

std::optional<url::Url> read_launch_link(std::span<const std::string> args,
                                         std::span<const std::string> schemes) {
  // The desktop passes the link as the only argument; anything else is not ours.
  if (args.size() != 2) {
    return std::nullopt;
  }
  std::optional<url::Url> link = url::Url::parse(args[1]);
  if (!link) {
    return std::nullopt;
  }
  for (const std::string& scheme : schemes) {
    if (link->scheme_view() == scheme) {
      return link;
    }
  }
  return std::nullopt;
}

std::string deep_link_payload(std::span<const url::Url> links) {
  nlohmann::json array = nlohmann::json::array();
  for (const url::Url& link : links) {
    array.push_back(std::string(link.href_view()));
  }
  // Invalid UTF-8 cannot occur in a serialised URL; replace rather than throw all the same.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quillstone::services
