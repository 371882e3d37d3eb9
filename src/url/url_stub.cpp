// Placeholder definitions until the parser lands.
#include "url/url.h"

namespace quillstone::url {

// Yields nullopt whatever the text or base, so a caller has to test the optional before it
// dereferences it.
std::optional<Url> Url::parse(std::string_view, const Url*) { return std::nullopt; }
std::optional<Url> Url::parse(std::string_view, std::string_view) { return std::nullopt; }
void Url::set_pathname(std::string_view) {}
void Url::set_search(std::string_view) {}
void Url::set_hash(std::string_view) {}
void Url::set_query(std::optional<std::string_view>) {}
void Url::set_fragment(std::optional<std::string_view>) {}
std::string domain_to_ascii(std::string_view, bool) { return {}; }
FormPairs form_urlencoded_parse(std::string_view) { return {}; }
std::string form_urlencoded_serialize(const FormPairs&) { return {}; }
void form_urlencoded_append(std::string&, std::string_view, std::string_view) {}
// Copies the bytes unchanged into a string the caller owns: "a%20b" comes back as "a%20b", and the
// result outlives the viewed buffer.
std::string percent_decode(std::string_view input) { return std::string(input); }

}  // namespace quillstone::url
