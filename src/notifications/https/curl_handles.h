/*
 * Pairs each raw libcurl pointer with its own cleanup call, so an early return frees it.
 */
#pragma once

#include <curl/curl.h>

#include <memory>

// Owning handles for libcurl's C objects.
namespace quillstone::notifications {

struct CurlEasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
// Frees the whole chain, so just the head of a list may be owned.
struct CurlSlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

}  // namespace quillstone::notifications
