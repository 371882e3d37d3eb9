#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <string_view>
#include <vector>

#include "platform/gobject/gobject_ptr.h"

namespace quillstone::platform {

// The certificates of a PEM text, one each; text that is not a certificate is
// passed over.
[[nodiscard]] std::vector<GObjectPtr<GTlsCertificate>> certificates_from_pem(std::string_view pem);

// Whether a certificate the engine refused may be allowed for a load of
// `host`: only when `host` is the service host and the certificate, valid now,
// chains to one of the extra roots and names that host.
[[nodiscard]] bool allowed_by_extra_roots(GTlsCertificate* certificate, std::string_view host,
                                          std::string_view service_host,
                                          const std::vector<GObjectPtr<GTlsCertificate>>& roots);

// Trusts the compiled-in extra roots for the service host: when a load fails
// on a certificate that chains to one of them and names the host, the
// certificate is allowed for that host and the page loaded again, for as
// long as the returned connection lives.
[[nodiscard]] ScopedSignal trust_extra_roots(WebKitWebView* view);

}  // namespace quillstone::platform
