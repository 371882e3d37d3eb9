/*
 * Turns a response body's byte reads into single events. Each call hands out a queued event if
 * there is one, then the recorded end, and otherwise reads the body and feeds the parser until one
 * of these exists or the caller's deadline passes. An end is kept, so later calls repeat it
 * without reading again.
 */
#include "notifications/events/event_reader.h"

#include <algorithm>

#include "notifications/interfaces/stream_constants.h"

namespace quillstone::notifications {

EventReader::EventReader(ResponseBody& body, runtime::Clock& clock)
    : body_(body), clock_(clock), last_data_(clock.now()) {}

NextEvent EventReader::next(runtime::Clock::TimePoint deadline) {
  for (;;) {
    // Events already received come first, even when the stream has ended since.
    if (!pending_.empty()) {
      NextEvent next{NextEvent::Kind::Event, std::move(pending_.front()), {}};
      pending_.pop_front();
      return next;
    }
    if (end_) {
      return *end_;
    }
    const auto read_deadline = last_data_ + STREAM_READ_TIMEOUT;
    BodyRead read = body_.read(std::min(deadline, read_deadline));
    switch (read.kind) {
      case BodyRead::Kind::Data: {
        last_data_ = clock_.now();
        parsed_.clear();
        const auto fed = parser_.feed(read.data, parsed_);
        std::move(parsed_.begin(), parsed_.end(), std::back_inserter(pending_));
        // Events parsed ahead of the error are already queued, so callers receive them before this
        // failure.
        if (!fed.ok()) {
          end_ = NextEvent{NextEvent::Kind::Failed, {}, fed.error().display()};
        }
        break;
      }
      case BodyRead::Kind::DeadlinePassed: {
        const auto now = clock_.now();
        // Tested before the caller's deadline: when both have passed, the silence fails the stream
        // instead of passing as an ordinary deadline.
        if (now >= read_deadline) {
          end_ = NextEvent{NextEvent::Kind::Failed,
                           {},
                           "operation timed out: no data from the server for " +
                               std::to_string(STREAM_READ_TIMEOUT.count()) + " s"};
          break;
        }
        if (now >= deadline) {
          return NextEvent{NextEvent::Kind::DeadlinePassed, {}, {}};
        }
        break;  // woke early: wait again
      }
      case BodyRead::Kind::Failed:
        end_ = NextEvent{NextEvent::Kind::Failed, {}, std::move(read.error)};
        break;
      case BodyRead::Kind::Ended:
        end_ = NextEvent{NextEvent::Kind::Ended, {}, {}};
        break;
    }
  }
}

}  // namespace quillstone::notifications
