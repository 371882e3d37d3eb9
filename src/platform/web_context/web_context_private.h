#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "platform/app/memory_budget.h"
#include "platform/gobject/gobject_ptr.h"
#include "platform/sandbox/sandbox_policy.h"
#include "runtime/result.h"

namespace quillstone::platform {

class AppCore;

// The pieces of the shared web context, each set once before its first web
// process starts.

using MemoryPressureSettings = GOwned<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// The engine's memory settings for `budget`, looking every `poll_seconds`.
[[nodiscard]] MemoryPressureSettings memory_pressure_settings(const MemoryBudget& budget,
                                                              double poll_seconds);

// Serves the configuration's and the windows' local assets under LOCAL_SCHEME.
void serve_local_assets(AppCore& core, WebKitWebContext* context);

// Whether web content runs in the engine's sandbox, decided before the
// context (see PendingSandboxDecision): applied to the context, read back
// and, when it is off, logged with one warning; the page bridge's folder
// (`bridge`, when it was found) is shown to the sandbox. The decision as it stands.
SandboxDecision apply_web_content_sandbox(WebKitWebContext* context, SandboxDecision decision,
                                          const Result<std::string>& bridge);

// Spell checking in the languages of the user's locale; once.
void check_spelling(WebKitWebContext* context);
// The user's languages, as the web view asks pages and the service for them.
void prefer_user_languages(WebKitWebContext* context);

// The strings as the engine takes a list: pointers into `strings`, ending
// with null. Valid while `strings` is.
[[nodiscard]] inline std::vector<const gchar*> null_terminated(const std::vector<std::string>& strings) {
  std::vector<const gchar*> list;
  list.reserve(strings.size() + 1);
  for (const auto& text : strings) {
    list.push_back(text.c_str());
  }
  list.push_back(nullptr);
  return list;
}

}  // namespace quillstone::platform
