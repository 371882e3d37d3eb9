// Feeds the input to the event-stream parser split at a point chosen by the
// input itself, and checks that splitting never changes what is dispatched
// and that the limit holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "notifications/events/event_stream_parser.h"

namespace {

using quillstone::notifications::EventStreamParser;
using quillstone::notifications::StreamEvent;

constexpr std::size_t LIMIT = 4096;

struct Outcome {
  std::vector<StreamEvent> events;
  bool ok = true;
};

Outcome parse(std::string_view bytes, std::size_t piece) {
  EventStreamParser parser(LIMIT);
  Outcome outcome;
  while (!bytes.empty() && outcome.ok) {
    const std::size_t take = piece == 0 ? bytes.size() : std::min(piece, bytes.size());
    outcome.ok = parser.feed(bytes.substr(0, take), outcome.events).ok();
    bytes.remove_prefix(take);
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t piece = data[0] % 17;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Outcome whole = parse(bytes, 0);
  const Outcome pieces = parse(bytes, piece);
  if (whole.ok != pieces.ok || (whole.ok && !(whole.events == pieces.events))) {
    std::abort();
  }
  for (const auto& event : whole.events) {
    if (event.data.size() + event.type.size() > LIMIT) {
      std::abort();
    }
  }
  return 0;
}
