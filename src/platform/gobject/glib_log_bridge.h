#pragma once

namespace quillstone::platform {

// Sends the messages of GLib, GTK, WebKit and other components that log
// through GLib into the shell's logger, with their log domain as the target.
// Until the shell starts logging they are dropped like every other event,
// but a fatal one is also written to standard error.
void forward_glib_messages();

}  // namespace quillstone::platform
