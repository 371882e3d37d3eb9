/*
 * Lets the service host present a certificate that chains to a compiled-in extra root. A load that
 * fails on TLS errors reaches on_tls_error, which checks the certificate against the parsed roots;
 * on a match it allows the certificate for that host and loads the page again, and otherwise the
 * failure takes its normal course.
 */
#include "platform/web_context/extra_root_trust.h"

#include <string>

#include "config/extra_root_ca.h"
#include "config/service.h"
#include "runtime/precondition.h"
#include "url/url.h"

namespace quillstone::platform {

std::vector<GObjectPtr<GTlsCertificate>> certificates_from_pem(std::string_view pem) {
  std::vector<GObjectPtr<GTlsCertificate>> certificates;
  constexpr std::string_view BEGIN = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view END = "-----END CERTIFICATE-----";
  for (auto begin = pem.find(BEGIN); begin != std::string_view::npos; begin = pem.find(BEGIN, begin + 1)) {
    auto end = pem.find(END, begin);
    if (end == std::string_view::npos) {
      break;
    }
    // Copied because the parser is given length -1 and so reads up to a terminating NUL, which a
    // slice of the text does not have.
    std::string one(pem.substr(begin, end + END.size() - begin));
    // A block that does not parse gives null and is skipped, so one bad entry does not cost the
    // others.
    if (auto* certificate = g_tls_certificate_new_from_pem(one.c_str(), -1, nullptr)) {
      certificates.push_back(GObjectPtr<GTlsCertificate>::adopt(certificate));
    }
  }
  return certificates;
}

bool allowed_by_extra_roots(GTlsCertificate* certificate, std::string_view host,
                            std::string_view service_host,
                            const std::vector<GObjectPtr<GTlsCertificate>>& roots) {
  // Without the check for an empty service host, two empty hosts would compare equal and pass.
  if (!certificate || roots.empty() || service_host.empty() || host != service_host) {
    return false;
  }
  // The port plays no part in a name check.
  const std::string name(service_host);
  auto identity = GObjectPtr<GSocketConnectable>::adopt(g_network_address_new(name.c_str(), 443));
  for (const auto& root : roots) {
    // Zero means that no error flag is set: issuer, name and dates all hold against this root.
    if (g_tls_certificate_verify(certificate, identity.get(), root.get()) == 0) {
      return true;
    }
  }
  return false;
}

namespace {

gboolean on_tls_error(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* certificate,
                      GTlsCertificateFlags, gpointer) {
  // Parsed on the first TLS failure and kept for the later ones.
  static const auto roots = certificates_from_pem(config::EXTRA_ROOT_CA_PEM);
  const url::Url& service = config::service_origin();
  auto failing = url::Url::parse(failing_uri);
  if (!failing || !allowed_by_extra_roots(certificate, failing->host_view(), service.host_view(), roots)) {
    // FALSE leaves the failure to the engine's default handling.
    return FALSE;
  }
  std::string host(service.host_view());
  // Must come before the reload, which would otherwise fail on the same certificate again.
  webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), certificate,
                                                    host.c_str());
  webkit_web_view_load_uri(view, failing_uri);
  return TRUE;
}

}  // namespace

ScopedSignal trust_extra_roots(WebKitWebView* view) {
  QUILLSTONE_EXPECT(view != nullptr, "extra roots are trusted by a web view");
  return {view, g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_error), nullptr)};
}

}  // namespace quillstone::platform
