/*
 * Gathers the compiled-in PEM roots and the places of the system's certificate store for
 * StreamTrust::build to load.
 */
#include <openssl/x509.h>

#include <cstdlib>

#include "config/extra_root_ca.h"
#include "notifications/https/root_certificates.h"

namespace quillstone::notifications {

namespace {

// A variable set to an empty text still wins over the fallback; StreamTrust then skips that
// source.
std::string variable_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);  // safe: nothing sets variables
  return value != nullptr ? value : fallback;
}

}  // namespace

TrustSources stream_trust_sources() {
  return TrustSources{
      std::string(public_root_certificates()),
      std::string(config::EXTRA_ROOT_CA_PEM),
      variable_or(X509_get_default_cert_file_env(), X509_get_default_cert_file()),
      variable_or(X509_get_default_cert_dir_env(), X509_get_default_cert_dir()),
  };
}

}  // namespace quillstone::notifications
