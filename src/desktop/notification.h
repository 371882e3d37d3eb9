#pragma once

#include <string>

namespace quillstone::desktop {

// A desktop notification as the shell asks for it: a title and a body; every
// other option stays unset. The one type from the notification stream and
// the page's `notify` call to the desktop.
struct Notification {
  std::string title;
  std::string body;

  friend bool operator==(const Notification&, const Notification&) = default;
};

}  // namespace quillstone::desktop
