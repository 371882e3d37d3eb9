// The basic URL parser: a state machine over the input bytes that fills a
// component record, which is then laid out as one href string with offsets.
//
// Bytes at or above 0x80 are parts of UTF-8 sequences; every state either
// percent-encodes them (all encode sets contain them) or hands them on to the
// host parser, so working on bytes gives the same result as on code points.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "url/host_parser.h"
#include "url/percent_encoding.h"
#include "url/url.h"

namespace quillstone::url {

// The parts of a URL while it is parsed or changed. Kept per thread so that
// their buffers are reused: a parse allocates only the final href.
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

namespace {

constexpr int NOT_SPECIAL = -2;
constexpr int NO_DEFAULT_PORT = -1;
// Largest input accepted; keeps every offset of the href within 32 bits.
constexpr std::size_t MAX_INPUT = std::size_t{1} << 28;

// The default port of a special scheme, NO_DEFAULT_PORT for file, NOT_SPECIAL otherwise.
int default_port(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      return scheme == "ws" ? 80 : NOT_SPECIAL;
    case 3:
      return scheme == "wss" ? 443 : scheme == "ftp" ? 21 : NOT_SPECIAL;
    case 4:
      return scheme == "http" ? 80 : scheme == "file" ? NO_DEFAULT_PORT : NOT_SPECIAL;
    case 5:
      return scheme == "https" ? 443 : NOT_SPECIAL;
    default:
      return NOT_SPECIAL;
  }
}

void set_scheme(UrlRecord& url, std::string_view scheme) {
  url.scheme.assign(scheme);
  url.special = default_port(scheme) != NOT_SPECIAL;
}

constexpr bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
constexpr char to_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
         (s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#');
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(static_cast<unsigned char>(a[i])) != b[i]) {
      return false;
    }
  }
  return true;
}

bool is_single_dot_segment(std::string_view s) { return s == "." || equals_ignoring_case(s, "%2e"); }

