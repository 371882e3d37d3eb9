#pragma once

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <string>

#include "runtime/result.h"

namespace quillstone::notifications {

struct X509StoreDeleter {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using X509Store = std::unique_ptr<X509_STORE, X509StoreDeleter>;

// What the stream may trust: the roots compiled in (PEM), the build's extra
// root (PEM, may be empty) and where the system's certificate store is.
struct TrustSources {
  std::string compiled_roots;
  std::string extra_root;
  std::string store_file;       // a PEM bundle; may not exist
  std::string store_directory;  // hashed certificate links; may not exist
};

// Whom the stream trusts: where the system's certificate store can be read,
// the chains it validates for TLS server use, as the page's engine decides
// (a root the distributions have since distrusted is refused by both); the
// compiled-in roots only where there is no store. The build's extra root is
// trusted in either case: it is the stream's own service that it signs. The
// host name is checked by the HTTP library. Built once, at the first request.
class StreamTrust {
 public:
  [[nodiscard]] static Result<std::unique_ptr<StreamTrust>> build(const TrustSources& sources);

  // Installs this trust on a new TLS context of the HTTP library
  // (CURLOPT_SSL_CTX_FUNCTION; `self` is the StreamTrust).
  static CURLcode configure_context(CURL* easy, void* ssl_context, void* self);

  // The verification of a chain (the TLS context's verify callback).
  static int verify(X509_STORE_CTX* context, void* self);

  // The roots the chains are checked against.
  [[nodiscard]] X509_STORE* store() const { return store_.get(); }

  // Whether the roots are the system's store (or else the compiled-in ones).
  [[nodiscard]] bool uses_system_store() const { return system_; }

 private:
  StreamTrust(X509Store store, bool system) : store_(std::move(store)), system_(system) {}

  X509Store store_;
  bool system_;
};

}  // namespace quillstone::notifications
