/*
 * Turns the JSON text of a `notify` call into a Notification, checking from the outside in and
 * stopping at the first part of the wrong type.
 */
#include "desktop/notify_arguments.h"

#include <nlohmann/json.hpp>

namespace quillstone::desktop {

Result<Notification> parse_notify_arguments(std::string_view json_text) {
  // With exceptions off, malformed JSON yields a discarded value, so it is reported like a
  // non-object.
  auto arguments = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (arguments.is_discarded() || !arguments.is_object()) {
    return make_error("the arguments are not an object");
  }
  auto options = arguments.find("options");
  if (options == arguments.end() || !options->is_object()) {
    return make_error("`options` is not an object");
  }
  auto title = options->find("title");
  if (title == options->end() || !title->is_string()) {
    return make_error("`options.title` is not text");
  }
  Notification result{title->get<std::string>(), {}};
  // The body is already empty here, so absent and null need no branch.
  if (auto body = options->find("body"); body != options->end() && !body->is_null()) {
    if (!body->is_string()) {
      return make_error("`options.body` is not text");
    }
    result.body = body->get<std::string>();
  }
  return result;
}

}  // namespace quillstone::desktop
