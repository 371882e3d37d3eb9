// Url's parse entry points and setters: they run the parser on a UrlRecord
// and lay the record out as one href with offsets.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "url/code_points.h"
#include "url/percent_encoding.h"
#include "url/url.h"
#include "url/url_parser.h"

namespace quillstone::url {
namespace {

// Largest input accepted; keeps every offset of the href within 32 bits.
constexpr std::size_t MAX_INPUT = std::size_t{1} << 28;

// Tells set_credential which of the two record fields to replace.
enum class Credential : std::uint8_t { Username, Password };

// The record and buffers of a parse or an edit, one set per thread and
// reused, so that a parse allocates only its href. A parse never starts
// another on the same thread while it runs.
struct ParseScratch {
  UrlRecord record;
  std::string buffer;
  std::string parsed_host;
  // Backs the cleaned input when tabs or newlines had to be dropped, so it must stay unchanged
  // until run_parser returns.
  std::string input;
};

// Returns the calling thread's set, built on first use. Its contents are left over from the
// previous call, so the record has to be cleared or loaded before use.
[[nodiscard]] ParseScratch& scratch() {
  thread_local ParseScratch instance;
  return instance;
}

// Drops ASCII tabs and newlines, copying only when there are any.
[[nodiscard]] std::string_view without_tabs_and_newlines(std::string_view input, std::string& storage) {
  if (input.empty()) {
    return input;  // memchr must not see the null data of an empty view
  }
  const void* data = input.data();
  if (std::memchr(data, '\t', input.size()) == nullptr && std::memchr(data, '\n', input.size()) == nullptr &&
      std::memchr(data, '\r', input.size()) == nullptr) {
    return input;  // the common case, found with three vectorised scans
  }
  std::size_t i = 0;
  // Needs no bounds check, because one of the scans above found a tab or newline. The clean prefix
  // is then copied in one go and only the rest is filtered byte by byte.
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

// Narrows the view at both ends without copying. The casts matter where char is signed: a UTF-8
// byte such as 0xC3 would be negative there and would be trimmed as if it were a control
// character.
[[nodiscard]] std::string_view trim_c0_control_and_space(std::string_view input) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) {
    input.remove_prefix(1);
  }
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) {
    input.remove_suffix(1);
  }
  return input;
}

// Digits come out lowest first, so they are collected in an array and appended backwards: 81 is
// stored as '1', '8' and written as "81". Ten places hold the largest 32-bit value, and the
// do-while loop writes "0" for zero.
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

