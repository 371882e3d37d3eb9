/*
 * Keeps GTK's dark-theme setting in step with the desktop portal. Once a private bus connection is
 * ready, follow_on asks for the current value and subscribes to changes. The reply and the signal
 * are unpacked by separate functions, but both end in prefers_dark and then apply_colour_scheme. A
 * value that cannot be understood becomes null or nullopt on the way and leaves the theme alone.
 * The callbacks carry no object state, only the name of the method that was called.
 */
#include "platform/buses/colour_scheme.h"

#include <gtk/gtk.h>

#include "logging/log.h"
#include "platform/buses/session_bus.h"

namespace quillstone::platform {

namespace {

constexpr const char* PORTAL_NAME = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* SETTINGS_INTERFACE = "org.freedesktop.portal.Settings";

// No answer, or no default settings object (GTK has none without a display), leaves the toolkit's
// current choice untouched.
void apply_colour_scheme(std::optional<bool> dark) {
  GtkSettings* settings = gtk_settings_get_default();
  if (!dark || !settings) {
    return;
  }
  g_object_set(settings, "gtk-application-prefer-dark-theme", *dark, nullptr);
}

void take_colour_scheme(GVariant* reply, const char* method) {
  // The unpacked value is a new reference, so it is adopted here and released on return. A null
  // one passes through prefers_dark as "unknown": it is logged but changes nothing.
  GVariantPtr value = GVariantPtr::adopt(setting_of_read_reply(reply));
  std::optional<bool> dark = prefers_dark(value.get());
  const char* shown = !dark ? "unknown" : (*dark ? "yes" : "no");
  log::debug("desktop colour scheme read", {{"method", method}, {"dark", shown}});
  apply_colour_scheme(dark);
}

// Declared ahead because the two functions call each other: the reader names this as its callback,
// and this one may start a second read.
void on_read_answered(GObject* source, GAsyncResult* result, gpointer data);

// `method` is a literal: it is handed to the answer as it stands.
void read_colour_scheme(GDBusConnection* bus, const char* method) {
  // The call returns at once and fails after 2000 ms without a reply. The method name travels as
  // the user data, which is how the callback knows which of the two reads has ended; the cast only
  // fits it to gpointer.
  g_dbus_connection_call(bus, PORTAL_NAME, PORTAL_PATH, SETTINGS_INTERFACE, method,
                         g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, on_read_answered,
                         const_cast<char*>(method));
}

void on_read_answered(GObject* source, GAsyncResult* result, gpointer data) {
  const auto* method = static_cast<const char*>(data);
  GErrorPtr error;
  auto reply =
      GVariantPtr::adopt(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error.out()));
  if (reply) {
    take_colour_scheme(reply.get(), method);
    return;
  }
  // Portals before version 2 of the interface have only Read; without a
  // portal at all the toolkit's default stays.
  if (g_str_equal(method, "ReadOne") &&
      g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
    // This happens at most once: the second call carries "Read", which fails the ReadOne test
    // above, so an error there ends the attempts. Other errors, such as a timeout, are not
    // retried.
    read_colour_scheme(G_DBUS_CONNECTION(source), "Read");
  }
}

void on_settings_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer) {
  // The subscription does not filter by setting, so changes of unrelated settings arrive here too.
  // They give null, then nullopt, and apply_colour_scheme ignores them.
  GVariantPtr value = GVariantPtr::adopt(colour_scheme_of_setting_changed(parameters));
  apply_colour_scheme(prefers_dark(value.get()));
}

}  // namespace

std::optional<bool> prefers_dark(GVariant* value) {
  // The portal's color-scheme: 0 no preference, 1 prefer dark, 2 prefer light.
  if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    return std::nullopt;
  }
  // Both 0 and 2 give false, so "no preference" actively selects the light variant; only a value
  // of the wrong type gives nullopt.
  return g_variant_get_uint32(value) == 1;
}

GVariant* setting_of_read_reply(GVariant* reply) {
  if (!reply || !g_variant_is_of_type(reply, G_VARIANT_TYPE("(v)"))) {
    return nullptr;
  }
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  // For a Read reply holding <<uint32 1>>, the first unpacking leaves <uint32 1>, still a variant,
  // and this step leaves uint32 1. A ReadOne reply is already the plain number and skips it. The
  // inner value has its own reference, so the box can be released.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  return value;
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
  // The "&s" strings are borrowed from `parameters` and must not be freed, while "v" gives a new
  // reference: it goes to the caller on a match and is released otherwise.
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
    // `keep` is called on this path too, so the caller always learns the outcome.
    keep({});
    return;
  }
  read_colour_scheme(bus, "ReadOne");
  g_dbus_connection_signal_subscribe(bus, PORTAL_NAME, SETTINGS_INTERFACE, "SettingChanged", PORTAL_PATH,
                                     nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_settings_changed, nullptr,
                                     nullptr);
  // The subscription lives as long as the connection, which the caller keeps.
  keep(std::move(connection));
}

}  // namespace

void follow_desktop_colour_scheme(std::function<void(GObjectPtr<GDBusConnection>)> keep) {
  private_session_bus_async([keep = std::move(keep)](GObjectPtr<GDBusConnection> connection) {
    follow_on(std::move(connection), keep);
  });
}

}  // namespace quillstone::platform
