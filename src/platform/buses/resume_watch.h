#pragma once

#include <gio/gio.h>

#include <functional>

#include "platform/gobject/gobject_ptr.h"

namespace quillstone::platform {

// Calls `resumed` on the main thread each time the system wakes from sleep,
// as the login manager announces it on the system bus (PrepareForSleep with
// false). Without a system bus or a login manager it never calls. Main
// thread; the watch ends with the object.
class ResumeWatch {
 public:
  explicit ResumeWatch(std::function<void()> resumed);
  ~ResumeWatch();
  ResumeWatch(const ResumeWatch&) = delete;
  ResumeWatch& operator=(const ResumeWatch&) = delete;

 private:
  static void on_bus(GObject* source, GAsyncResult* result, gpointer data);
  static void on_signal(GDBusConnection* connection, const gchar* sender, const gchar* path,
                        const gchar* interface, const gchar* signal, GVariant* parameters, gpointer data);

  std::function<void()> resumed_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> bus_;
  guint subscription_ = 0;
};

}  // namespace quillstone::platform
