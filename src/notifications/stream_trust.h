#pragma once

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <memory>

#include "runtime/result.h"

namespace quillstone::notifications {

struct X509StoreDeleter {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using X509Store = std::unique_ptr<X509_STORE, X509StoreDeleter>;

// Whom the stream trusts: a chain that the compiled-in roots validate, or
// else one that the system's certificate store validates (read on this
// machine, where its administrator decides). The host name is checked by the
// HTTP library either way. Built once, when the first attempt starts.
class StreamTrust {
 public:
  [[nodiscard]] static Result<std::unique_ptr<StreamTrust>> build();

  // Installs this trust on a new TLS context of the HTTP library
  // (CURLOPT_SSL_CTX_FUNCTION; `self` is the StreamTrust).
  static CURLcode configure_context(CURL* easy, void* ssl_context, void* self);

 private:
  StreamTrust(X509Store compiled, X509Store system);
  static int verify(X509_STORE_CTX* context, void* self);

  X509Store compiled_;
  X509Store system_;
};

}  // namespace quillstone::notifications
