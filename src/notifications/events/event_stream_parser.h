#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notifications/interfaces/stream_constants.h"
#include "runtime/result.h"

namespace quillstone::notifications {

// One dispatched event of a Server-Sent Events stream.
struct StreamEvent {
  std::string type;           // "message" when the server gave none
  std::string data;           // data lines joined with a line feed
  std::string last_event_id;  // the stream's last event ID when it was dispatched

  friend bool operator==(const StreamEvent&, const StreamEvent&) = default;
};

// An incremental parser of the text/event-stream format, fed with the body's
// bytes as they arrive. Line ends (CR, LF, CRLF) and UTF-8 sequences may be
// split anywhere between reads. It never holds more than about
// `max_event_bytes` of one event: a bigger event fails the stream.
class EventStreamParser {
 public:
  explicit EventStreamParser(std::size_t max_event_bytes = STREAM_MAX_EVENT_BYTES);

  // Appends the events completed by `bytes` to `events`. After an error the
  // parser stays failed and every further call returns the same error; the
  // events completed before the error are still appended.
  [[nodiscard]] Result<void> feed(std::string_view bytes, std::vector<StreamEvent>& events);

  // The last reconnection time the server asked for, in milliseconds.
  [[nodiscard]] std::optional<std::uint64_t> reconnection_time() const { return reconnection_time_; }

 private:
  void feed_lines(std::string_view bytes, std::vector<StreamEvent>& events);
  void process_line(std::string_view raw_line, std::vector<StreamEvent>& events);
  void dispatch(std::vector<StreamEvent>& events);
  // Fails the parser when the event being built, with `pending_line` bytes of
  // an unfinished line, would exceed the limit.
  [[nodiscard]] bool over_limit(std::size_t pending_line);

  std::size_t max_event_bytes_;
  bool start_checked_ = false;  // whether a leading byte-order mark was looked for
  std::string start_bytes_;     // the first bytes, held until the mark is ruled in or out
  bool after_cr_ = false;       // a CR ended the last line: a LF next belongs to it
  std::string line_;            // raw bytes of the line being received
  std::string decoded_;         // scratch for the decoded line
  std::string data_;
  std::string event_type_;
  std::string last_event_id_;
  std::optional<std::uint64_t> reconnection_time_;
  std::optional<Error> failure_;
};

}  // namespace quillstone::notifications
