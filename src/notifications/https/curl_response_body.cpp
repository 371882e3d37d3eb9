/*
 * Runs one transfer on a multi handle it does not own, from the thread that waits for it. drive()
 * lets curl work, and curl calls on_header() and on_body() from inside that work; they fill the
 * buffer and the flags that wait_for_head() and read() then look at. The head is waited for first,
 * as read() reports no status. Curl holds `this`, so the object must stay at one address.
 */
#include "notifications/https/curl_response_body.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace quillstone::notifications {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Bytes held for the reader before curl is asked to pause the transfer:
// memory stays bounded however fast the server sends.
constexpr std::size_t MAX_BUFFERED_BYTES = std::size_t{256} * 1024;

// curl's own timers are honoured by its poll; this only caps one sleep.
constexpr auto MAX_POLL_WAIT = std::chrono::seconds(60);

}  // namespace

CurlResponseBody::CurlResponseBody(CURLM* multi, CurlEasy easy, CurlSlist headers,
                                   StreamTransport::RequestEnd end)
    : multi_(multi),
      easy_(std::move(easy)),
      headers_(std::move(headers)),
      end_(std::move(end)),
      last_bytes_(SteadyClock::now()) {
  curl_easy_setopt(easy_.get(), CURLOPT_ERRORBUFFER, error_buffer_);
  curl_easy_setopt(easy_.get(), CURLOPT_HEADERFUNCTION, &CurlResponseBody::on_header);
  curl_easy_setopt(easy_.get(), CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, &CurlResponseBody::on_body);
  curl_easy_setopt(easy_.get(), CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, headers_.get());
  if (curl_multi_add_handle(multi_, easy_.get()) == CURLM_OK) {
    attached_ = true;
  } else {
    // No transfer will run, so marking it done makes the first wait report the failure at once.
    done_ = true;
    result_ = CURLE_FAILED_INIT;
  }
}

CurlResponseBody::~CurlResponseBody() {
  // Must happen before `easy_` is cleaned up by its own destructor, which runs after this body.
  if (attached_) {
    curl_multi_remove_handle(multi_, easy_.get());
  }
}

std::size_t CurlResponseBody::on_header(char* bytes, std::size_t size, std::size_t count, void* self) {
  auto* body = static_cast<CurlResponseBody*>(self);
  const std::string_view line(bytes, size * count);
  body->last_bytes_ = SteadyClock::now();
  // The blank line ends a head; an interim (1xx) head is followed by another.
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(body->easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200) {
      body->head_complete_ = true;
    }
  }
  return size * count;
}

std::size_t CurlResponseBody::on_body(char* bytes, std::size_t size, std::size_t count, void* self) {
  auto* body = static_cast<CurlResponseBody*>(self);
  const std::size_t length = size * count;
  // Checked before appending, so the buffer can pass the limit by one chunk: 262143 bytes held
  // plus 16384 arriving gives 278527. Curl keeps a refused chunk and offers it again once the
  // transfer is resumed.
  if (body->buffer_.size() >= MAX_BUFFERED_BYTES) {
    body->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  body->head_complete_ = true;
  body->last_bytes_ = SteadyClock::now();
  body->buffer_.append(bytes, length);
  return length;
}

// Order matters in each round: finished work and ready data win over an end that has come, and
// curl runs once even when the deadline has already passed.
template <class Ready>
bool CurlResponseBody::drive(SteadyClock::time_point deadline, Ready ready) {
  for (;;) {
    int running = 0;
    const CURLMcode performed = curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy_.get()) {
        done_ = true;
        result_ = message->data.result;
      }
    }
    // A failure of the multi handle itself brings no message for this request, so a result is set
    // here.
    if (performed != CURLM_OK && !done_) {
      done_ = true;
      result_ = CURLE_RECV_ERROR;
    }
    if (done_ || ready()) {
      return true;
    }
    const auto now = SteadyClock::now();
    auto until = deadline;
    // Asked again on every round that goes on waiting, so a wake-up of the poll takes a changed
    // end into account.
    if (const auto end = end_ ? end_() : std::nullopt) {
      if (*end <= now) {
        stopped_ = true;
        return true;
      }
      // An end that lies ahead wakes the poll when it falls due.
      until = std::min(until, *end);
    }
    if (now >= deadline) {
      return false;
    }
    const auto wait = std::min<SteadyClock::duration>(until - now, MAX_POLL_WAIT);
    // Rounded up: 0.4 ms left would otherwise become 0 and the loop would spin until the deadline.
    const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait_ms), nullptr);
  }
}

std::string CurlResponseBody::error_text() const {
  std::string text = curl_easy_strerror(result_);
  if (error_buffer_[0] != '\0') {
    text.append(": ");
    text.append(error_buffer_);
  }
  return text;
}

Result<int> CurlResponseBody::wait_for_head(SteadyClock::duration read_timeout) {
  for (;;) {
    const bool in_time = drive(last_bytes_ + read_timeout, [this] { return head_complete_; });
    if (stopped_) {
      return make_error("the request was ended: the system woke or the network changed");
    }
    if (head_complete_) {
      long status = 0;
      curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
      return static_cast<int>(status);
    }
    if (done_) {
      if (result_ == CURLE_OK) {
        return make_error("the server closed the connection without a response");
      }
      return make_error(error_text());
    }
    // Bytes of the head may have arrived meanwhile and moved the deadline.
    if (!in_time && SteadyClock::now() >= last_bytes_ + read_timeout) {
      return make_error(
          "operation timed out: no response head within " +
          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(read_timeout).count()) + " s");
    }
  }
}

BodyRead CurlResponseBody::read(SteadyClock::time_point deadline) {
  if (buffer_.empty() && !done_ && !stopped_) {
    // Resumed only once the buffer is empty. `paused_` is cleared before the call because curl may
    // deliver the held bytes, and even pause again, from inside it.
    if (paused_) {
      paused_ = false;
      curl_easy_pause(easy_.get(), CURLPAUSE_CONT);
    }
    (void)drive(deadline, [this] { return !buffer_.empty(); });
  }
  // Buffered bytes go out before any end, so what arrived ahead of a failure is still read; the
  // next call reports the end.
  if (!buffer_.empty()) {
    BodyRead read{BodyRead::Kind::Data, std::move(buffer_), {}};
    buffer_.clear();
    return read;
  }
  if (stopped_) {
    return {BodyRead::Kind::Ended, {}, {}};
  }
  if (done_) {
    if (result_ == CURLE_OK) {
      return {BodyRead::Kind::Ended, {}, {}};
    }
    return {BodyRead::Kind::Failed, {}, error_text()};
  }
  return {BodyRead::Kind::DeadlinePassed, {}, {}};
}

}  // namespace quillstone::notifications
