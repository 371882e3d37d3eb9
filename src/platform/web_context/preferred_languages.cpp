#include <glib.h>

#include <optional>
#include <string>
#include <vector>

#include "os/locale_languages.h"
#include "platform/web_context/web_context_private.h"

namespace quillstone::platform {

// Pages see these tags in navigator.languages and the service in
// Accept-Language, so the calendar comes in the user's language.
void prefer_user_languages(WebKitWebContext* context) {
  std::vector<std::string> tags =
      os::preferred_language_tags([](const char* name) -> std::optional<std::string> {
        const gchar* value = g_getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
      });
  std::vector<const gchar*> list = null_terminated(tags);
  webkit_web_context_set_preferred_languages(context, list.data());
}

}  // namespace quillstone::platform
