#pragma once

// The basic URL parser: a state machine over the input bytes that fills a
// UrlRecord. Url::parse and the setters of Url (url_builder.cpp) drive it.

#include <optional>
#include <string>
#include <string_view>

#include "url/parser_state.h"
#include "url/url.h"
#include "url/url_record.h"

namespace quillstone::url {

// Whether `scheme` is special (http, https, ws, wss, ftp, file).
[[nodiscard]] bool is_special_scheme(std::string_view scheme);

// Sets the scheme of `url` and whether it is special.
void set_scheme(UrlRecord& url, std::string_view scheme);

// Runs the state machine over `input`, which is already trimmed and without
// tabs and newlines, against `base` (may be null). With `state_override` it
// changes one component of `url` in place, as the setters do, starting from
// that state. `buffer` and `parsed_host` are scratch space, reused between
// calls. Returns false when the input is not a URL (or, with an override,
// when the value does not fit that component).
[[nodiscard]] bool run_parser(std::string_view input, const Url* base, UrlRecord& url,
                              std::optional<State> state_override, std::string& buffer,
                              std::string& parsed_host);

}  // namespace quillstone::url
