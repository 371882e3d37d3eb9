/*
 * Feeds server-sent event bytes to EventStreamParser and compares the events it hands out. feed
 * takes the next piece of the stream, appends finished events to the caller's list and reports
 * failure through its result. The table of streams is run whole, cut in two at every position and
 * byte by byte; the events must be the same each time, which shows that the parser carries its
 * state across pieces. Separate tests cover the reconnection time and the size limit, after which
 * a parser stays failed.
 */
#include "notifications/events/event_stream_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillstone::notifications {
namespace {

using Events = std::vector<StreamEvent>;

// bytes views a string literal, which lives as long as the program. A row with a NUL inside needs
// the sv suffix, since a plain literal would end at the NUL.
struct ParseCase {
  const char* name;
  std::string_view bytes;
  Events expected;
};

// Feeds the pieces in order and returns every event dispatched.
Events parse_pieces(const std::vector<std::string_view>& pieces) {
  // A new parser for each call, because the last id and the byte order mark check belong to one
  // stream and must not leak into the next run.
  EventStreamParser parser;
  Events events;
  for (auto piece : pieces) {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which this function cannot
    // do.
    EXPECT_TRUE(parser.feed(piece, events).ok());
  }
  return events;
}

class EventStreamParserTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EventStreamParserTest, WholeStream) {
  EXPECT_EQ(parse_pieces({GetParam().bytes}), GetParam().expected);
}

// The first and last cuts leave one piece empty, so feeding nothing must change nothing. "data:
// a\r\n\r\n" has 11 bytes and so 12 cuts; the one at 8 parts a CR from its LF, which must still
// count as one line end.
TEST_P(EventStreamParserTest, SplitAtEveryBoundary) {
  const auto bytes = GetParam().bytes;
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    EXPECT_EQ(parse_pieces({bytes.substr(0, cut), bytes.substr(cut)}), GetParam().expected);
  }
}

// Here a byte order mark or a multi-byte character is spread over as many calls as it has bytes,
// which a single cut cannot do for three bytes or more.
TEST_P(EventStreamParserTest, OneByteAtATime) {
  const auto bytes = GetParam().bytes;
  std::vector<std::string_view> pieces;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    pieces.push_back(bytes.substr(i, 1));
  }
  EXPECT_EQ(parse_pieces(pieces), GetParam().expected);
}

// Takes the data first because most rows give nothing else, while StreamEvent itself starts with
// the type.
StreamEvent message(std::string data, std::string type = "message", std::string id = "") {
  return StreamEvent{std::move(type), std::move(data), std::move(id)};
}

using namespace std::string_view_literals;
using namespace std::string_literals;

