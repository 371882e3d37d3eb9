// Parses arbitrary event data as a notification payload; an accepted payload
// must round-trip through the object form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "notifications/events/notification_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = quillstone::notifications::parse_notification_payload(text);
  if (!parsed.ok()) {
    if (parsed.error().display().empty()) {
      std::abort();
    }
    return 0;
  }
  const nlohmann::json again = {{"title", parsed.value().title}, {"body", parsed.value().body}};
  const auto reparsed = quillstone::notifications::parse_notification_payload(again.dump());
  if (!reparsed.ok() || !(reparsed.value() == parsed.value())) {
    std::abort();
  }
  return 0;
}
