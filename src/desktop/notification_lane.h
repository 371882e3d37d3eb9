#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "desktop/notification.h"

namespace quillstone::desktop {

// Delivers notifications to the desktop's notification daemon on a thread of
// its own, with every bus call asynchronous: a slow daemon holds neither the
// blocking pool (and the cookie reads that share it) nor any other thread.
// At most DELIVERY_LIMIT notifications wait for the daemon; the rest are
// dropped with one warning per burst (see DeliveryGate).
//
// The body is escaped for a daemon that reads markup in it. The lane asks the
// daemon's capabilities once, and again when another process takes the
// daemon's name or the bus connection is new; while that is unknown (no
// answer), bodies are escaped.
class NotificationLane {
 public:
  explicit NotificationLane(std::string app_name);
  ~NotificationLane();
  NotificationLane(const NotificationLane&) = delete;
  NotificationLane& operator=(const NotificationLane&) = delete;

  // Hands one notification over, or drops it when too many wait. Any
  // thread; returns at once, or with `patience` after waiting for room while
  // the daemon is answering.
  void post(Notification notification, std::chrono::milliseconds patience);

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::thread thread_;
};

}  // namespace quillstone::desktop