bool is_double_dot_segment(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

void shorten_path(UrlRecord& url) {
  if (url.path.empty()) {
    return;
  }
  // A file URL keeps its drive letter: "file:///C:/.." stays on C:.
  if (url.scheme == "file" && url.path.find('/', 1) == std::string::npos &&
      is_normalized_windows_drive_letter(std::string_view(url.path).substr(1))) {
    return;
  }
  url.path.resize(url.path.rfind('/'));
}

void copy_base_authority(UrlRecord& url, const Url& base) {
  url.username.assign(base.username_view());
  url.password.assign(base.password_view());
  url.host_kind = base.host_kind();
  url.host.assign(base.host_view());
  std::optional<std::uint16_t> port = base.port_number();
  url.port = port ? *port : -1;
}

void copy_base_path(UrlRecord& url, const Url& base) {
  url.path.assign(base.path_view());
  url.opaque_path = base.has_opaque_path();
}

void copy_base_query(UrlRecord& url, const Url& base) {
  url.has_query = base.has_query();
  url.query.assign(base.query_view());
}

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

constexpr int END = -1;  // the end of the input

// The end of the run of bytes from `from` that `plain` accepts: such runs are
// copied in one step instead of byte by byte.
template <class Plain>
std::ptrdiff_t run_end(std::string_view input, std::ptrdiff_t from, Plain plain) {
  auto end = static_cast<std::ptrdiff_t>(input.size());
  while (from < end && plain(static_cast<unsigned char>(input[static_cast<std::size_t>(from)]))) {
    ++from;
  }
  return from;
}

// Runs the state machine over `input` (already trimmed and without tabs and
// newlines). With `state_override` it changes one component of `url` in place
// as the setters do. Returns false on failure.
bool run_parser(std::string_view input, const Url* base, UrlRecord& url, std::optional<State> state_override,
                std::string& buffer, std::string& parsed_host) {
  const bool has_override = state_override.has_value();
  State state = state_override.value_or(State::SchemeStart);
  if (state == State::Hostname) {
    state = State::Host;
  }
  const auto n = static_cast<std::ptrdiff_t>(input.size());
  buffer.clear();
  bool password_token_seen = false;
  bool segment_open = false;
  std::size_t segment_start = 0;

  for (std::ptrdiff_t p = 0;; ++p) {
    const int c = p < n ? static_cast<unsigned char>(input[static_cast<std::size_t>(p)]) : END;
    auto remaining_starts_with = [&](char ch) {
      return p + 1 < n && input[static_cast<std::size_t>(p + 1)] == ch;
    };
    auto remaining = [&]() {
      return p + 1 < n ? input.substr(static_cast<std::size_t>(p + 1)) : std::string_view();
    };
    auto rest_from_here = [&]() {
      return p < n ? input.substr(static_cast<std::size_t>(p)) : std::string_view();
    };

    switch (state) {
      case State::SchemeStart:
        if (is_ascii_alpha(c)) {
          buffer.push_back(to_lower(c));
          state = State::Scheme;
        } else if (!has_override) {
          state = State::NoScheme;
          --p;
        } else {
          return false;
        }
        break;

      case State::Scheme:
        if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
          std::ptrdiff_t end = run_end(input, p, [](unsigned char b) {
            return is_ascii_alpha(b) || is_ascii_digit(b) || b == '+' || b == '-' || b == '.';
          });
          const std::size_t from = buffer.size();
          buffer.append(input.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p)));
          for (std::size_t i = from; i < buffer.size(); ++i) {
            buffer[i] = to_lower(static_cast<unsigned char>(buffer[i]));
          }
          p = end - 1;
        } else if (c == ':') {
          if (has_override) {
            // The protocol setter cannot move a URL between special and
            // non-special schemes, nor make a file URL of one with credentials or a port.
            const bool buffer_special = default_port(buffer) != NOT_SPECIAL;
            if (url.special != buffer_special ||
                ((!url.username.empty() || !url.password.empty() || url.port >= 0) && buffer == "file") ||
                (url.scheme == "file" && url.host_kind == HostKind::Empty)) {
              return true;
            }
          }
          set_scheme(url, buffer);
          buffer.clear();
          if (has_override) {
            if (url.port == default_port(url.scheme)) {
              url.port = -1;
            }
            return true;
          }
          if (url.scheme == "file") {
            state = State::File;
          } else if (url.special && base != nullptr && base->scheme_view() == url.scheme) {
            state = State::SpecialRelativeOrAuthority;
          } else if (url.special) {
            state = State::SpecialAuthoritySlashes;
          } else if (remaining_starts_with('/')) {
            state = State::PathOrAuthority;
            ++p;
          } else {
            url.opaque_path = true;
            state = State::OpaquePath;
          }
        } else if (!has_override) {
          buffer.clear();
          state = State::NoScheme;
          p = -1;  // start over from the first byte
        } else {
          return false;
        }
        break;

      case State::NoScheme:
        if (base == nullptr || (base->has_opaque_path() && c != '#')) {
          return false;
        }
        if (base->has_opaque_path()) {
          set_scheme(url, base->scheme_view());
          copy_base_path(url, *base);
          copy_base_query(url, *base);
          url.has_fragment = true;
          state = State::Fragment;
        } else if (base->scheme_view() != "file") {
          state = State::Relative;
          --p;
        } else {
          state = State::File;
          --p;
        }
        break;

      case State::SpecialRelativeOrAuthority:
        if (c == '/' && remaining_starts_with('/')) {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::Relative;
          --p;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::Relative:
        set_scheme(url, base->scheme_view());
        if (c == '/' || (url.special && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          copy_base_authority(url, *base);
          copy_base_path(url, *base);
          copy_base_query(url, *base);
          if (c == '?') {
            url.has_query = true;
            url.query.clear();
            state = State::Query;
          } else if (c == '#') {
            url.has_fragment = true;
            state = State::Fragment;
          } else if (c != END) {
            url.has_query = false;
            url.query.clear();
            shorten_path(url);
            state = State::Path;
            --p;
          }
        }
        break;

      case State::RelativeSlash:
        if (url.special && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
        } else {
          copy_base_authority(url, *base);
          state = State::Path;
          --p;
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining_starts_with('/')) {
          ++p;
        } else {
          --p;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;

      case State::Authority: {
        // The authority runs to the first '/', '?', '#' (or '\\' when special);
        // everything before its last '@' is credentials, in which the first ':'
        // starts the password and earlier '@'s are kept as "%40".
        const bool special = url.special;
        std::ptrdiff_t end = run_end(input, p, [special](unsigned char b) {
          return b != '/' && b != '?' && b != '#' && !(special && b == '\\');
        });
        std::string_view authority =
            input.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p));
        std::size_t last_at = authority.rfind('@');
        if (last_at != std::string_view::npos) {
          for (char b : authority.substr(0, last_at)) {
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_encoded(password_token_seen ? url.password : url.username, static_cast<unsigned char>(b),
                           EncodeSet::Userinfo);
          }
          if (last_at + 1 == authority.size()) {
            return false;  // credentials without a host
          }
          p += static_cast<std::ptrdiff_t>(last_at);  // the host starts after the '@'
        } else {
          --p;
        }
        state = State::Host;
        break;
      }

      case State::Hostname:  // never the current state: mapped to Host above
      case State::Host: {
        if (has_override && url.scheme == "file") {
          --p;
          state = State::FileHost;
          break;
        }
        bool inside_brackets = false;
        const bool special = url.special;
        std::ptrdiff_t end = run_end(input, p, [&inside_brackets, special](unsigned char b) {
          if (b == '[') {
            inside_brackets = true;
          } else if (b == ']') {
            inside_brackets = false;
          }
          return !(b == ':' && !inside_brackets) && b != '/' && b != '?' && b != '#' &&
                 !(special && b == '\\');
        });
        std::string_view host = input.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p));
        const bool port_follows = end < n && input[static_cast<std::size_t>(end)] == ':';
        if (host.empty() && (port_follows || special)) {
          return false;
        }
        if (port_follows && state_override == State::Hostname) {
          return false;
        }
        if (has_override && !port_follows && host.empty() &&
            (!url.username.empty() || !url.password.empty() || url.port >= 0)) {
          return false;
        }
        parsed_host.clear();
        std::optional<HostKind> kind =
            parse_host(host, special ? HostSyntax::Special : HostSyntax::Opaque, parsed_host);
        if (!kind) {
          return false;
        }
        url.host.assign(parsed_host);
        url.host_kind = *kind;
        if (port_follows) {
          p = end;
          state = State::Port;
        } else if (has_override) {
          return true;
        } else {
          p = end - 1;
          state = State::PathStart;
        }
        break;
      }

      case State::Port:
        if (is_ascii_digit(c)) {
          buffer.push_back(static_cast<char>(c));
        } else if (c == END || c == '/' || c == '?' || c == '#' || (url.special && c == '\\') ||
                   has_override) {
          if (!buffer.empty()) {
            std::uint32_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              if (port > 65535) {
                return false;
              }
            }
            url.port =
                static_cast<int>(port) == default_port(url.scheme) ? -1 : static_cast<std::int32_t>(port);
            buffer.clear();
            if (has_override) {
              return true;
            }
          }
          if (has_override) {
            return false;
          }
          state = State::PathStart;
          --p;
        } else {
          return false;
        }
        break;

      case State::File:
        set_scheme(url, "file");
        url.host_kind = HostKind::Empty;
        url.host.clear();
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base != nullptr && base->scheme_view() == "file") {
          url.host_kind = base->host_kind();
          url.host.assign(base->host_view());
          copy_base_path(url, *base);
          copy_base_query(url, *base);
          if (c == '?') {
            url.has_query = true;
            url.query.clear();
            state = State::Query;
          } else if (c == '#') {
            url.has_fragment = true;
            state = State::Fragment;
          } else if (c != END) {
            url.has_query = false;
            url.query.clear();
            if (!starts_with_windows_drive_letter(rest_from_here())) {
              shorten_path(url);
            } else {
              url.path.clear();
            }
            state = State::Path;
            --p;
          }
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          if (base != nullptr && base->scheme_view() == "file") {
            url.host_kind = base->host_kind();
            url.host.assign(base->host_view());
            std::string_view base_path = base->path_view();
            if (!starts_with_windows_drive_letter(rest_from_here()) && !base->has_opaque_path() &&
                !base_path.empty()) {
              std::string_view first = base_path.substr(1, base_path.find('/', 1) - 1);
              if (is_normalized_windows_drive_letter(first)) {
                url.path.push_back('/');
                url.path.append(first);
              }
            }
          }
          state = State::Path;
          --p;
        }
        break;

      case State::FileHost:
        if (c == END || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (!has_override && is_windows_drive_letter(buffer)) {
            // The buffer is kept: it becomes the first path segment.
            state = State::Path;
          } else if (buffer.empty()) {
            url.host_kind = HostKind::Empty;
            url.host.clear();
            if (has_override) {
              return true;
            }
            state = State::PathStart;
          } else {
            parsed_host.clear();
            std::optional<HostKind> kind = parse_host(buffer, HostSyntax::Special, parsed_host);
            if (!kind) {
              return false;
            }
            url.host.assign(parsed_host);
            url.host_kind = *kind;
            if (url.host == "localhost") {
              url.host_kind = HostKind::Empty;
              url.host.clear();
            }
            if (has_override) {
              return true;
            }
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      case State::PathStart:
        if (url.special) {
          state = State::Path;
          if (c != '/' && c != '\\') {
            --p;
          }
        } else if (!has_override && c == '?') {
          url.has_query = true;
          url.query.clear();
          state = State::Query;
        } else if (!has_override && c == '#') {
          url.has_fragment = true;
          state = State::Fragment;
        } else if (c != END) {
          state = State::Path;
          if (c != '/') {
            --p;
          }
        } else if (has_override && url.host_kind == HostKind::None) {
          url.path.push_back('/');
        }
        break;

      case State::Path: {
        if (!segment_open) {
          segment_start = url.path.size();
          url.path.push_back('/');
          url.path.append(buffer);  // a drive letter handed over by the file host state
          buffer.clear();
          segment_open = true;
        }
        const bool separator = c == '/' || (url.special && c == '\\');
        if (c == END || separator || (!has_override && (c == '?' || c == '#'))) {
          std::string_view segment = std::string_view(url.path).substr(segment_start + 1);
          if (is_double_dot_segment(segment)) {
            url.path.resize(segment_start);
            shorten_path(url);
            if (!separator) {
              url.path.push_back('/');
            }
          } else if (is_single_dot_segment(segment)) {
            url.path.resize(segment_start);
            if (!separator) {
              url.path.push_back('/');
            }
          } else if (url.scheme == "file" && segment_start == 0 && is_windows_drive_letter(segment)) {
            url.path[segment_start + 2] = ':';
          }
          segment_open = false;
          if (c == '?') {
            url.has_query = true;
            url.query.clear();
            state = State::Query;
          } else if (c == '#') {
            url.has_fragment = true;
            state = State::Fragment;
          }
        } else if (in_encode_set(static_cast<unsigned char>(c), EncodeSet::Path)) {
          append_encoded(url.path, static_cast<unsigned char>(c), EncodeSet::Path);
        } else {
          const bool special = url.special;
          std::ptrdiff_t end = run_end(input, p, [special](unsigned char b) {
            return !in_encode_set(b, EncodeSet::Path) && b != '/' && !(special && b == '\\');
          });
          url.path.append(input.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p)));
          p = end - 1;
        }
        break;
      }

      case State::OpaquePath:
        if (c == '?') {
          url.has_query = true;
          url.query.clear();
          state = State::Query;
        } else if (c == '#') {
          url.has_fragment = true;
          state = State::Fragment;
        } else if (c == ' ') {
          // A space just before the query or fragment is escaped so that the
          // path never ends in a space that a later edit would strip.
          std::string_view rest = remaining();
          if (!rest.empty() && (rest[0] == '?' || rest[0] == '#')) {
            url.path.append("%20");
          } else {
            url.path.push_back(' ');
          }
        } else if (c != END) {
          std::ptrdiff_t end =
              run_end(input, p, [](unsigned char b) { return b != '?' && b != '#' && b != ' '; });
          append_encoded(url.path,
                         input.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p)),
                         EncodeSet::C0Control);
          p = end - 1;
        }
        break;

      case State::Query:
        if ((!has_override && c == '#') || c == END) {
          if (c == '#') {
            url.has_fragment = true;
            state = State::Fragment;
          }
        } else {
          const EncodeSet set = url.special ? EncodeSet::SpecialQuery : EncodeSet::Query;
          // '#' is in both query sets, so a run never swallows the fragment's start.
          std::ptrdiff_t end = run_end(input, p, [set](unsigned char b) { return !in_encode_set(b, set); });
          if (end == p) {
            append_encoded(url.query, static_cast<unsigned char>(c), set);
          } else {
            url.query.append(input.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p)));
            p = end - 1;
          }
        }
        break;

      case State::Fragment:
        if (c != END) {
          append_encoded(url.fragment, input.substr(static_cast<std::size_t>(p)), EncodeSet::Fragment);
          p = n;
        }
        break;
    }
    if (p >= n) {
      return true;
    }
  }
}

