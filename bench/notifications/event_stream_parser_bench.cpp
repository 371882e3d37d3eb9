// Throughput of the event-stream parser on a body of typical notification
// events and comments, fed in reads of the size a TLS stream delivers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "notifications/events/event_stream_parser.h"
#include "notifications/events/notification_payload.h"

namespace {

using quillstone::notifications::EventStreamParser;
using quillstone::notifications::StreamEvent;

std::string typical_body(std::size_t events) {
  std::string body;
  for (std::size_t i = 0; i < events; ++i) {
    body += "event: notification\r\nid: " + std::to_string(i) + "\r\n";
    body += R"(data: {"title":"Team meeting )" + std::to_string(i) +
            R"(","body":"Starts at 10:00 in room 4 \u2014 bring the quarterly numbers."})" + "\r\n\r\n";
    if (i % 10 == 0) {
      body += ": keep-alive\r\n";
    }
  }
  return body;
}

void parse_body(benchmark::State& state, const std::string& body) {
  const auto read_size = static_cast<std::size_t>(state.range(0));
  std::vector<StreamEvent> events;
  for (auto _ : state) {
    EventStreamParser parser;
    events.clear();
    for (std::size_t offset = 0; offset < body.size(); offset += read_size) {
      (void)parser.feed(std::string_view(body).substr(offset, read_size), events);
    }
    benchmark::DoNotOptimize(events.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_TypicalEvents(benchmark::State& state) {
  static const std::string body = typical_body(10000);
  parse_body(state, body);
}
BENCHMARK(BM_TypicalEvents)->Arg(16)->Arg(1024)->Arg(16384);

void BM_OneLargeEvent(benchmark::State& state) {
  static const std::string body = [] {
    std::string text;
    for (int i = 0; i < 8000; ++i) {
      text += "data: " + std::string(100, 'x') + "\n";
    }
    return text + "\n";
  }();
  parse_body(state, body);
}
BENCHMARK(BM_OneLargeEvent)->Arg(16384);

void BM_PayloadParse(benchmark::State& state) {
  const std::string data =
      R"({"title":"Team meeting","body":"Starts at 10:00 in room 4.","id":17,"tags":["a","b"]})";
  for (auto _ : state) {
    auto parsed = quillstone::notifications::parse_notification_payload(data);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_PayloadParse);

}  // namespace

BENCHMARK_MAIN();
