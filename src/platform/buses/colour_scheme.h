#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>

#include "platform/gobject/gobject_ptr.h"

namespace quillstone::platform {

// Whether a portal color-scheme value asks for the dark variant; none when
// the value is not the portal's unsigned number.
[[nodiscard]] std::optional<bool> prefers_dark(GVariant* value);

// The setting in a reply "(v)" of the portal's Settings ReadOne or Read (a
// new reference), or null for a reply of another type. Read boxes the value
// once more, in a variant of its own; that box is taken off too.
[[nodiscard]] GVariant* setting_of_read_reply(GVariant* reply);

// The color-scheme value carried by the parameters of a portal
// SettingChanged signal (a new reference), or null when the parameters are
// not of the portal's type "(ssv)" or name another setting.
[[nodiscard]] GVariant* colour_scheme_of_setting_changed(GVariant* parameters);

// Follows the desktop's light or dark preference when the desktop portal
// answers; keeps the toolkit's default otherwise. The start value comes from
// ReadOne, or from Read on portals that do not know ReadOne. Main thread; it connects
// without blocking, so the first page does not wait for the bus. The
// subscription uses a connection of its own, handed to `keep` (on the main
// thread, null without a session bus) for the caller to keep; it never ends
// the process when the bus goes away.
void follow_desktop_colour_scheme(std::function<void(GObjectPtr<GDBusConnection>)> keep);

}  // namespace quillstone::platform