struct ParseScratch {
  UrlRecord record;
  std::string buffer;
  std::string parsed_host;
  std::string input;
};

ParseScratch& scratch() {
  thread_local ParseScratch instance;
  return instance;
}

constexpr bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Drops ASCII tabs and newlines, copying only when there are any.
std::string_view without_tabs_and_newlines(std::string_view input, std::string& storage) {
  if (input.empty()) {
    return input;  // memchr must not see the null data of an empty view
  }
  const void* data = input.data();
  if (std::memchr(data, '\t', input.size()) == nullptr && std::memchr(data, '\n', input.size()) == nullptr &&
      std::memchr(data, '\r', input.size()) == nullptr) {
    return input;  // the common case, found with three vectorised scans
  }
  std::size_t i = 0;
  while (!is_tab_or_newline(input[i])) {
    ++i;
  }
  storage.assign(input.substr(0, i));
  for (; i < input.size(); ++i) {
    if (!is_tab_or_newline(input[i])) {
      storage.push_back(input[i]);
    }
  }
  return storage;
}

std::string_view trim_c0_control_and_space(std::string_view input) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) {
    input.remove_prefix(1);
  }
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) {
    input.remove_suffix(1);
  }
  return input;
}

void append_decimal(std::string& out, std::uint32_t value) {
  std::array<char, 10> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) {
    out.push_back(digits[--count]);
  }
}

}  // namespace

