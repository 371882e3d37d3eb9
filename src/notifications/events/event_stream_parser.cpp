/*
 * Splits a byte stream into lines and builds events from them, keeping all partial state in
 * members so that a read may stop at any byte. feed() settles the byte-order mark, feed_lines()
 * cuts lines, process_line() stores each field, and a blank line makes dispatch() emit the event.
 * An event still unfinished when the bytes stop stays unsent. The first size error is stored and
 * ends parsing for good.
 */
#include "notifications/events/event_stream_parser.h"

#include <algorithm>
#include <limits>

#include "text/utf8.h"

namespace quillstone::notifications {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::size_t find_line_end(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      return i;
    }
  }
  return std::string_view::npos;
}

bool is_ascii_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Clamps instead of wrapping, testing before the multiplication. At the last digit of
// 18446744073709551615 the value 1844674407370955161 equals (MAX - 5) / 10 and passes; with a
// final 6 the bound drops to 1844674407370955160 and MAX is returned. The caller must pass digits
// only.
std::uint64_t saturating_decimal(std::string_view digits) {
  constexpr auto MAX = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (MAX - digit) / 10) {
      return MAX;
    }
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

EventStreamParser::EventStreamParser(std::size_t max_event_bytes) : max_event_bytes_(max_event_bytes) {}

Result<void> EventStreamParser::feed(std::string_view bytes, std::vector<StreamEvent>& events) {
  if (failure_) {
    return *failure_;
  }
  if (!start_checked_) {
    // A byte-order mark is dropped only at the very start of the stream, and
    // it may itself arrive split across reads.
    const std::size_t take = std::min(BYTE_ORDER_MARK.size() - start_bytes_.size(), bytes.size());
    start_bytes_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    const bool could_be_mark = BYTE_ORDER_MARK.substr(0, start_bytes_.size()) == start_bytes_;
    // Too few bytes to decide, so they stay in `start_bytes_`. If EF BB is followed by a byte
    // other than BF, all three go through feed_lines() as ordinary input.
    if (could_be_mark && start_bytes_.size() < BYTE_ORDER_MARK.size()) {
      return {};
    }
    start_checked_ = true;
    if (!could_be_mark) {
      feed_lines(start_bytes_, events);
    }
    start_bytes_.clear();
    start_bytes_.shrink_to_fit();
  }
  if (!failure_) {
    feed_lines(bytes, events);
  }
  if (failure_) {
    return *failure_;
  }
  return {};
}

void EventStreamParser::feed_lines(std::string_view bytes, std::vector<StreamEvent>& events) {
  while (!bytes.empty() && !failure_) {
    // When CR LF is split between reads, the LF is dropped here; otherwise it would count as a
    // blank line and dispatch the event early.
    if (after_cr_) {
      after_cr_ = false;
      if (bytes.front() == '\n') {
        bytes.remove_prefix(1);
        continue;
      }
    }
    const std::size_t end = find_line_end(bytes);
    if (end == std::string_view::npos) {
      if (over_limit(line_.size() + bytes.size())) {
        return;
      }
      line_.append(bytes);
      return;
    }
    if (over_limit(line_.size() + end)) {
      return;
    }
    after_cr_ = bytes[end] == '\r';
    if (line_.empty()) {
      process_line(bytes.substr(0, end), events);
    } else {
      line_.append(bytes.substr(0, end));
      process_line(line_, events);
      line_.clear();
    }
    bytes.remove_prefix(end + 1);
  }
}

bool EventStreamParser::over_limit(std::size_t pending_line) {
  if (pending_line + data_.size() + event_type_.size() <= max_event_bytes_) {
    return false;
  }
  failure_ =
      make_error("event stream: an event is larger than " + std::to_string(max_event_bytes_) + " bytes");
  return true;
}

void EventStreamParser::process_line(std::string_view raw_line, std::vector<StreamEvent>& events) {
  if (raw_line.empty()) {
    dispatch(events);
    return;
  }
  if (raw_line.front() == ':') {
    return;  // a comment
  }
  // Decoding waits for the whole line, so a UTF-8 sequence split between reads is joined first.
  // Replacing bad bytes can lengthen the text, hence the second limit check once the field is
  // stored.
  decoded_.clear();
  text::append_lossy_utf8(raw_line, decoded_);
  const std::string_view line = decoded_;
  std::string_view field = line;
  std::string_view value;
  if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    field = line.substr(0, colon);
    value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') {
      value.remove_prefix(1);
    }
  }
  if (field == "event") {
    event_type_.assign(value);
  } else if (field == "data") {
    data_.append(value);
    data_.push_back('\n');
  } else if (field == "id") {
    if (value.find('\0') == std::string_view::npos) {
      last_event_id_.assign(value);
    }
  } else if (field == "retry") {
    if (is_ascii_digits(value)) {
      reconnection_time_ = saturating_decimal(value);
    }
  }
  (void)over_limit(0);
}

void EventStreamParser::dispatch(std::vector<StreamEvent>& events) {
  // An event without data lines is dropped, along with its type. A bare `data` line is different:
  // it leaves a lone line feed here, so an event with empty data is sent.
  if (data_.empty()) {
    event_type_.clear();
    return;
  }
  data_.pop_back();  // the line feed after the last data line
  StreamEvent event;
  event.type = event_type_.empty() ? std::string("message") : event_type_;
  event.data = std::move(data_);
  // Copied, not moved: the ID carries over to later events until another `id` line replaces it.
  event.last_event_id = last_event_id_;
  events.push_back(std::move(event));
  data_.clear();
  event_type_.clear();
}

}  // namespace quillstone::notifications
