#include <glib.h>

#include <string>
#include <vector>

#include "platform/web_context/spelling_languages.h"
#include "platform/web_context/web_context_private.h"

namespace quillstone::platform {

namespace {

// The world and channel of the script that tells when a text field first
// takes focus; a world of its own, so that pages cannot reach the channel.
constexpr const char* SPELLING_WORLD = "quillstone-spelling";
constexpr const char* FIELD_FOCUSED = "quillstoneFieldFocused";

// Says once per document, from any frame, that a field one types text into
// has taken focus.
constexpr const char* FIELD_FOCUS_SCRIPT = R"js((function () {
  function focused(event) {
    var target = event.target;
    if (!target || !(target.isContentEditable || target.localName === 'textarea' ||
                     target.localName === 'input')) {
      return;
    }
    removeEventListener('focusin', focused, true);
    webkit.messageHandlers.quillstoneFieldFocused.postMessage('');
  }
  addEventListener('focusin', focused, true);
})();)js";

bool has_hunspell_dictionary(const std::string& language) {
  std::string file = "/usr/share/hunspell/" + language + ".dic";
  return g_file_test(file.c_str(), G_FILE_TEST_EXISTS) != FALSE;
}

void on_field_focused(WebKitUserContentManager*, gpointer /*message*/, gpointer data) {
  check_spelling(static_cast<WebKitWebContext*>(data));
}

}  // namespace

// As text fields elsewhere on the desktop check it. Once.
void check_spelling(WebKitWebContext* context) {
  if (webkit_web_context_get_spell_checking_enabled(context)) {
    return;
  }
  std::vector<std::string> names;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) {
    names.emplace_back(*name);
  }
  std::vector<std::string> languages = spelling_languages(names, has_hunspell_dictionary);
  std::vector<const gchar*> list = null_terminated(languages);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

ScopedSignal check_spelling_from_the_first_field(WebKitWebContext* context,
                                                 WebKitUserContentManager* content) {
  GOwned<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new_for_world(
      FIELD_FOCUS_SCRIPT, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      SPELLING_WORLD, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
  webkit_user_content_manager_register_script_message_handler_in_world(content, FIELD_FOCUSED,
                                                                       SPELLING_WORLD);
  return {content,
          g_signal_connect(content, (std::string("script-message-received::") + FIELD_FOCUSED).c_str(),
                           G_CALLBACK(on_field_focused), context)};
}

}  // namespace quillstone::platform