struct UrlBuilder {
  // Lays the record out as one href with offsets; one allocation of the exact size.
  static void store(const UrlRecord& record, Url& url) {
    const bool has_credentials = !record.username.empty() || !record.password.empty();
    const bool has_host = record.host_kind != HostKind::None;
    const bool needs_path_guard = !has_host && !record.opaque_path && record.path.size() > 1 &&
                                  record.path[0] == '/' && record.path[1] == '/';
    std::size_t size = record.scheme.size() + 1 + record.path.size();
    if (has_host) {
      size += 2 + record.host.size();
      if (has_credentials) {
        size += record.username.size() + 1 + (record.password.empty() ? 0 : 1 + record.password.size());
      }
      if (record.port >= 0) {
        size += 6;
      }
    }
    size += needs_path_guard ? 2 : 0;
    size += record.has_query ? 1 + record.query.size() : 0;
    size += record.has_fragment ? 1 + record.fragment.size() : 0;

    std::string& href = url.href_;
    href.clear();
    href.reserve(size);
    href.append(record.scheme).push_back(':');
    url.scheme_end_ = static_cast<std::uint32_t>(record.scheme.size());
    auto here = [&href] { return static_cast<std::uint32_t>(href.size()); };
    if (has_host) {
      href.append("//");
      url.username_start_ = here();
      href.append(record.username);
      url.username_end_ = here();
      url.password_start_ = url.password_end_ = here();
      if (!record.password.empty()) {
        href.push_back(':');
        url.password_start_ = here();
        href.append(record.password);
        url.password_end_ = here();
      }
      if (has_credentials) {
        href.push_back('@');
      }
      url.host_start_ = here();
      href.append(record.host);
      url.host_end_ = here();
      if (record.port >= 0) {
        href.push_back(':');
        append_decimal(href, static_cast<std::uint32_t>(record.port));
      }
    } else {
      url.username_start_ = url.username_end_ = url.password_start_ = url.password_end_ = url.host_start_ =
          url.host_end_ = here();
    }
    if (needs_path_guard) {
      href.append("/.");
    }
    url.path_start_ = here();
    href.append(record.path);
    url.query_start_ = Url::NONE;
    if (record.has_query) {
      href.push_back('?');
      url.query_start_ = here();
      href.append(record.query);
    }
    url.fragment_start_ = Url::NONE;
    if (record.has_fragment) {
      href.push_back('#');
      url.fragment_start_ = here();
      href.append(record.fragment);
    }
    url.port_ = record.port;
    url.host_kind_ = record.host_kind;
    url.special_ = record.special;
    url.opaque_path_ = record.opaque_path;
  }

