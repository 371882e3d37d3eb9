/*
 * Turns a parser state into a readable phrase for debug output. One switch maps each enumerator of
 * State to a string literal, so the returned view stays valid for the whole run and nothing is
 * allocated. The switch has no default case, which lets a compiler with switch warnings report an
 * enumerator that was added without a name.
 */
#include "url/parser_state.h"

namespace quillstone::url {

std::string_view state_name(State state) {
  switch (state) {
    case State::SchemeStart:
      return "scheme start";
    case State::Scheme:
      return "scheme";
    case State::NoScheme:
      return "no scheme";
    case State::SpecialRelativeOrAuthority:
      return "special relative or authority";
    case State::PathOrAuthority:
      return "path or authority";
    case State::Relative:
      return "relative";
    case State::RelativeSlash:
      return "relative slash";
    case State::SpecialAuthoritySlashes:
      return "special authority slashes";
    case State::SpecialAuthorityIgnoreSlashes:
      return "special authority ignore slashes";
    case State::Authority:
      return "authority";
    case State::Host:
      return "host";
    case State::Hostname:
      return "hostname";
    case State::Port:
      return "port";
    case State::File:
      return "file";
    case State::FileSlash:
      return "file slash";
    case State::FileHost:
      return "file host";
    case State::PathStart:
      return "path start";
    case State::Path:
      return "path";
    case State::OpaquePath:
      return "opaque path";
    case State::Query:
      return "query";
    case State::Fragment:
      return "fragment";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

}  // namespace quillstone::url
