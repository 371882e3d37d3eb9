/*
 * Carries the desktop's light or dark preference into the GTK settings. Once a private bus
 * connection arrives, follow_on asks the portal for the current value and subscribes to changes.
 * The reply and each later signal are unpacked by separate callbacks that meet in
 * apply_colour_scheme. A value that cannot be read leaves the setting as it was.
 */
#include "platform/colour_scheme.h"

#include <gtk/gtk.h>

#include "platform/session_bus.h"

namespace quillstone::platform {

namespace {

void apply_colour_scheme(GVariant* value) {
  std::optional<bool> dark = prefers_dark(value);
  GtkSettings* settings = gtk_settings_get_default();
  if (!dark || !settings) {
    return;
  }
  g_object_set(settings, "gtk-application-prefer-dark-theme", *dark, nullptr);
}

void on_colour_scheme_read(GObject* source, GAsyncResult* result, gpointer) {
  GErrorPtr error;
  auto reply =
      GVariantPtr::adopt(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error.out()));
  if (!reply) {
    return;  // no portal: keep the default
  }
  GVariantPtr boxed;
  // The call named "(v)" as its reply type, so GDBus reports any other shape as an error and the
  // unpacking here can rely on it. The box holds a new reference, released by the smart pointer.
  g_variant_get(reply.get(), "(v)", &boxed.out());
  apply_colour_scheme(boxed.get());
}

void on_settings_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer) {
  GVariantPtr value = GVariantPtr::adopt(colour_scheme_of_setting_changed(parameters));
  if (value) {
    apply_colour_scheme(value.get());
  }
}

}  // namespace

std::optional<bool> prefers_dark(GVariant* value) {
  // The portal's color-scheme: 0 no preference, 1 prefer dark, 2 prefer light.
  if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    return std::nullopt;
  }
  // No preference and prefer light give the same result: 0 and 2 both yield false, which turns the
  // dark variant off, and 1 yields true.
  return g_variant_get_uint32(value) == 1;
}

GVariant* colour_scheme_of_setting_changed(GVariant* parameters) {
  // Any peer on the bus can send a signal with this name; read it only in
  // the portal's own signature.
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
    return nullptr;
  }
  const gchar* name_space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The "&s" strings are borrowed from the parameters, while "v" hands over a new reference. That
  // reference goes to the caller on a match and must be released on the other path.
  g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
  if (g_str_equal(name_space, "org.freedesktop.appearance") && g_str_equal(key, "color-scheme")) {
    return value;
  }
  g_variant_unref(value);
  return nullptr;
}

namespace {

void follow_on(GObjectPtr<GDBusConnection> connection,
               const std::function<void(GObjectPtr<GDBusConnection>)>& keep) {
  GDBusConnection* bus = connection.get();
  if (!bus) {
    keep({});
    return;
  }
  // The read is needed because the signal reports only changes. It waits at most 2000 milliseconds
  // for the reply without holding up the main thread.
  g_dbus_connection_call(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                         "org.freedesktop.portal.Settings", "ReadOne",
                         g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, on_colour_scheme_read,
                         nullptr);
  g_dbus_connection_signal_subscribe(bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings",
                                     "SettingChanged", "/org/freedesktop/portal/desktop", nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_settings_changed, nullptr, nullptr);
  // The subscription lives as long as the connection, which the caller keeps.
  keep(std::move(connection));
}

}  // namespace

// The closure takes ownership of keep, since the connection may arrive after this function has
// returned.
void follow_desktop_colour_scheme(std::function<void(GObjectPtr<GDBusConnection>)> keep) {
  private_session_bus_async([keep = std::move(keep)](GObjectPtr<GDBusConnection> connection) {
    follow_on(std::move(connection), keep);
  });
}

}  // namespace quillstone::platform
