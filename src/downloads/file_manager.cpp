/*
 * Turns a path into a file URI, opens a private session bus connection asynchronously and sends
 * the ShowItems call over it; on_shown then collects the reply. A step that fails ends the chain
 * without telling the caller, at most with a debug line.
 */
#include "downloads/file_manager.h"

#include <gio/gio.h>

#include <string>

#include "logging/log.h"
#include "platform/buses/session_bus.h"
#include "platform/gobject/gobject_ptr.h"

namespace quillstone::downloads {

namespace {

constexpr int CALL_TIMEOUT_MS = 5000;

void on_shown(GObject* source, GAsyncResult* result, gpointer) {
  // The pending call held the last reference to the private connection; it
  // closes once this callback returns.
  platform::GErrorPtr error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error.out());
  if (!reply) {
    log::debug("no file manager showed the download", {{"error", error ? error.get()->message : ""}});
    return;
  }
  g_variant_unref(reply);
}

}  // namespace

void show_in_file_manager(const std::filesystem::path& path) {
  // The conversion fails for a relative path, which then ends here with no request sent.
  platform::GString_ uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) {
    return;
  }
  platform::private_session_bus_async(
      [uri = std::string(uri.get())](const platform::GObjectPtr<GDBusConnection>& bus) {
        if (!bus) {
          return;
        }
        // The "^as" format needs the closing null; g_variant_new copies the strings, so a local
        // array is enough.
        const gchar* uris[] = {uri.c_str(), nullptr};
        g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                               "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr, on_shown, nullptr);
      });
}

}  // namespace quillstone::downloads
