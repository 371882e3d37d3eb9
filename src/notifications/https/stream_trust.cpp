#include "notifications/https/stream_trust.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quillstone::notifications {

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509InfoStackDeleter {
  void operator()(STACK_OF(X509_INFO) * stack) const { sk_X509_INFO_pop_free(stack, X509_INFO_free); }
};

// Adds the certificates of a PEM text to the store.
void add_pem(X509_STORE* store, std::string_view pem) {
  if (pem.empty()) {
    return;
  }
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) {
    return;
  }
  std::unique_ptr<STACK_OF(X509_INFO), X509InfoStackDeleter> infos(
      PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr));
  for (int i = 0; infos && i < sk_X509_INFO_num(infos.get()); ++i) {
    X509_INFO* info = sk_X509_INFO_value(infos.get(), i);
    if (info->x509 != nullptr) {
      X509_STORE_add_cert(store, info->x509);
    }
  }
}

int store_size(X509_STORE* store) { return sk_X509_OBJECT_num(X509_STORE_get0_objects(store)); }

// Whether a folder holds certificates by their hashed names ("1a2b3c4d.0"),
// the form a store folder is looked up in.
bool has_hashed_certificates(const std::string& directory) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    constexpr std::size_t HASH_LENGTH = 8;
    if (name.size() > HASH_LENGTH + 1 && name[HASH_LENGTH] == '.' &&
        name.find_first_not_of("0123456789abcdef") == HASH_LENGTH &&
        name.find_first_not_of("0123456789", HASH_LENGTH + 1) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// Loads the system's store; false when there is none to read.
bool load_system_store(X509_STORE* store, const TrustSources& sources) {
  bool found = false;
  if (!sources.store_file.empty() && X509_STORE_load_file(store, sources.store_file.c_str()) == 1 &&
      store_size(store) > 0) {
    found = true;
  }
  if (!sources.store_directory.empty() && has_hashed_certificates(sources.store_directory) &&
      X509_STORE_load_path(store, sources.store_directory.c_str()) == 1) {
    found = true;
  }
  ERR_clear_error();
  return found;
}

}  // namespace

Result<std::unique_ptr<StreamTrust>> StreamTrust::build(const TrustSources& sources) {
  X509Store store(X509_STORE_new());
  if (!store) {
    return make_error("the root certificates could not be read: out of memory");
  }
  const bool system = load_system_store(store.get(), sources);
  if (!system) {
    // A machine without a store of its own: the roots the build knew.
    add_pem(store.get(), sources.compiled_roots);
  }
  add_pem(store.get(), sources.extra_root);
  ERR_clear_error();
  if (!system && store_size(store.get()) == 0) {
    return make_error("no trusted root certificates");
  }
  return std::unique_ptr<StreamTrust>(new StreamTrust(std::move(store), system));
}

CURLcode StreamTrust::configure_context(CURL* /*easy*/, void* ssl_context, void* self) {
  auto* trust = static_cast<StreamTrust*>(self);
  auto* context = static_cast<SSL_CTX*>(ssl_context);
  SSL_CTX_set1_cert_store(context, trust->store_.get());
  SSL_CTX_set_cert_verify_callback(context, &StreamTrust::verify, trust);
  return CURLE_OK;
}

int StreamTrust::verify(X509_STORE_CTX* context, void* /*self*/) {
  // The chain must be one for a TLS server, whatever the caller set up.
  if (X509_VERIFY_PARAM_set_purpose(X509_STORE_CTX_get0_param(context), X509_PURPOSE_SSL_SERVER) != 1) {
    return 0;
  }
  const int verified = X509_verify_cert(context);
  ERR_clear_error();
  return verified == 1 ? 1 : 0;
}

}  // namespace quillstone::notifications
