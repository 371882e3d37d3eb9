#include "notifications/stream_trust.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>

#include "notifications/root_certificates.h"

namespace quillstone::notifications {

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct StoreContextDeleter {
  void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
struct X509InfoStackDeleter {
  void operator()(STACK_OF(X509_INFO) * stack) const { sk_X509_INFO_pop_free(stack, X509_INFO_free); }
};

Result<X509Store> compiled_store() {
  const std::string pem = trusted_root_certificates();
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  X509Store store(X509_STORE_new());
  if (!bio || !store) {
    return make_error("the root certificates could not be read: out of memory");
  }
  std::unique_ptr<STACK_OF(X509_INFO), X509InfoStackDeleter> infos(
      PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr));
  int added = 0;
  for (int i = 0; infos && i < sk_X509_INFO_num(infos.get()); ++i) {
    X509_INFO* info = sk_X509_INFO_value(infos.get(), i);
    if (info->x509 != nullptr && X509_STORE_add_cert(store.get(), info->x509) == 1) {
      ++added;
    }
  }
  if (added == 0) {
    return make_error("no trusted root certificates");
  }
  return store;
}

}  // namespace

StreamTrust::StreamTrust(X509Store compiled, X509Store system)
    : compiled_(std::move(compiled)), system_(std::move(system)) {}

Result<std::unique_ptr<StreamTrust>> StreamTrust::build() {
  auto compiled = compiled_store();
  if (!compiled.ok()) {
    return compiled.error();
  }
  // The system's store at its usual places (or where SSL_CERT_FILE and
  // SSL_CERT_DIR point). A machine without one simply adds nothing.
  X509Store system(X509_STORE_new());
  if (!system) {
    return make_error("the system's certificate store could not be opened: out of memory");
  }
  X509_STORE_set_default_paths(system.get());
  ERR_clear_error();
  return std::unique_ptr<StreamTrust>(new StreamTrust(std::move(compiled).value(), std::move(system)));
}

CURLcode StreamTrust::configure_context(CURL* /*easy*/, void* ssl_context, void* self) {
  auto* trust = static_cast<StreamTrust*>(self);
  auto* context = static_cast<SSL_CTX*>(ssl_context);
  SSL_CTX_set1_cert_store(context, trust->compiled_.get());
  SSL_CTX_set_cert_verify_callback(context, &StreamTrust::verify, trust);
  return CURLE_OK;
}

// The chain against the compiled-in roots first (the context's store), then
// against the system's; the first verdict of success stands, and the
// failure of the first is what a chain that neither trusts reports.
int StreamTrust::verify(X509_STORE_CTX* context, void* self) {
  if (X509_verify_cert(context) == 1) {
    return 1;
  }
  auto* trust = static_cast<StreamTrust*>(self);
  std::unique_ptr<X509_STORE_CTX, StoreContextDeleter> second(X509_STORE_CTX_new());
  if (!second || X509_STORE_CTX_init(second.get(), trust->system_.get(), X509_STORE_CTX_get0_cert(context),
                                     X509_STORE_CTX_get0_untrusted(context)) != 1) {
    return 0;
  }
  // The same purpose, depth and host checks as the first verification.
  X509_VERIFY_PARAM_set1(X509_STORE_CTX_get0_param(second.get()), X509_STORE_CTX_get0_param(context));
  if (X509_verify_cert(second.get()) != 1) {
    ERR_clear_error();
    return 0;
  }
  X509_STORE_CTX_set_error(context, X509_V_OK);
  ERR_clear_error();
  return 1;
}

}  // namespace quillstone::notifications
