/*
 * Joins the public roots and any configured extra root into one PEM text.
 */
#include "config/extra_root_ca.h"
#include "notifications/root_certificates.h"

namespace quillstone::notifications {

std::string trusted_root_certificates() {
  std::string pem(public_root_certificates());
  if (!config::EXTRA_ROOT_CA_PEM.empty()) {
    // Keeps the extra certificate's first line separate even if the public text lacks a final
    // newline.
    pem.push_back('\n');
    pem.append(config::EXTRA_ROOT_CA_PEM);
  }
  return pem;
}

}  // namespace quillstone::notifications