  static void load(const Url& url, UrlRecord& record) {
    record.clear();
    set_scheme(record, url.scheme_view());
    record.username.assign(url.username_view());
    record.password.assign(url.password_view());
    record.host_kind = url.host_kind_;
    record.host.assign(url.host_view());
    record.port = url.port_;
    record.path.assign(url.path_view());
    record.opaque_path = url.opaque_path_;
    record.has_query = url.has_query();
    record.query.assign(url.query_view());
    record.has_fragment = url.has_fragment();
    record.fragment.assign(url.fragment_view());
  }

  static std::optional<Url> parse(std::string_view input, const Url* base) {
    if (input.size() > MAX_INPUT) {
      return std::nullopt;
    }
    ParseScratch& s = scratch();
    std::string_view cleaned = without_tabs_and_newlines(trim_c0_control_and_space(input), s.input);
    s.record.clear();
    if (!run_parser(cleaned, base, s.record, std::nullopt, s.buffer, s.parsed_host)) {
      return std::nullopt;
    }
    Url url;
    store(s.record, url);
    return url;
  }

  // Runs the parser from `state` over `value` on a copy of `url`'s parts;
  // `prepare` adjusts the parts first. As with the URL API, what the parser
  // changed before a failure stays changed (a host set before a bad port).
  template <class Prepare>
  static void edit(Url& url, std::string_view value, State state, Prepare prepare) {
    if (value.size() > MAX_INPUT) {
      return;
    }
    ParseScratch& s = scratch();
    load(url, s.record);
    prepare(s.record);
    std::string_view cleaned = without_tabs_and_newlines(value, s.input);
    (void)run_parser(cleaned, nullptr, s.record, state, s.buffer, s.parsed_host);
    store(s.record, url);
  }

