#pragma once

#include <deque>
#include <string>
#include <vector>

#include "notifications/events/event_stream_parser.h"
#include "notifications/interfaces/stream_environment.h"
#include "runtime/clock.h"

namespace quillstone::notifications {

// What one wait for the next event of a stream gave.
struct NextEvent {
  enum class Kind { Event, DeadlinePassed, Failed, Ended };
  Kind kind = Kind::Ended;
  StreamEvent event;  // Event
  std::string error;  // Failed
};

// Reads dispatched events from a response body. Besides the caller's
// deadline it keeps the read timeout: STREAM_READ_TIMEOUT without any bytes
// fails the stream, however many deadlines pass meanwhile.
class EventReader {
 public:
  EventReader(ResponseBody& body, runtime::Clock& clock);

  // The next event, or why none came before `deadline`.
  [[nodiscard]] NextEvent next(runtime::Clock::TimePoint deadline);

 private:
  ResponseBody& body_;
  runtime::Clock& clock_;
  EventStreamParser parser_;
  std::vector<StreamEvent> parsed_;
  std::deque<StreamEvent> pending_;
  runtime::Clock::TimePoint last_data_;
  std::optional<NextEvent> end_;  // how the stream ended, once it has
};

}  // namespace quillstone::notifications
