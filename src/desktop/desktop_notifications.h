#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/notification.h"
#include "desktop/notification_lane.h"
#include "platform/app/plugin.h"
#include "runtime/result.h"

namespace quillstone::desktop {

// The one command the hosted page is granted.
inline constexpr std::string_view NOTIFY_COMMAND = "plugin:notification|notify";

// Shows desktop notifications through the desktop's notification daemon on
// the session bus. show() answers at once; the delivery runs on the
// notifications' own lane, and a missing bus or daemon loses the notification
// silently.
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

  // Whether the caller may wait while too many notifications wait for the
  // daemon: the stream may (its events then follow the daemon's pace); a
  // page's call, on the main thread, may not.
  enum class WhenFull { Drop, WaitForRoom };

  // Queues the delivery, the title and body cut to TITLE_CAP and BODY_CAP,
  // and reports at once (see WhenFull). Refuses text that the bus cannot
  // carry (invalid UTF-8, NUL characters).
  [[nodiscard]] Result<void> show(Notification notification, WhenFull when_full = WhenFull::Drop);

  // The application name and icon sent with every notification.
  [[nodiscard]] const std::string& app_name() const { return app_name_; }

 private:
  std::string app_name_;
  std::unique_ptr<NotificationLane> lane_;
};

// The file name of the running executable, without any directory; a fixed
// fallback when it cannot be read or is not UTF-8.
[[nodiscard]] std::string executable_file_name();

}  // namespace quillstone::desktop
