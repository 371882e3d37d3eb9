/*
 * Opens a separate session-bus connection and passes it to a callback. The bus address is looked
 * up directly, then the connection is made asynchronously, with the callback handed over as the
 * context of the GLib call and taken back in on_connected.
 */
#include "platform/buses/session_bus.h"

#include <memory>
#include <utility>

namespace quillstone::platform {

namespace {

// An address names only a socket, so the flags ask for client authentication and for the greeting
// that registers the connection with a message bus.
constexpr auto FLAGS = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);

GObjectPtr<GDBusConnection> kept_open_on_bus_loss(GDBusConnection* connection) {
  auto owned = GObjectPtr<GDBusConnection>::adopt(connection);
  if (owned) {
    g_dbus_connection_set_exit_on_close(owned.get(), FALSE);
  }
  return owned;
}

using Done = std::function<void(GObjectPtr<GDBusConnection>)>;

void on_connected(GObject*, GAsyncResult* result, gpointer data) {
  auto done = GlibContext<Done>::take_back(data);
  (*done)(kept_open_on_bus_loss(g_dbus_connection_new_for_address_finish(result, nullptr)));
}

}  // namespace

void private_session_bus_async(Done done) {
  GString_ address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!address) {
    // Without an address `done` runs before this function returns; otherwise it runs later, from
    // the main context.
    done({});
    return;
  }
  g_dbus_connection_new_for_address(address.get(), FLAGS, nullptr, nullptr, on_connected,
                                    GlibContext<Done>::hand_over(std::make_unique<Done>(std::move(done))));
}

}  // namespace quillstone::platform
