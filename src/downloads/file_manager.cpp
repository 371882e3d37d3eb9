#include "downloads/file_manager.h"

#include <gio/gio.h>

#include <string>

#include "logging/log.h"
#include "shell/gobject_ptr.h"

namespace quillstone::downloads {

namespace {

constexpr int CALL_TIMEOUT_MS = 5000;

void on_shown(GObject* source, GAsyncResult* result, gpointer) {
  // Owns the connection from here: it closes when this reference goes.
  auto connection = shell::GObjectPtr<GDBusConnection>::adopt(G_DBUS_CONNECTION(source));
  shell::GErrorPtr error;
  GVariant* reply = g_dbus_connection_call_finish(connection.get(), result, &error.out());
  if (!reply) {
    log::debug("no file manager showed the download", {{"error", error ? error.get()->message : ""}});
    return;
  }
  g_variant_unref(reply);
}

void on_connected(GObject*, GAsyncResult* result, gpointer data) {
  shell::GString_ uri(static_cast<gchar*>(data));
  shell::GErrorPtr error;
  GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error.out());
  if (!connection) {
    return;
  }
  // A connection of our own: the bus going away must not end the process.
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  const gchar* uris[] = {uri.get(), nullptr};
  g_dbus_connection_call(connection, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr, on_shown, nullptr);
}

}  // namespace

void show_in_file_manager(const std::filesystem::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  shell::GString_ address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!uri || !address) {
    g_free(uri);
    return;
  }
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  g_dbus_connection_new_for_address(address.get(), flags, nullptr, nullptr, on_connected, uri);
}

}  // namespace quillstone::downloads
