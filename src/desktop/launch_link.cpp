// Intake of a deep link from the command line.
#include "desktop/launch_link.h"

namespace quillstone::desktop {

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

}  // namespace quillstone::desktop
