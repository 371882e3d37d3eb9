#pragma once

// The parts of a URL while it is parsed or changed, before they are laid out
// as one href with offsets.

#include <cstdint>
#include <string>

#include "url/host.h"

namespace quillstone::url {

// Kept per thread by the parse and the setters so that their buffers are
// reused: a parse allocates only the final href.
struct UrlRecord {
  std::string scheme;
  bool special = false;
  std::string username;
  std::string password;
  HostKind host_kind = HostKind::None;
  std::string host;
  std::int32_t port = -1;
  // A list path is kept serialised: "/seg1/seg2", "" for no segments.
  std::string path;
  bool opaque_path = false;
  bool has_query = false;
  std::string query;
  bool has_fragment = false;
  std::string fragment;

  void clear() {
    scheme.clear();
    special = false;
    username.clear();
    password.clear();
    host_kind = HostKind::None;
    host.clear();
    port = -1;
    path.clear();
    opaque_path = false;
    has_query = false;
    query.clear();
    has_fragment = false;
    fragment.clear();
  }
};

}  // namespace quillstone::url