// The bridge between Url and the parser, with access to Url's private members. Parsing fills the
// scratch record and stores it as a new Url. A setter loads the existing Url into the record,
// changes the record directly or by running the parser from a chosen state, and stores it back.
// The href is rebuilt whole each time, so its offsets are never patched one by one.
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
        // Room for ':' and up to five digits; a shorter port leaves a little capacity unused.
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
      // Both offsets start out equal, so the password view is empty unless the branch below moves
      // them past the ':'.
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
      // Credentials and port are not written without a host. All these offsets take the index
      // after the scheme's ':', which keeps them in order and their views empty.
      url.username_start_ = url.username_end_ = url.password_start_ = url.password_end_ = url.host_start_ =
          url.host_end_ = here();
    }
    if (needs_path_guard) {
      href.append("/.");
    }
    url.path_start_ = here();
    href.append(record.path);
    // An edited Url still carries its old offsets, so absence has to be written explicitly here
    // and for the fragment.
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

  // The inverse of store: copies the parts of a Url into the record. The copies are needed because
  // store clears the href that the views point into. A "/." guard is not part of path_view(), so
  // it is left behind and store decides afresh whether one is needed.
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

  [[nodiscard]] static std::optional<Url> parse(std::string_view input, const Url* base) {
    if (input.size() > MAX_INPUT) {
      return std::nullopt;
    }
    ParseScratch& s = scratch();
    // Trimming comes first and works on the view alone, so the usual input is never copied. Only
    // parse trims; edit passes the setter's value on with its outer spaces.
    std::string_view cleaned = without_tabs_and_newlines(trim_c0_control_and_space(input), s.input);
    s.record.clear();
    if (!run_parser(cleaned, base, s.record, std::nullopt, s.buffer, s.parsed_host)) {
      return std::nullopt;
    }
    // The result is a separate Url with its own href, so neither the base nor the scratch record
    // is tied to it.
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
    // Loading leaves the href untouched until store, so a value that is a view into this same Url
    // can still be read by the parser.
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
  [[nodiscard]] static bool cannot_have_credentials_or_port(const Url& url) {
    return url.host_kind_ == HostKind::None || url.host_kind_ == HostKind::Empty ||
           url.scheme_view() == "file";
  }

  [[nodiscard]] static bool set_href(Url& url, std::string_view value) {
    std::optional<Url> parsed = parse(value, nullptr);
    if (!parsed) {
      return false;
    }
    // Assigned only after a successful parse, so a failure leaves the Url as it was.
    url = std::move(*parsed);
    return true;
  }

  static void set_protocol(Url& url, std::string_view value) {
    // The value is parsed as if followed by ':'; anything after a ':' in it is ignored.
    std::string input(value);
    // For "https" the parser sees "https:", and the added ':' marks the end of the scheme.
    input.push_back(':');
    edit(url, input, State::SchemeStart);
  }

  static void set_credential(Url& url, std::string_view value, Credential credential) {
    if (cannot_have_credentials_or_port(url)) {
      return;
    }
    ParseScratch& s = scratch();
    load(url, s.record);
    std::string& target = credential == Credential::Password ? s.record.password : s.record.username;
    target.clear();
    // The value bypasses the parser, so a tab is encoded as "%09" rather than dropped, and ':' or
    // '@' cannot end the component early. '%' is not in the set, so existing escapes are kept and
    // not encoded twice.
    append_encoded(target, value, EncodeSet::Userinfo);
    store(s.record, url);
  }

  static void set_host(Url& url, std::string_view value, State state) {
    // An opaque path has no authority before it, so there is no place to put a host.
    if (url.opaque_path_) {
      return;
    }
    edit(url, value, state);
  }

  static void set_port(Url& url, std::string_view value) {
    if (cannot_have_credentials_or_port(url)) {
      return;
    }
    // An empty value removes the port, which is done on the record without running the parser.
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
    // While a query or fragment follows, the spaces are inside the href and stay. The callers
    // therefore clear their own component before calling: "data:x  #f" becomes "data:x" when the
    // fragment is removed.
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
    // The flag is set before the parser runs, so an empty value still leaves a bare '?' in the
    // href. The old text is cleared so that none of it remains in the new query.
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
    // The old path is emptied first, so the value replaces it instead of adding to it.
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
  // The base owns its href, so this second parse may reuse the thread's scratch that the first one
  // filled.
  return UrlBuilder::parse(input, &*parsed_base);
}

void Url::set_pathname(std::string_view value) { UrlBuilder::set_pathname(*this, value); }

bool Url::set_href(std::string_view value) { return UrlBuilder::set_href(*this, value); }

void Url::set_protocol(std::string_view value) { UrlBuilder::set_protocol(*this, value); }

void Url::set_username(std::string_view value) {
  UrlBuilder::set_credential(*this, value, Credential::Username);
}

void Url::set_password(std::string_view value) {
  UrlBuilder::set_credential(*this, value, Credential::Password);
}

void Url::set_host(std::string_view value) { UrlBuilder::set_host(*this, value, State::Host); }

void Url::set_hostname(std::string_view value) { UrlBuilder::set_host(*this, value, State::Hostname); }

void Url::set_port(std::string_view value) { UrlBuilder::set_port(*this, value); }

void Url::set_search(std::string_view value) {
  // Tested before the '?' is dropped, so "" removes the query while "?" leaves one that is present
  // and empty.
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
  // As with set_search, "" removes the fragment, while "#" leaves an empty one.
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
    // The value goes in as given, so a leading '?' becomes part of the query, unlike in
    // set_search.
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
