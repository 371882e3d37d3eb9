#pragma once

#include <gmodule.h>

#include <memory>
#include <string>

#include "notifications/stream_transport.h"
#include "runtime/result.h"

namespace quillstone::notifications {

struct ModuleCloser {
  void operator()(GModule* module) const { g_module_close(module); }
};

// The stream's HTTPS module, loaded, and the transport it built. Members
// go in reverse order: the transport before the module that holds its code.
struct HttpsModule {
  std::unique_ptr<GModule, ModuleCloser> module;
  std::unique_ptr<StreamTransport> transport;
};

// Loads the module and builds its transport. Blocks for a few milliseconds:
// made on the stream's own thread, at its first request.
[[nodiscard]] Result<HttpsModule> load_https_module();

}  // namespace quillstone::notifications