  static void edit(Url& url, std::string_view value, State state) {
    edit(url, value, state, [](UrlRecord&) {});
  }

  // URLs without a host, with an empty host, and file URLs take no
  // credentials and no port.
  static bool cannot_have_credentials_or_port(const Url& url) {
    return url.host_kind_ == HostKind::None || url.host_kind_ == HostKind::Empty ||
           url.scheme_view() == "file";
  }

  static bool set_href(Url& url, std::string_view value) {
    std::optional<Url> parsed = parse(value, nullptr);
    if (!parsed) {
      return false;
    }
    url = std::move(*parsed);
    return true;
  }

  static void set_protocol(Url& url, std::string_view value) {
    // The value is parsed as if followed by ':'; anything after a ':' in it is ignored.
    std::string input(value);
    input.push_back(':');
    edit(url, input, State::SchemeStart);
  }

  static void set_credential(Url& url, std::string_view value, bool password) {
    if (cannot_have_credentials_or_port(url)) {
      return;
    }
    ParseScratch& s = scratch();
    load(url, s.record);
    std::string& target = password ? s.record.password : s.record.username;
    target.clear();
    append_encoded(target, value, EncodeSet::Userinfo);
    store(s.record, url);
  }

  static void set_host(Url& url, std::string_view value, State state) {
    if (url.opaque_path_) {
      return;
    }
    edit(url, value, state);
  }

