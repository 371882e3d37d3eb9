#include "platform/page_bridge/page_bridge.h"

#include <gio/gio.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "config/remote_grants.h"
#include "logging/log.h"
#include "os/executable.h"
#include "os/installed_files.h"
#include "platform/app/app_core.h"
#include "platform/app/app_handle.h"
#include "platform/page_bridge/page_bridge_protocol.h"
#include "runtime/precondition.h"

#ifndef QUILLSTONE_PAGE_BRIDGE_RELATIVE_DIR
#define QUILLSTONE_PAGE_BRIDGE_RELATIVE_DIR "../lib/quillstone-desktop/web-extensions"
#endif

namespace quillstone::platform {

namespace {

namespace protocol = page_bridge_protocol;

// The refusal a page sees; it names nothing about the grants.
constexpr const char* REFUSED = "command not allowed";

using Commands = std::map<std::string, PageCommand, std::less<>>;
constexpr const char* COMMANDS_KEY = "quillstone-page-commands";

// The registered commands live with the toolkit application object, so they
// end with the application.
Commands& commands_of(AppCore& core) {
  core.expect_main_thread("page commands are used on the main thread");
  GObject* application = G_OBJECT(core.application.get());
  if (auto* commands = static_cast<Commands*>(g_object_get_data(application, COMMANDS_KEY))) {
    return *commands;
  }
  return attach_context(application, COMMANDS_KEY, std::make_unique<Commands>());
}

void reply(WebKitUserMessage* message, bool ok, const std::string& text) {
  // The reply is floating; sending it takes it.
  webkit_user_message_send_reply(
      message, webkit_user_message_new(protocol::REPLY_MESSAGE, g_variant_new("(bs)", ok, text.c_str())));
}

// Command names come from pages: only short printable ones reach the log as
// they are, so a page cannot forge log lines.
std::string loggable(std::string_view command) {
  constexpr std::size_t LIMIT = 96;
  bool printable = command.size() <= LIMIT;
  for (char c : command) {
    printable = printable && c >= 0x20 && c < 0x7f;
  }
  return printable ? std::string(command) : std::string("(unprintable)");
}

void refuse(WebKitUserMessage* message, std::string_view command, const std::string& window) {
  log::debug("page command refused", {{"command", loggable(command)}, {"window", window}});
  reply(message, false, REFUSED);
}

gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), protocol::CALL_MESSAGE) != 0) {
    return FALSE;
  }
  auto* core = static_cast<AppCore*>(data);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(protocol::CALL_FORMAT))) {
    refuse(message, "", "");
    return TRUE;
  }
  const char* command = nullptr;
  const char* arguments = nullptr;
  const char* frame_url = nullptr;
  const char* origin = nullptr;
  g_variant_get(parameters, "(&s&s&s&s)", &command, &arguments, &frame_url, &origin);

  // The window is the one this web view belongs to, and the address and the
  // origin are the calling document's own as the web process reported them:
  // nothing the page said.
  std::optional<std::string> label = core->window_label_for(view);
  std::string window = label.value_or(std::string());
  if (!label || !config::is_command_allowed(core->config.remote_grants, command, window,
                                            config::CallingDocument{frame_url, origin})) {
    refuse(message, command, window);
    return TRUE;
  }
  Commands& commands = commands_of(*core);
  auto found = commands.find(std::string_view(command));
  if (found == commands.end()) {
    refuse(message, command, window);
    return TRUE;
  }
  auto result = found->second(PageCall{command, arguments});
  if (result) {
    reply(message, true, result.value());
  } else {
    reply(message, false, result.error().display());
  }
  return TRUE;
}

}  // namespace

void register_page_command(const AppHandle& app, std::string identifier, PageCommand command) {
  // Without a toolkit application there are no web views to call it.
  if (!app.core() || !app.core()->application) {
    return;
  }
  commands_of(*app.core())[std::move(identifier)] = std::move(command);
}

Result<std::string> page_bridge_extension_directory() {
  auto directory = os::beside_executable(QUILLSTONE_PAGE_BRIDGE_RELATIVE_DIR);
  if (!directory.ok()) {
    return directory.error();
  }
  // Every web process loads each module in the folder.
  if (auto checked = os::check_installed_folder(directory.value()); !checked.ok()) {
    return checked.error();
  }
  return directory.value().string();
}

void install_page_bridge(AppCore& core, WebKitWebContext* context, const Result<std::string>& directory) {
  QUILLSTONE_EXPECT(context != nullptr, "the page bridge is installed on a web context");
  // With the script API switched off, pages get no bridge and no plug-in scripts.
  if (!core.config.script_api_in_pages) {
    return;
  }
  if (!directory.ok()) {
    // Pages then have no bridge at all: every command is out of reach.
    log::warn("page bridge unavailable", {{"error", directory.error().display()}});
    return;
  }
  GString_ module(g_build_filename(directory.value().c_str(), protocol::EXTENSION_FILE_NAME, nullptr));
  if (!g_file_test(module.get(), G_FILE_TEST_IS_REGULAR)) {
    log::warn("page bridge unavailable", {{"path", module.get()}});
  }
  webkit_web_context_set_web_extensions_directory(context, directory.value().c_str());

  // The plug-ins' page scripts run in every frame, right after the bridge.
  GVariantBuilder scripts;
  g_variant_builder_init(&scripts, G_VARIANT_TYPE("as"));
  for (const auto& plugin : core.plugins) {
    if (auto script = plugin->page_script(); !script.empty()) {
      g_variant_builder_add(&scripts, "s", script.c_str());
    }
  }
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new(protocol::INITIALIZATION_FORMAT, protocol::PROTOCOL_VERSION, &scripts));
}

void attach_page_bridge(AppCore& core, WebKitWebView* view, std::vector<ScopedSignal>& signals) {
  QUILLSTONE_EXPECT(view != nullptr, "the page bridge is attached to a web view");
  signals.emplace_back(view,
                       g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message), &core));
}

}  // namespace quillstone::platform
