/*
 * Turns the login manager's sleep signal into a callback on waking. The constructor only starts
 * the bus request; on_bus stores the connection and subscribes, and on_signal then filters what
 * arrives. Both callbacks receive a bare pointer to the watch, so the destructor has to cut off
 * whichever stage is still active.
 */
#include "platform/buses/resume_watch.h"

#include "logging/log.h"

namespace quillstone::platform {

ResumeWatch::ResumeWatch(std::function<void()> resumed)
    : resumed_(std::move(resumed)), cancellable_(GObjectPtr<GCancellable>::adopt(g_cancellable_new())) {
  g_bus_get(G_BUS_TYPE_SYSTEM, cancellable_.get(), &ResumeWatch::on_bus, this);
}

ResumeWatch::~ResumeWatch() {
  // If the bus request is still pending, on_bus runs later with a cancelled error and returns
  // before using the destroyed watch.
  g_cancellable_cancel(cancellable_.get());
  // Zero means that on_bus never subscribed, and `bus_` may be null. Otherwise the shared
  // connection can outlive the watch, and a later signal would reach a dangling pointer.
  if (subscription_ != 0) {
    g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
  }
}

void ResumeWatch::on_bus(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  GErrorPtr error;
  auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, &error.out()));
  if (!bus) {
    // Cancelled means the watch is gone: `data` must not be touched.
    if (!g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      log::debug("system bus not reachable: resume from sleep not watched",
                 {{"error", error.get()->message}});
    }
    return;
  }
  auto& self = *static_cast<ResumeWatch*>(data);
  self.bus_ = std::move(bus);
  // Only the login manager's own name may send it: the bus checks the sender.
  self.subscription_ = g_dbus_connection_signal_subscribe(
      self.bus_.get(), "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
      "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &ResumeWatch::on_signal, &self, nullptr);
}

void ResumeWatch::on_signal(GDBusConnection* /*connection*/, const gchar* /*sender*/, const gchar* /*path*/,
                            const gchar* /*interface*/, const gchar* /*signal*/, GVariant* parameters,
                            gpointer data) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) {
    return;
  }
  gboolean going_to_sleep = FALSE;
  g_variant_get(parameters, "(b)", &going_to_sleep);
  // The signal comes twice per sleep: true beforehand, which is ignored, and false after waking,
  // which calls `resumed_`.
  if (going_to_sleep == FALSE) {
    static_cast<ResumeWatch*>(data)->resumed_();
  }
}

}  // namespace quillstone::platform
