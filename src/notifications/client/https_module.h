#pragma once

#include <gmodule.h>

#include <memory>
#include <string>

#include "notifications/interfaces/stream_transport.h"
#include "os/file.h"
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

// The module's file, opened when the shell starts: an upgrade that replaces
// it on disk while the shell runs leaves the shell its own build's module.
struct PinnedHttpsModule {
  std::string path;
  os::FileDescriptor file;
};

// Opens the module beside the executable, if it and its folder belong to
// the user or root and nobody else may write them.
[[nodiscard]] Result<PinnedHttpsModule> pin_https_module();

// Loads the pinned module and builds its transport; a module of another
// build (its version is not the shell's) is refused before its entry point
// is called. Blocks for a few milliseconds: made on the stream's own thread,
// at its first request.
[[nodiscard]] Result<HttpsModule> load_https_module(const PinnedHttpsModule& pinned);

}  // namespace quillstone::notifications
