#pragma once

#include <gio/gio.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/notification.h"
#include "platform/gobject_ptr.h"
#include "platform/plugin.h"
#include "runtime/result.h"

namespace quillstone::desktop {

// The one command the hosted page is granted.
inline constexpr std::string_view NOTIFY_COMMAND = "plugin:notification|notify";

// Shows desktop notifications through the desktop's notification daemon on
// the session bus. show() answers at once; the delivery runs as a job on the
// blocking pool, and a missing bus or daemon loses the notification silently.
class DesktopNotifications : public platform::Plugin {
 public:
  static constexpr std::string_view PLUGIN_NAME = "notification";

  DesktopNotifications();
  // For tests: a fixed application name instead of the executable's.
  explicit DesktopNotifications(std::string app_name);

  [[nodiscard]] Result<void> initialize(const platform::AppHandle& app,
                                        const std::vector<std::string>& args) override;

  // Maps the page's Notification onto the `notify` command (see the page bridge).
  [[nodiscard]] std::string page_script() const override;

  // Queues the delivery and reports at once. Refuses text that the bus
  // cannot carry (invalid UTF-8, NUL characters).
  [[nodiscard]] Result<void> show(Notification notification);

  // The application name and icon sent with every notification.
  [[nodiscard]] const std::string& app_name() const { return delivery_->app_name; }

 private:
  // What the delivery jobs share; it outlives the service if a job is late.
  struct Delivery {
    std::string app_name;
    std::mutex mutex;  // guards bus
    platform::GObjectPtr<GDBusConnection> bus;

    void deliver(const Notification& notification);
    platform::GObjectPtr<GDBusConnection> session_bus();
  };

  std::shared_ptr<Delivery> delivery_;
};

// The file name of the running executable, without any directory; a fixed
// fallback when it cannot be read or is not UTF-8.
[[nodiscard]] std::string executable_file_name();

}  // namespace quillstone::desktop
