#pragma once

#include <string_view>

#include "notifications/https/stream_trust.h"

namespace quillstone::notifications {

// The publicly trusted web root certificates, PEM, compiled in at build time.
[[nodiscard]] std::string_view public_root_certificates();

// What the stream trusts on this machine: the compiled-in public roots, the
// build's extra root certificate, if any, and the system's store where the
// TLS library looks for it (or where SSL_CERT_FILE and SSL_CERT_DIR point).
[[nodiscard]] TrustSources stream_trust_sources();

}  // namespace quillstone::notifications
