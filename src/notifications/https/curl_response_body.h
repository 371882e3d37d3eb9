#pragma once

#include <chrono>
#include <string>

#include "notifications/https/curl_handles.h"
#include "notifications/interfaces/stream_environment.h"
#include "notifications/interfaces/stream_transport.h"

namespace quillstone::notifications {

// One request in flight on the client's multi handle: it is driven from the
// calling thread until its head arrives, then read as a body. Destroying it
// detaches the request, which closes or releases its connection.
class CurlResponseBody final : public ResponseBody {
 public:
  // Takes a configured easy handle and its header list, and starts it.
  // Once the time that `end` gives has come the request ends: the head
  // fails and the body ends. A wait never outlasts that time, and the multi
  // handle's wake-up makes a waiting read ask `end` again.
  CurlResponseBody(CURLM* multi, CurlEasy easy, CurlSlist headers, StreamTransport::RequestEnd end = {});
  ~CurlResponseBody() override;
  CurlResponseBody(const CurlResponseBody&) = delete;
  CurlResponseBody& operator=(const CurlResponseBody&) = delete;

  // Sends the request and waits for the final response head; the status, or
  // why none came. No bytes for `read_timeout` count as a failure.
  [[nodiscard]] Result<int> wait_for_head(std::chrono::steady_clock::duration read_timeout);

  [[nodiscard]] BodyRead read(std::chrono::steady_clock::time_point deadline) override;

 private:
  static std::size_t on_header(char* bytes, std::size_t size, std::size_t count, void* self);
  static std::size_t on_body(char* bytes, std::size_t size, std::size_t count, void* self);

  // Lets curl work until `ready()` holds, the transfer is done, or `deadline`
  // passes. True unless the deadline passed first.
  template <class Ready>
  bool drive(std::chrono::steady_clock::time_point deadline, Ready ready);
  [[nodiscard]] std::string error_text() const;

  CURLM* multi_;
  CurlEasy easy_;
  CurlSlist headers_;
  StreamTransport::RequestEnd end_;
  bool stopped_ = false;
  bool attached_ = false;
  bool head_complete_ = false;
  bool paused_ = false;
  bool done_ = false;
  CURLcode result_ = CURLE_OK;
  std::chrono::steady_clock::time_point last_bytes_;
  std::string buffer_;
  char error_buffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace quillstone::notifications
