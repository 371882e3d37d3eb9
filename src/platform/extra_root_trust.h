#pragma once

#include <gio/gio.h>

#include <string_view>
#include <vector>

#include "shell/gobject_ptr.h"

namespace quillstone::shell {

// The certificates of a PEM text, one each; text that is not a certificate is
// passed over.
[[nodiscard]] std::vector<GObjectPtr<GTlsCertificate>> certificates_from_pem(std::string_view pem);

// Whether a certificate the engine refused may be allowed for a load of
// `host`: only when `host` is the service host and the certificate, valid now,
// chains to one of the extra roots and names that host.
[[nodiscard]] bool allowed_by_extra_roots(GTlsCertificate* certificate, std::string_view host,
                                          std::string_view service_host,
                                          const std::vector<GObjectPtr<GTlsCertificate>>& roots);

}  // namespace quillstone::shell
