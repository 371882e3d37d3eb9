// Parses arbitrary bytes as a URL, optionally against a base ("input\xFFbase"),
// and edits the result with the rest of the bytes. Every URL reached this way
// must pass validate() and serialise to an href that parses back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "url/code_points.h"
#include "url/url.h"

namespace {

using quillstone::url::Url;

// The one href the URL standard itself does not parse back to itself: a
// special URL switched to "file" by set_protocol keeps a first path segment
// "C|", which parsing as a file URL then writes "C:". Reparsing the result
// must still be a fixed point.
bool is_drive_letter_quirk(const Url& url, const Url& again) {
  // A file URL's path always starts with '/'.
  std::string_view path = url.path_view();
  if (url.scheme_view() != "file" || path.size() < 3 || !quillstone::url::is_ascii_alpha(path[1]) ||
      path[2] != '|' || (path.size() > 3 && path[3] != '/')) {
    return false;
  }
  std::string fixed(url.href_view());
  fixed[static_cast<std::size_t>(path.data() - url.href_view().data()) + 2] = ':';
  std::optional<Url> third = Url::parse(again.href_view());
  return again.href_view() == fixed && third && third->href_view() == fixed;
}

void check_fixed_point(const Url& url) {
  // The offsets must fit the href before any view is read.
  if (!url.validate()) {
    std::abort();
  }
  std::optional<Url> again = Url::parse(url.href_view());
  if (!again || !again->validate() ||
      (again->href_view() != url.href_view() && !is_drive_letter_quirk(url, *again))) {
    std::abort();
  }
  // Exercise every getter; their results must stay inside the href.
  std::size_t total = url.protocol().size() + url.username().size() + url.password().size() +
                      url.host().size() + url.pathname().size() + url.search().size() + url.hash().size() +
                      url.origin().size();
  if (url.port().size() > 5 || total > 4 * url.href_view().size() + 64) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t separator = text.find('\xFF');
  std::string_view input = text.substr(0, separator);
  std::string_view rest =
      separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);

  std::optional<Url> base = Url::parse(rest);
  std::optional<Url> url = Url::parse(input, base ? &*base : nullptr);
  if (!url) {
    return 0;
  }
  check_fixed_point(*url);

  // The setters, with the other half of the input as their value.
  Url edited = *url;
  for (void (Url::*setter)(std::string_view) :
       {&Url::set_protocol, &Url::set_username, &Url::set_password, &Url::set_host, &Url::set_hostname,
        &Url::set_port, &Url::set_pathname, &Url::set_search, &Url::set_hash}) {
    Url changed = *url;
    (changed.*setter)(rest);
    check_fixed_point(changed);
    (edited.*setter)(rest);
    check_fixed_point(edited);
  }
  if (edited.set_href(rest)) {
    check_fixed_point(edited);
  }
  edited.set_query(std::string_view());
  edited.set_fragment(std::nullopt);
  check_fixed_point(edited);
  // Setting a component to its own serialised value changes nothing.
  Url same = *url;
  same.set_query(url->has_query() ? std::optional<std::string_view>(url->query_view()) : std::nullopt);
  same.set_fragment(url->has_fragment() ? std::optional<std::string_view>(url->fragment_view())
                                        : std::nullopt);
  if (same.href_view() != url->href_view()) {
    std::abort();
  }
  return 0;
}
