#pragma once

#include <gio/gio.h>

#include <functional>

#include "platform/gobject/gobject_ptr.h"

namespace quillstone::platform {

// A session-bus connection of our own, instead of the shared one, which ends
// the process when the bus goes away: this one only closes. Made without
// blocking: `done` gets the connection (null when there is no session bus)
// on the calling thread's main context.
void private_session_bus_async(std::function<void(GObjectPtr<GDBusConnection>)> done);

}  // namespace quillstone::platform
