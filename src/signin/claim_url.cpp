// The last hop of the desktop sign-in: a sign-in link becomes the claim page.
#include "signin/claim_url.h"

#include <string>
#include <string_view>

#include "config/service.h"
#include "url/form_urlencoded.h"

namespace quillstone::signin {

namespace {

constexpr std::string_view SIGN_IN_SCHEME = "quillstone";
constexpr std::string_view SIGN_IN_HOST = "auth";
constexpr std::string_view CODE_PARAMETER = "code";
constexpr std::string_view CLAIM_PATH = "/auth/desktop/claim";

}  // namespace

std::optional<url::Url> claim_url_from_deep_link(const url::Url& link) {
  if (link.scheme_view() != SIGN_IN_SCHEME) {
    return std::nullopt;
  }
  // The scheme is not special, so the host keeps the case and escapes it was
  // written with: only "auth" exactly qualifies.
  if (!link.has_host() || link.host_view() != SIGN_IN_HOST) {
    return std::nullopt;
  }
  const url::FormPairs pairs = url::form_urlencoded_parse(link.query_view());
  const std::string* code = nullptr;
  for (const auto& [name, value] : pairs) {
    if (name == CODE_PARAMETER) {
      code = &value;
      break;
    }
  }
  if (code == nullptr) {
    return std::nullopt;
  }
  std::optional<url::Url> claim = config::service_url(CLAIM_PATH);
  if (!claim) {
    return std::nullopt;
  }
  std::string query;
  url::form_urlencoded_append(query, CODE_PARAMETER, *code);
  claim->set_query(query);
  return claim;
}

}  // namespace quillstone::signin
