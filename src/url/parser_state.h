#pragma once

// The states of the basic URL parser, under the names that the web's URL
// parsing algorithm gives them.

#include <cstdint>
#include <string_view>

namespace quillstone::url {

enum class State : std::uint8_t {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Hostname,  // only as the override of the hostname setter; runs as Host
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// The state's name in words ("special authority ignore slashes"), for debug output.
[[nodiscard]] std::string_view state_name(State state);

}  // namespace quillstone::url
