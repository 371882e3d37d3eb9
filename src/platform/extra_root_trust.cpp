/*
 * Lets a certificate signed by an additional root be accepted for one host. certificates_from_pem
 * turns PEM text into the list of roots, and allowed_by_extra_roots checks a certificate against
 * them.
 */
#include "shell/extra_root_trust.h"

#include <string>

namespace quillstone::shell {

std::vector<GObjectPtr<GTlsCertificate>> certificates_from_pem(std::string_view pem) {
  std::vector<GObjectPtr<GTlsCertificate>> certificates;
  constexpr std::string_view BEGIN = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view END = "-----END CERTIFICATE-----";
  for (auto begin = pem.find(BEGIN); begin != std::string_view::npos; begin = pem.find(BEGIN, begin + 1)) {
    auto end = pem.find(END, begin);
    // A last block without its END line is dropped; the certificates already read are kept.
    if (end == std::string_view::npos) {
      break;
    }
    // The copy is null-terminated, as the length -1 below requires. With BEGIN at 10 and END at
    // 900, it takes 915 characters, END's own 25 included.
    std::string one(pem.substr(begin, end + END.size() - begin));
    if (auto* certificate = g_tls_certificate_new_from_pem(one.c_str(), -1, nullptr)) {
      certificates.push_back(GObjectPtr<GTlsCertificate>::adopt(certificate));
    }
  }
  return certificates;
}

bool allowed_by_extra_roots(GTlsCertificate* certificate, std::string_view host,
                            std::string_view service_host,
                            const std::vector<GObjectPtr<GTlsCertificate>>& roots) {
  // The empty `service_host` test matters because an empty `host` would otherwise equal it.
  if (!certificate || roots.empty() || service_host.empty() || host != service_host) {
    return false;
  }
  // The port plays no part in a name check.
  const std::string name(service_host);
  auto identity = GObjectPtr<GSocketConnectable>::adopt(g_network_address_new(name.c_str(), 443));
  for (const auto& root : roots) {
    // Zero means no error flag at all, so expiry or a wrong name refuses as well. One matching
    // root is enough.
    if (g_tls_certificate_verify(certificate, identity.get(), root.get()) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace quillstone::shell
