// The basic URL parser: one function per state, each consuming the byte at
// the pointer and choosing the next state.
//
// Bytes at or above 0x80 are parts of UTF-8 sequences; every state either
// percent-encodes them (all encode sets contain them) or hands them on to the
// host parser, so working on bytes gives the same result as on code points.
//
// Several states copy a run of bytes in one step where the algorithm takes
// one code point per turn of its loop; each such state says why the result
// is the same.
#include "url/url_parser.h"

#include <cstddef>
#include <cstdint>

#include "url/code_points.h"
#include "url/host_parser.h"
#include "url/percent_encoding.h"

namespace quillstone::url {
namespace {

constexpr int NOT_SPECIAL = -2;
constexpr int NO_DEFAULT_PORT = -1;

// The default port of a special scheme, NO_DEFAULT_PORT for file, NOT_SPECIAL otherwise.
[[nodiscard]] int default_port(std::string_view scheme) {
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

[[nodiscard]] bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

[[nodiscard]] bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

[[nodiscard]] bool starts_with_windows_drive_letter(std::string_view s) {
  return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
         (s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#');
}

[[nodiscard]] bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_ascii_lower(static_cast<unsigned char>(a[i])) != b[i]) {
      return false;
    }
  }
  return true;
}

[[nodiscard]] bool is_single_dot_segment(std::string_view s) {
  return s == "." || equals_ignoring_case(s, "%2e");
}

[[nodiscard]] bool is_double_dot_segment(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

// Drops the last path segment, except a file URL's drive letter.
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

void start_query(UrlRecord& url) {
  url.has_query = true;
  url.query.clear();
}

void remove_query(UrlRecord& url) {
  url.has_query = false;
  url.query.clear();
}

constexpr int END = -1;  // the end of the input, as the byte at the pointer

// The end of the run of bytes from `from` that `plain` accepts.
template <class Plain>
[[nodiscard]] std::ptrdiff_t run_end(std::string_view input, std::ptrdiff_t from, Plain plain) {
  auto end = static_cast<std::ptrdiff_t>(input.size());
  while (from < end && plain(static_cast<unsigned char>(input[static_cast<std::size_t>(from)]))) {
    ++from;
  }
  return from;
}

// What a state tells the loop: go on with the next byte, or stop with the
// URL complete (or the override applied), or stop because it is not a URL.
enum class Step : std::uint8_t { Continue, Success, Failure };

// The state machine. `pointer_` indexes the byte being consumed; a state that
// wants the next state to see the same byte again steps it back by one
// before the loop advances it.
class StateMachine {
 public:
  StateMachine(std::string_view input, const Url* base, UrlRecord& url, std::optional<State> state_override,
               std::string& buffer, std::string& parsed_host)
      : input_(input),
        size_(static_cast<std::ptrdiff_t>(input.size())),
        base_(base),
        url_(url),
        override_(state_override),
        has_override_(state_override.has_value()),
        // The hostname state is the host state entered by the hostname setter.
        state_(state_override == State::Hostname ? State::Host : state_override.value_or(State::SchemeStart)),
        buffer_(buffer),
        parsed_host_(parsed_host) {
    buffer_.clear();
  }

  // Flattened so that the states are inlined into the loop and the pointer
  // and state stay in registers, as in one hand-written loop; without it the
  // parse costs about 4 % more instructions.
  [[gnu::flatten]] bool run() {
    for (pointer_ = 0;; ++pointer_) {
      const int c = pointer_ < size_ ? byte_at(pointer_) : END;
      const Step step = run_state(c);
      if (step != Step::Continue) {
        return step == Step::Success;
      }
      if (pointer_ >= size_) {
        return true;
      }
    }
  }

 private:
  [[nodiscard]] Step run_state(int c) {
    switch (state_) {
      case State::SchemeStart:
        return scheme_start_state(c);
      case State::Scheme:
        return scheme_state(c);
      case State::NoScheme:
        return no_scheme_state(c);
      case State::SpecialRelativeOrAuthority:
        return special_relative_or_authority_state(c);
      case State::PathOrAuthority:
        return path_or_authority_state(c);
      case State::Relative:
        return relative_state(c);
      case State::RelativeSlash:
        return relative_slash_state(c);
      case State::SpecialAuthoritySlashes:
        return special_authority_slashes_state(c);
      case State::SpecialAuthorityIgnoreSlashes:
        return special_authority_ignore_slashes_state(c);
      case State::Authority:
        return authority_state();
      case State::Hostname:  // never the current state: mapped to Host by the constructor
      case State::Host:
        return host_state();
      case State::Port:
        return port_state(c);
      case State::File:
        return file_state(c);
      case State::FileSlash:
        return file_slash_state(c);
      case State::FileHost:
        return file_host_state(c);
      case State::PathStart:
        return path_start_state(c);
      case State::Path:
        return path_state(c);
      case State::OpaquePath:
        return opaque_path_state(c);
      case State::Query:
        return query_state(c);
      case State::Fragment:
        return fragment_state(c);
    }
    return Step::Failure;
  }

  [[nodiscard]] int byte_at(std::ptrdiff_t at) const {
    return static_cast<unsigned char>(input_[static_cast<std::size_t>(at)]);
  }
  // Whether the byte after the pointer is `ch`.
  [[nodiscard]] bool next_is(char ch) const {
    return pointer_ + 1 < size_ && input_[static_cast<std::size_t>(pointer_ + 1)] == ch;
  }
  // The input from the pointer on.
  [[nodiscard]] std::string_view rest_from_pointer() const {
    return pointer_ < size_ ? input_.substr(static_cast<std::size_t>(pointer_)) : std::string_view();
  }
  [[nodiscard]] std::string_view slice(std::ptrdiff_t from, std::ptrdiff_t to) const {
    return input_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  // Makes the next state consume the current byte again.
  void reconsume_in(State next) {
    state_ = next;
    --pointer_;
  }
  [[nodiscard]] bool base_is_file() const { return base_ != nullptr && base_->scheme_view() == "file"; }

  // Scheme start: a letter begins the scheme; anything else means the input
  // has no scheme and is read again as relative to the base (a setter fails).
  [[nodiscard]] Step scheme_start_state(int c) {
    if (is_ascii_alpha(c)) {
      buffer_.push_back(to_ascii_lower(c));
      state_ = State::Scheme;
    } else if (!has_override_) {
      reconsume_in(State::NoScheme);
    } else {
      return Step::Failure;
    }
    return Step::Continue;
  }

  // Scheme: collects letters, digits, '+', '-' and '.' in lower case up to
  // ':', which ends the scheme and picks the state for what follows it. Any
  // other byte means there was no scheme after all: start over from the
  // first byte in the no-scheme state. The run of scheme bytes is taken in
  // one step: each of them would only be lower-cased and appended.
  [[nodiscard]] Step scheme_state(int c) {
    if (is_scheme_code_point(c)) {
      const std::ptrdiff_t end =
          run_end(input_, pointer_, [](unsigned char b) { return is_scheme_code_point(b); });
      const std::size_t from = buffer_.size();
      buffer_.append(slice(pointer_, end));
      for (std::size_t i = from; i < buffer_.size(); ++i) {
        buffer_[i] = to_ascii_lower(static_cast<unsigned char>(buffer_[i]));
      }
      pointer_ = end - 1;
    } else if (c == ':') {
      return end_of_scheme();
    } else if (!has_override_) {
      buffer_.clear();
      state_ = State::NoScheme;
      pointer_ = -1;  // start over from the first byte
    } else {
      return Step::Failure;
    }
    return Step::Continue;
  }

  [[nodiscard]] Step end_of_scheme() {
    if (has_override_) {
      // The protocol setter cannot move a URL between special and
      // non-special schemes, nor make a file URL of one with credentials or a port.
      const bool buffer_special = is_special_scheme(buffer_);
      if (url_.special != buffer_special ||
          ((!url_.username.empty() || !url_.password.empty() || url_.port >= 0) && buffer_ == "file") ||
          (url_.scheme == "file" && url_.host_kind == HostKind::Empty)) {
        return Step::Success;
      }
    }
    set_scheme(url_, buffer_);
    buffer_.clear();
    if (has_override_) {
      if (url_.port == default_port(url_.scheme)) {
        url_.port = -1;
      }
      return Step::Success;
    }
    if (url_.scheme == "file") {
      state_ = State::File;
    } else if (url_.special && base_ != nullptr && base_->scheme_view() == url_.scheme) {
      state_ = State::SpecialRelativeOrAuthority;
    } else if (url_.special) {
      state_ = State::SpecialAuthoritySlashes;
    } else if (next_is('/')) {
      state_ = State::PathOrAuthority;
      ++pointer_;
    } else {
      url_.opaque_path = true;
      state_ = State::OpaquePath;
    }
    return Step::Continue;
  }

  // No scheme: the input is relative, so it needs a base. A base with an
  // opaque path takes only a fragment ("#x"), which replaces its fragment;
  // otherwise the input is read against the base as a file or other URL.
  [[nodiscard]] Step no_scheme_state(int c) {
    if (base_ == nullptr || (base_->has_opaque_path() && c != '#')) {
      return Step::Failure;
    }
    if (base_->has_opaque_path()) {
      set_scheme(url_, base_->scheme_view());
      copy_base_path(url_, *base_);
      copy_base_query(url_, *base_);
      url_.has_fragment = true;
      state_ = State::Fragment;
    } else if (base_->scheme_view() != "file") {
      reconsume_in(State::Relative);
    } else {
      reconsume_in(State::File);
    }
    return Step::Continue;
  }

  // Special relative or authority: after "http:" with an http base, "//"
  // starts an authority; anything else is relative to the base.
  [[nodiscard]] Step special_relative_or_authority_state(int c) {
    if (c == '/' && next_is('/')) {
      state_ = State::SpecialAuthorityIgnoreSlashes;
      ++pointer_;
    } else {
      reconsume_in(State::Relative);
    }
    return Step::Continue;
  }

  // Path or authority: after "scheme:/", a second '/' starts an authority;
  // anything else is the path.
  [[nodiscard]] Step path_or_authority_state(int c) {
    if (c == '/') {
      state_ = State::Authority;
    } else {
      reconsume_in(State::Path);
    }
    return Step::Continue;
  }

  // Relative: takes the base's scheme. A slash leads to the relative slash
  // state; otherwise the base's authority, path and query are copied and the
  // input replaces what it names: a query, a fragment, or the last segment
  // of the path.
  [[nodiscard]] Step relative_state(int c) {
    set_scheme(url_, base_->scheme_view());
    if (c == '/' || (url_.special && c == '\\')) {
      state_ = State::RelativeSlash;
      return Step::Continue;
    }
    copy_base_authority(url_, *base_);
    copy_base_path(url_, *base_);
    copy_base_query(url_, *base_);
    if (c == '?') {
      start_query(url_);
      state_ = State::Query;
    } else if (c == '#') {
      url_.has_fragment = true;
      state_ = State::Fragment;
    } else if (c != END) {
      remove_query(url_);
      shorten_path(url_);
      reconsume_in(State::Path);
    }
    return Step::Continue;
  }

  // Relative slash: a second slash starts a new authority; otherwise the
  // input is an absolute path on the base's authority.
  [[nodiscard]] Step relative_slash_state(int c) {
    if (url_.special && (c == '/' || c == '\\')) {
      state_ = State::SpecialAuthorityIgnoreSlashes;
    } else if (c == '/') {
      state_ = State::Authority;
    } else {
      copy_base_authority(url_, *base_);
      reconsume_in(State::Path);
    }
    return Step::Continue;
  }

  // Special authority slashes: expects "//" after a special scheme; without
  // it the authority starts here all the same.
  [[nodiscard]] Step special_authority_slashes_state(int c) {
    state_ = State::SpecialAuthorityIgnoreSlashes;
    if (c == '/' && next_is('/')) {
      ++pointer_;
    } else {
      --pointer_;
    }
    return Step::Continue;
  }

  // Special authority ignore slashes: skips any further slashes and
  // backslashes before the authority.
  [[nodiscard]] Step special_authority_ignore_slashes_state(int c) {
    if (c != '/' && c != '\\') {
      reconsume_in(State::Authority);
    }
    return Step::Continue;
  }

  // Authority: the authority runs to the first '/', '?', '#' (or '\\' when
  // special). Everything before its last '@' is credentials, in which the
  // first ':' starts the password; earlier '@'s stay as "%40". The host
  // begins after that '@'.
  //
  // The algorithm buffers the authority byte by byte and, at each '@',
  // flushes the buffer into the credentials; at the end of the authority it
  // steps back to where the buffer began. Finding the last '@' of the whole
  // authority first and encoding everything before it gives the same
  // credentials, and the host starts at the same place.
  [[nodiscard]] Step authority_state() {
    const bool special = url_.special;
    const std::ptrdiff_t end = run_end(input_, pointer_, [special](unsigned char b) {
      return b != '/' && b != '?' && b != '#' && !(special && b == '\\');
    });
    const std::string_view authority = slice(pointer_, end);
    const std::size_t last_at = authority.rfind('@');
    if (last_at == std::string_view::npos) {
      reconsume_in(State::Host);
      return Step::Continue;
    }
    bool password_token_seen = false;
    for (char b : authority.substr(0, last_at)) {
      if (b == ':' && !password_token_seen) {
        password_token_seen = true;
        continue;
      }
      append_encoded(password_token_seen ? url_.password : url_.username, static_cast<unsigned char>(b),
                     EncodeSet::Userinfo);
    }
    if (last_at + 1 == authority.size()) {
      return Step::Failure;  // credentials without a host
    }
    pointer_ += static_cast<std::ptrdiff_t>(last_at);  // the host starts after the '@'
    state_ = State::Host;
    return Step::Continue;
  }

  // Host (and hostname, its form for the hostname setter): the host runs to
  // a ':' outside brackets (a port follows), or to the end of the authority.
  // It is parsed and serialised by the host parser; special URLs need a
  // non-empty host. The setters may not empty the host of a URL with
  // credentials or a port, and the hostname setter takes no port.
  //
  // The algorithm buffers the host byte by byte, tracking brackets, until one
  // of those delimiters; scanning to the same delimiter and parsing the slice
  // is the same. A file URL's host, which a setter can reach here, goes to
  // the file host state.
  [[nodiscard]] Step host_state() {
    if (has_override_ && url_.scheme == "file") {
      reconsume_in(State::FileHost);
      return Step::Continue;
    }
    bool inside_brackets = false;
    const bool special = url_.special;
    const std::ptrdiff_t end = run_end(input_, pointer_, [&inside_brackets, special](unsigned char b) {
      if (b == '[') {
        inside_brackets = true;
      } else if (b == ']') {
        inside_brackets = false;
      }
      return !(b == ':' && !inside_brackets) && b != '/' && b != '?' && b != '#' && !(special && b == '\\');
    });
    const std::string_view host = slice(pointer_, end);
    const bool port_follows = end < size_ && input_[static_cast<std::size_t>(end)] == ':';
    if (host.empty() && (port_follows || special)) {
      return Step::Failure;
    }
    if (port_follows && override_ == State::Hostname) {
      return Step::Failure;
    }
    if (has_override_ && !port_follows && host.empty() &&
        (!url_.username.empty() || !url_.password.empty() || url_.port >= 0)) {
      return Step::Failure;
    }
    parsed_host_.clear();
    const std::optional<HostKind> kind =
        parse_host(host, special ? HostSyntax::Special : HostSyntax::Opaque, parsed_host_);
    if (!kind) {
      return Step::Failure;
    }
    url_.host.assign(parsed_host_);
    url_.host_kind = *kind;
    if (port_follows) {
      pointer_ = end;
      state_ = State::Port;
    } else if (has_override_) {
      return Step::Success;
    } else {
      pointer_ = end - 1;
      state_ = State::PathStart;
    }
    return Step::Continue;
  }

  // Port: collects digits up to the end of the authority; a number above
  // 65535 or any other byte fails. The scheme's default port is stored as no
  // port. The port setter stops at the first non-digit and keeps what came
  // before it.
  [[nodiscard]] Step port_state(int c) {
    if (is_ascii_digit(c)) {
      buffer_.push_back(static_cast<char>(c));
      return Step::Continue;
    }
    if (!(c == END || c == '/' || c == '?' || c == '#' || (url_.special && c == '\\') || has_override_)) {
      return Step::Failure;
    }
    if (!buffer_.empty()) {
      std::uint32_t port = 0;
      for (char d : buffer_) {
        port = port * 10 + static_cast<std::uint32_t>(d - '0');
        if (port > 65535) {
          return Step::Failure;
        }
      }
      url_.port = static_cast<int>(port) == default_port(url_.scheme) ? -1 : static_cast<std::int32_t>(port);
      buffer_.clear();
      if (has_override_) {
        return Step::Success;
      }
    }
    if (has_override_) {
      return Step::Failure;
    }
    reconsume_in(State::PathStart);
    return Step::Continue;
  }

  // File: a file URL has an empty host unless one is given. A slash leads to
  // the file slash state; otherwise, with a file base, the base's host, path
  // and query are copied and the input replaces what it names (a path that
  // starts with a drive letter replaces the whole path). Without a file base
  // the input is the path.
  [[nodiscard]] Step file_state(int c) {
    set_scheme(url_, "file");
    url_.host_kind = HostKind::Empty;
    url_.host.clear();
    if (c == '/' || c == '\\') {
      state_ = State::FileSlash;
      return Step::Continue;
    }
    if (!base_is_file()) {
      reconsume_in(State::Path);
      return Step::Continue;
    }
    url_.host_kind = base_->host_kind();
    url_.host.assign(base_->host_view());
    copy_base_path(url_, *base_);
    copy_base_query(url_, *base_);
    if (c == '?') {
      start_query(url_);
      state_ = State::Query;
    } else if (c == '#') {
      url_.has_fragment = true;
      state_ = State::Fragment;
    } else if (c != END) {
      remove_query(url_);
      if (!starts_with_windows_drive_letter(rest_from_pointer())) {
        shorten_path(url_);
      } else {
        url_.path.clear();
      }
      reconsume_in(State::Path);
    }
    return Step::Continue;
  }

  // File slash: a second slash starts the file host. Otherwise the input is
  // an absolute path on the file base's host, which keeps the base's drive
  // letter unless the input brings its own.
  [[nodiscard]] Step file_slash_state(int c) {
    if (c == '/' || c == '\\') {
      state_ = State::FileHost;
      return Step::Continue;
    }
    if (base_is_file()) {
      url_.host_kind = base_->host_kind();
      url_.host.assign(base_->host_view());
      const std::string_view base_path = base_->path_view();
      if (!starts_with_windows_drive_letter(rest_from_pointer()) && !base_->has_opaque_path() &&
          !base_path.empty()) {
        const std::string_view first = base_path.substr(1, base_path.find('/', 1) - 1);
        if (is_normalized_windows_drive_letter(first)) {
          url_.path.push_back('/');
          url_.path.append(first);
        }
      }
    }
    reconsume_in(State::Path);
    return Step::Continue;
  }

  // File host: collects the host up to a slash, '?', '#' or the end. A
  // drive letter there ("file://C:/") is the first path segment instead; an
  // empty host and "localhost" both become the empty host.
  [[nodiscard]] Step file_host_state(int c) {
    if (!(c == END || c == '/' || c == '\\' || c == '?' || c == '#')) {
      buffer_.push_back(static_cast<char>(c));
      return Step::Continue;
    }
    --pointer_;
    if (!has_override_ && is_windows_drive_letter(buffer_)) {
      // The buffer is kept: the path state makes it the first segment.
      state_ = State::Path;
      return Step::Continue;
    }
    if (buffer_.empty()) {
      url_.host_kind = HostKind::Empty;
      url_.host.clear();
      if (has_override_) {
        return Step::Success;
      }
      state_ = State::PathStart;
      return Step::Continue;
    }
    parsed_host_.clear();
    const std::optional<HostKind> kind = parse_host(buffer_, HostSyntax::Special, parsed_host_);
    if (!kind) {
      return Step::Failure;
    }
    url_.host.assign(parsed_host_);
    url_.host_kind = *kind;
    if (url_.host == "localhost") {
      url_.host_kind = HostKind::Empty;
      url_.host.clear();
    }
    if (has_override_) {
      return Step::Success;
    }
    buffer_.clear();
    state_ = State::PathStart;
    return Step::Continue;
  }

  // Path start: the path begins here, after one optional slash (or
  // backslash when special). A non-special URL may go straight to its query
  // or fragment; the pathname setter on a URL without a host still gets "/".
  [[nodiscard]] Step path_start_state(int c) {
    if (url_.special) {
      state_ = State::Path;
      if (c != '/' && c != '\\') {
        --pointer_;
      }
    } else if (!has_override_ && c == '?') {
      start_query(url_);
      state_ = State::Query;
    } else if (!has_override_ && c == '#') {
      url_.has_fragment = true;
      state_ = State::Fragment;
    } else if (c != END) {
      state_ = State::Path;
      if (c != '/') {
        --pointer_;
      }
    } else if (has_override_ && url_.host_kind == HostKind::None) {
      url_.path.push_back('/');
    }
    return Step::Continue;
  }

  // Path: builds the path one segment at a time. A segment ends at a slash
  // (or backslash when special), at '?' or '#' (which start the query or
  // fragment, except for the pathname setter) or at the end. A ".." segment
  // removes the one before it, a "." segment is dropped (both also in their
  // "%2e" spellings), and a file URL's leading drive letter gets its ':'.
  //
  // The path is kept serialised, so a segment is appended in place from the
  // '/' that opens it. Bytes outside the path encode set are copied as a run
  // until the next byte that needs work (a separator or a byte to encode):
  // each of them would be appended unchanged on its own turn of the loop.
  [[nodiscard]] Step path_state(int c) {
    if (!segment_open_) {
      segment_start_ = url_.path.size();
      url_.path.push_back('/');
      url_.path.append(buffer_);  // a drive letter handed over by the file host state
      buffer_.clear();
      segment_open_ = true;
    }
    const bool separator = c == '/' || (url_.special && c == '\\');
    if (c == END || separator || (!has_override_ && (c == '?' || c == '#'))) {
      end_of_segment(separator);
      if (c == '?') {
        start_query(url_);
        state_ = State::Query;
      } else if (c == '#') {
        url_.has_fragment = true;
        state_ = State::Fragment;
      }
    } else if (in_encode_set(static_cast<unsigned char>(c), EncodeSet::Path)) {
      append_encoded(url_.path, static_cast<unsigned char>(c), EncodeSet::Path);
    } else {
      const bool special = url_.special;
      const std::ptrdiff_t end = run_end(input_, pointer_, [special](unsigned char b) {
        return !in_encode_set(b, EncodeSet::Path) && b != '/' && !(special && b == '\\');
      });
      url_.path.append(slice(pointer_, end));
      pointer_ = end - 1;
    }
    return Step::Continue;
  }

  // Resolves the segment just closed; `separator` tells whether another
  // segment follows, in which case ".." and "." leave an empty one open.
  void end_of_segment(bool separator) {
    const std::string_view segment = std::string_view(url_.path).substr(segment_start_ + 1);
    if (is_double_dot_segment(segment)) {
      url_.path.resize(segment_start_);
      shorten_path(url_);
      if (!separator) {
        url_.path.push_back('/');
      }
    } else if (is_single_dot_segment(segment)) {
      url_.path.resize(segment_start_);
      if (!separator) {
        url_.path.push_back('/');
      }
    } else if (url_.scheme == "file" && segment_start_ == 0 && is_windows_drive_letter(segment)) {
      url_.path[segment_start_ + 2] = ':';
    }
    segment_open_ = false;
  }

  // Opaque path: everything up to '?' or '#' is the path, with C0 controls
  // and non-ASCII bytes percent-encoded. A space just before the query or
  // fragment is escaped so that the path never ends in a space that a later
  // edit would strip. Bytes other than '?', '#' and ' ' are encoded as a
  // run: the algorithm encodes each of them alone with the same set.
  [[nodiscard]] Step opaque_path_state(int c) {
    if (c == '?') {
      start_query(url_);
      state_ = State::Query;
    } else if (c == '#') {
      url_.has_fragment = true;
      state_ = State::Fragment;
    } else if (c == ' ') {
      if (next_is('?') || next_is('#')) {
        url_.path.append("%20");
      } else {
        url_.path.push_back(' ');
      }
    } else if (c != END) {
      const std::ptrdiff_t end =
          run_end(input_, pointer_, [](unsigned char b) { return b != '?' && b != '#' && b != ' '; });
      append_encoded(url_.path, slice(pointer_, end), EncodeSet::C0Control);
      pointer_ = end - 1;
    }
    return Step::Continue;
  }

  // Query: everything up to '#' (which starts the fragment, except for the
  // query setters) is the query, percent-encoded with the query set of the
  // URL's kind. The algorithm gathers the query and encodes it byte by byte;
  // copying runs of bytes outside the set and encoding the others one by one
  // gives the same text. '#' is in both query sets, so a run never swallows
  // the fragment's start.
  [[nodiscard]] Step query_state(int c) {
    if (c == END) {
      return Step::Continue;
    }
    if (!has_override_ && c == '#') {
      url_.has_fragment = true;
      state_ = State::Fragment;
      return Step::Continue;
    }
    const EncodeSet set = url_.special ? EncodeSet::SpecialQuery : EncodeSet::Query;
    const std::ptrdiff_t end =
        run_end(input_, pointer_, [set](unsigned char b) { return !in_encode_set(b, set); });
    if (end == pointer_) {
      append_encoded(url_.query, static_cast<unsigned char>(c), set);
    } else {
      url_.query.append(slice(pointer_, end));
      pointer_ = end - 1;
    }
    return Step::Continue;
  }

  // Fragment: the rest of the input, percent-encoded with the fragment set.
  // Nothing ends a fragment, so the whole rest is encoded in one step.
  [[nodiscard]] Step fragment_state(int c) {
    if (c != END) {
      append_encoded(url_.fragment, rest_from_pointer(), EncodeSet::Fragment);
      pointer_ = size_;
    }
    return Step::Continue;
  }

  const std::string_view input_;
  const std::ptrdiff_t size_;
  const Url* const base_;
  UrlRecord& url_;
  const std::optional<State> override_;
  const bool has_override_;
  State state_;
  std::string& buffer_;
  std::string& parsed_host_;
  std::ptrdiff_t pointer_ = 0;
  // The path state's open segment: whether one is open and where its '/' is.
  bool segment_open_ = false;
  std::size_t segment_start_ = 0;
};

}  // namespace

bool is_special_scheme(std::string_view scheme) { return default_port(scheme) != NOT_SPECIAL; }

void set_scheme(UrlRecord& url, std::string_view scheme) {
  url.scheme.assign(scheme);
  url.special = is_special_scheme(scheme);
}

bool run_parser(std::string_view input, const Url* base, UrlRecord& url, std::optional<State> state_override,
                std::string& buffer, std::string& parsed_host) {
  return StateMachine(input, base, url, state_override, buffer, parsed_host).run();
}

}  // namespace quillstone::url
