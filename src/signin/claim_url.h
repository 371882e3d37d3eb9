#pragma once

#include <optional>

#include "url/url.h"

namespace quillstone::signin {

// The service's claim page for a sign-in link quillstone://auth?code=…, or
// nothing when the link is not a sign-in link. Only the first "code" value is
// carried over; everything else of the link is dropped.
[[nodiscard]] std::optional<url::Url> claim_url_from_deep_link(const url::Url& link);

}  // namespace quillstone::signin
