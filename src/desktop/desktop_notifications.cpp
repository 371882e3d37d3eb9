// Desktop notifications: the notify command of pages and the desktop daemon.
#include "desktop/desktop_notifications.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "desktop/notification_page_script.h"
#include "desktop/notify_arguments.h"
#include "logging/log.h"
#include "os/executable.h"
#include "platform/page_bridge/page_bridge.h"
#include "platform/session_bus.h"
#include "runtime/runtime.h"
#include "text/utf8.h"

namespace quillstone::desktop {

namespace {

constexpr const char* FALLBACK_APP_NAME = "quillstone-desktop";

Result<void> check_bus_text(std::string_view text, const char* what) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return make_error(std::string("the notification ") + what + " is not valid UTF-8");
  }
  if (text.find('\0') != std::string_view::npos) {
    return make_error(std::string("the notification ") + what + " contains a NUL character");
  }
  return {};
}

// The `notify` command: shows `options.title` and `options.body` through `show`.
platform::PageCommand make_notify_command(std::function<Result<void>(Notification)> show) {
  return [show = std::move(show)](const platform::PageCall& call) -> Result<std::string> {
    auto arguments = parse_notify_arguments(call.arguments);
    if (!arguments) {
      return arguments.error();
    }
    if (auto shown = show(std::move(arguments).value()); !shown) {
      log::page_warn("could not show notification", {{"error", shown.error().display()}});
      return shown.error();
    }
    return std::string("null");
  };
}

}  // namespace

std::string executable_file_name() {
  Result<std::filesystem::path> path = os::running_executable();
  if (!path) {
    return FALLBACK_APP_NAME;
  }
  std::string name = path.value().filename().native();
  if (name.empty() || !text::is_utf8(name)) {
    return FALLBACK_APP_NAME;
  }
  return name;
}

DesktopNotifications::DesktopNotifications() : DesktopNotifications(executable_file_name()) {}

DesktopNotifications::DesktopNotifications(std::string app_name) : delivery_(std::make_shared<Delivery>()) {
  delivery_->app_name = std::move(app_name);
}

Result<void> DesktopNotifications::initialize(const platform::AppHandle& app,
                                              const std::vector<std::string>& /*args*/) {
  // The one command pages may call; the page bridge's grants decide who may.
  platform::register_page_command(
      app, std::string(NOTIFY_COMMAND),
      make_notify_command([this](Notification notification) { return show(std::move(notification)); }));
  return {};
}

std::string DesktopNotifications::page_script() const { return desktop::notification_page_script(); }

Result<void> DesktopNotifications::show(Notification notification) {
  if (auto checked = check_bus_text(notification.title, "title"); !checked.ok()) {
    return checked;
  }
  if (auto checked = check_bus_text(notification.body, "body"); !checked.ok()) {
    return checked;
  }
  runtime::spawn_blocking_detached(
      [delivery = delivery_, notification = std::move(notification)] { delivery->deliver(notification); });
  return {};
}

// A private connection, so that a session bus that goes away neither ends the
// process (the shared connection's default) nor leaves a dead connection in use.
platform::GObjectPtr<GDBusConnection> DesktopNotifications::Delivery::session_bus() {
  std::lock_guard lock(mutex);
  if (bus && !g_dbus_connection_is_closed(bus.get())) {
    return bus;
  }
  bus = platform::private_session_bus();
  return bus;
}

void DesktopNotifications::Delivery::deliver(const Notification& notification) {
  auto connection = session_bus();
  if (!connection) {
    return;  // no session bus: the notification is lost, as a missing daemon loses it
  }
  GVariant* arguments =
      g_variant_new("(susss@as@a{sv}i)", app_name.c_str(), 0U, app_name.c_str(), notification.title.c_str(),
                    notification.body.c_str(), g_variant_new_array(G_VARIANT_TYPE_STRING, nullptr, 0),
                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), -1);
  // The reply (the daemon's ID) is awaited but not needed: no listener asks for it.
  const auto reply = platform::GVariantPtr::adopt(g_dbus_connection_call_sync(
      connection.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify", arguments, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, nullptr));
}

}  // namespace quillstone::desktop