  static void set_port(Url& url, std::string_view value) {
    if (cannot_have_credentials_or_port(url)) {
      return;
    }
    if (value.empty()) {
      ParseScratch& s = scratch();
      load(url, s.record);
      s.record.port = -1;
      store(s.record, url);
      return;
    }
    edit(url, value, State::Port);
  }

  // Drops trailing spaces of an opaque path once nothing follows it.
  static void strip_trailing_spaces_from_opaque_path(UrlRecord& record) {
    if (!record.opaque_path || record.has_fragment || record.has_query) {
      return;
    }
    while (!record.path.empty() && record.path.back() == ' ') {
      record.path.pop_back();
    }
  }

  static void remove_query(Url& url) {
    ParseScratch& s = scratch();
    load(url, s.record);
    s.record.has_query = false;
    s.record.query.clear();
    strip_trailing_spaces_from_opaque_path(s.record);
    store(s.record, url);
  }

  static void remove_fragment(Url& url) {
    ParseScratch& s = scratch();
    load(url, s.record);
    s.record.has_fragment = false;
    s.record.fragment.clear();
    strip_trailing_spaces_from_opaque_path(s.record);
    store(s.record, url);
  }

  static void set_query(Url& url, std::string_view value) {
    edit(url, value, State::Query, [](UrlRecord& record) {
      record.has_query = true;
      record.query.clear();
    });
  }

  static void set_fragment(Url& url, std::string_view value) {
    edit(url, value, State::Fragment, [](UrlRecord& record) {
      record.has_fragment = true;
      record.fragment.clear();
    });
  }

  static void set_pathname(Url& url, std::string_view value) {
    if (url.opaque_path_) {
      return;
    }
    edit(url, value, State::PathStart, [](UrlRecord& record) { record.path.clear(); });
  }
};

std::optional<Url> Url::parse(std::string_view input, const Url* base) {
  return UrlBuilder::parse(input, base);
}

std::optional<Url> Url::parse(std::string_view input, std::string_view base) {
  std::optional<Url> parsed_base = UrlBuilder::parse(base, nullptr);
  if (!parsed_base) {
    return std::nullopt;
  }
  return UrlBuilder::parse(input, &*parsed_base);
}

void Url::set_pathname(std::string_view value) { UrlBuilder::set_pathname(*this, value); }

bool Url::set_href(std::string_view value) { return UrlBuilder::set_href(*this, value); }

void Url::set_protocol(std::string_view value) { UrlBuilder::set_protocol(*this, value); }

void Url::set_username(std::string_view value) { UrlBuilder::set_credential(*this, value, false); }

void Url::set_password(std::string_view value) { UrlBuilder::set_credential(*this, value, true); }

void Url::set_host(std::string_view value) { UrlBuilder::set_host(*this, value, State::Host); }

void Url::set_hostname(std::string_view value) { UrlBuilder::set_host(*this, value, State::Hostname); }

void Url::set_port(std::string_view value) { UrlBuilder::set_port(*this, value); }

void Url::set_search(std::string_view value) {
  if (value.empty()) {
    UrlBuilder::remove_query(*this);
    return;
  }
  if (value.front() == '?') {
    value.remove_prefix(1);
  }
  UrlBuilder::set_query(*this, value);
}

void Url::set_hash(std::string_view value) {
  if (value.empty()) {
    UrlBuilder::remove_fragment(*this);
    return;
  }
  if (value.front() == '#') {
    value.remove_prefix(1);
  }
  UrlBuilder::set_fragment(*this, value);
}

void Url::set_query(std::optional<std::string_view> query) {
  if (!query) {
    UrlBuilder::remove_query(*this);
  } else {
    UrlBuilder::set_query(*this, *query);
  }
}

void Url::set_fragment(std::optional<std::string_view> fragment) {
  if (!fragment) {
    UrlBuilder::remove_fragment(*this);
  } else {
    UrlBuilder::set_fragment(*this, *fragment);
  }
}

}  // namespace quillstone::url
