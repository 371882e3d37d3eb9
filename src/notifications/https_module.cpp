#include "notifications/https_module.h"

#include <filesystem>
#include <string>

#include "os/executable.h"

namespace quillstone::notifications {

Result<HttpsModule> load_https_module() {
  // At a fixed path relative to the executable, as the page bridge is.
  const std::string path = os::beside_executable(QUILLSTONE_HTTPS_MODULE_RELATIVE_PATH).string();
  // Its symbols stay its own: nothing loaded later binds to them.
  std::unique_ptr<GModule, ModuleCloser> module(g_module_open(path.c_str(), G_MODULE_BIND_LOCAL));
  if (!module) {
    return make_error("the HTTPS module could not be loaded: " + std::string(g_module_error()));
  }
  gpointer entry = nullptr;
  if (!g_module_symbol(module.get(), STREAM_TRANSPORT_ENTRY, &entry) || entry == nullptr) {
    return make_error("the HTTPS module has no entry point: " + path);
  }
  Result<std::unique_ptr<StreamTransport>> built = make_error("the HTTPS module built nothing");
  reinterpret_cast<BuildStreamTransport>(entry)(&built);
  if (!built.ok()) {
    return built.error();
  }
  return HttpsModule{std::move(module), std::move(built).value()};
}

}  // namespace quillstone::notifications
