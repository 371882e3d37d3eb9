#pragma once

#include <string>
#include <string_view>

#include "runtime/result.h"

namespace quillstone::services {

// What a page's `notify` call asks for: `options.title` and `options.body`.
struct NotifyArguments {
  std::string title;
  std::string body;
};

// Reads the named arguments of `notify` from their JSON text: an object whose
// `options` is an object with a text `title` and, optionally, a text `body`
// (absent or null is an empty body). Other options are accepted and unused.
[[nodiscard]] Result<NotifyArguments> parse_notify_arguments(std::string_view json_text);

}  // namespace quillstone::services
