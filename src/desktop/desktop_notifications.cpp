// Desktop notifications: the notify command of pages and the desktop daemon.
#include "desktop/desktop_notifications.h"

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>

#include "desktop/delivery_gate.h"
#include "desktop/notification_page_script.h"
#include "desktop/notification_text.h"
#include "desktop/notify_arguments.h"
#include "logging/log.h"
#include "os/executable.h"
#include "platform/page_bridge/page_bridge.h"
#include "text/utf8.h"

namespace quillstone::desktop {

namespace {

constexpr const char* FALLBACK_APP_NAME = "quillstone-desktop";

Result<void> check_bus_text(std::string_view text, const char* what) {
  // The length is passed because a string_view need not end in a NUL.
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
    // Success means accepted for delivery, since show only queues. A refusal is both logged and
    // returned to the caller.
    if (auto shown = show(std::move(arguments).value()); !shown) {
      log::page_warn("could not show notification", {{"error", shown.error().display()}});
      return shown.error();
    }
    return std::string("null");
  };
}

}  // namespace

// File names need not be UTF-8, so the name is checked before it serves as text: "/opt/x/shell"
// gives "shell".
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

// lane_ is built from the member app_name_, since the parameter has been moved from by then. This
// relies on app_name_ being declared before lane_ in the class.
DesktopNotifications::DesktopNotifications(std::string app_name)
    : app_name_(std::move(app_name)), lane_(std::make_unique<NotificationLane>(app_name_)) {}

// The registered command keeps a bare pointer to this object, so the object must stay alive and in
// place for as long as pages can call it.
Result<void> DesktopNotifications::initialize(const platform::AppHandle& app,
                                              const std::vector<std::string>& /*args*/) {
  // The one command pages may call; the page bridge's grants decide who may.
  platform::register_page_command(
      app, std::string(NOTIFY_COMMAND),
      make_notify_command([this](Notification notification) { return show(std::move(notification)); }));
  return {};
}

std::string DesktopNotifications::page_script() const { return desktop::notification_page_script(); }

// Checks both texts before cutting or queuing either, so a bad body refuses the whole notification
// even when its title is fine.
Result<void> DesktopNotifications::show(Notification notification, WhenFull when_full) {
  if (auto checked = check_bus_text(notification.title, "title"); !checked.ok()) {
    return checked;
  }
  if (auto checked = check_bus_text(notification.body, "body"); !checked.ok()) {
    return checked;
  }
  notification.title = cap_notification_text(notification.title, TITLE_CAP);
  notification.body = cap_notification_text(notification.body, BODY_CAP);
  // Drop passes 0 ms, which DeliveryGate::admit treats as no waiting; WaitForRoom passes 5000 ms.
  // The outcome of the post is not reported, so the caller sees success even for a notification
  // that is dropped.
  lane_->post(std::move(notification),
              when_full == WhenFull::WaitForRoom ? DELIVERY_PATIENCE : std::chrono::milliseconds{0});
  return {};
}

}  // namespace quillstone::desktop