// Each data line adds its value and a line feed, and the last line feed is dropped on dispatch:
// two bare data lines give "\n\n" and so "\n", and one gives an event with empty data. Without a
// data line the blank line dispatches nothing but still resets the type. The id lasts until
// another replaces it. Text not closed by a blank line is never an event.
INSTANTIATE_TEST_SUITE_P(
    Table, EventStreamParserTest,
    ::testing::Values(
        ParseCase{"plain", "data: hello\n\n", {message("hello")}},
        ParseCase{"typed", "event: notification\ndata: {}\n\n", {message("{}", "notification")}},
        ParseCase{"data_lines_joined", "data: a\ndata: b\n\n", {message("a\nb")}},
        ParseCase{"cr_line_ends", "data: a\r\r", {message("a")}},
        ParseCase{"crlf_line_ends", "data: a\r\n\r\n", {message("a")}},
        ParseCase{"mixed_line_ends", "data: a\r\ndata: b\rdata: c\n\r\n", {message("a\nb\nc")}},
        ParseCase{"cr_then_lf_is_one_line_end", "data: a\r\n\ndata: b\n\r\n", {message("a"), message("b")}},
        ParseCase{"leading_bom_dropped",
                  "\xEF\xBB\xBF"
                  "data: x\n\n",
                  {message("x")}},
        ParseCase{"second_bom_is_part_of_the_field",
                  "\xEF\xBB\xBF\xEF\xBB\xBF"
                  "data: x\n\n",
                  {}},
        ParseCase{"partial_bom_is_text",
                  "\xEF\xBB"
                  "data: x\n\n",
                  {}},
        ParseCase{"comment_ignored", ":ping\n: more\ndata: x\n\n", {message("x")}},
        ParseCase{"comment_alone_dispatches_nothing", ":ping\n\n", {}},
        ParseCase{"no_space_after_colon", "data:x\n\n", {message("x")}},
        ParseCase{"only_one_space_removed", "data:  x\n\n", {message(" x")}},
        ParseCase{"field_without_colon", "data\n\n", {message("")}},
        ParseCase{"only_final_line_feed_removed", "data\ndata\n\n", {message("\n")}},
        ParseCase{"empty_data_not_dispatched", "event: notification\n\n", {}},
        ParseCase{"type_reset_after_undispatched", "event: x\n\ndata: y\n\n", {message("y")}},
        ParseCase{"type_reset_after_dispatch",
                  "event: notification\ndata: a\n\ndata: b\n\n",
                  {message("a", "notification"), message("b")}},
        ParseCase{"empty_type_is_message", "event:\ndata: y\n\n", {message("y")}},
        ParseCase{"type_is_case_sensitive_text",
                  "event: Notification\ndata: y\n\n",
                  {message("y", "Notification")}},
        ParseCase{"unfinished_event_not_dispatched", "data: x\n", {}},
        ParseCase{"unfinished_line_not_processed", "data: x\n\ndata: y", {message("x")}},
        ParseCase{"id_kept_across_events",
                  "id: 7\ndata: a\n\ndata: b\n\n",
                  {message("a", "message", "7"), message("b", "message", "7")}},
        ParseCase{"id_with_nul_ignored",
                  "id: 1\ndata: a\n\nid: 2\0\ndata: b\n\n"sv,
                  {message("a", "message", "1"), message("b", "message", "1")}},
        ParseCase{"retry_and_unknown_fields_ignored", "retry: 10\nfoo: bar\ndata: a\n\n", {message("a")}},
        ParseCase{"invalid_utf8_replaced", "data: \xFF\xC3\n\n", {message("\xEF\xBF\xBD\xEF\xBF\xBD")}},
        ParseCase{"utf8_kept", "data: \xC3\xA9\xF0\x9F\x94\x94\n\n", {message("\xC3\xA9\xF0\x9F\x94\x94")}},
        ParseCase{"nul_in_data_kept", "data: a\0b\n\n"sv, {message("a\0b"s)}},
        ParseCase{"several_events",
                  "data: 1\n\nevent: notification\ndata: 2\n\n",
                  {message("1"), message("2", "notification")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second retry value is not all digits, so it is ignored and 1500 stays. The time is read from
// the parser and does not appear as an event.
TEST(EventStreamParser, KeepsTheServersReconnectionTime) {
  EventStreamParser parser;
  Events events;
  ASSERT_TRUE(parser.feed("retry: 1500\nretry: x1\n\n", events).ok());
  EXPECT_EQ(parser.reconnection_time(), 1500U);
}

TEST(EventStreamParser, RejectsAnEventOverTheLimitAndStaysFailed) {
  EventStreamParser parser(16);
  Events events;
  ASSERT_TRUE(parser.feed("data: ok\n\n", events).ok());
  // Each line is 16 bytes long, but the joined data would be 10 + 1 + 10 = 21, over the limit for
  // one event.
  const auto fed = parser.feed("data: 0123456789\ndata: 0123456789\n\n", events);
  ASSERT_FALSE(fed.ok());
  EXPECT_NE(fed.error().display().find("larger than 16 bytes"), std::string::npos);
  EXPECT_EQ(events, Events{message("ok")});
  // Even a small event is refused now, and the events delivered before the failure stay in the
  // list. Reading on takes a new parser.
  EXPECT_FALSE(parser.feed("data: x\n\n", events).ok());
  EXPECT_EQ(events.size(), 1U);
}

TEST(EventStreamParser, RejectsAnEndlessLineWithoutHoldingIt) {
  EventStreamParser parser(1024);
  Events events;
  const std::string chunk(100, 'a');
  Result<void> fed;
  int chunks = 0;
  // No chunk holds a line end, so the limit must work on an unfinished line: ten chunks make 1000
  // bytes and pass, the eleventh would make 1100. The bound of 100 ends the loop if the limit
  // never acts.
  while (fed.ok() && chunks < 100) {
    fed = parser.feed(chunk, events);
    ++chunks;
  }
  EXPECT_FALSE(fed.ok());
  EXPECT_EQ(chunks, 11);  // the chunk that would pass 1024 bytes fails
}

}  // namespace
}  // namespace quillstone::notifications
