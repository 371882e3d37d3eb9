#include "notifications/client/https_module.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "config/version.h"
#include "os/executable.h"
#include "os/installed_files.h"

namespace quillstone::notifications {

Result<PinnedHttpsModule> pin_https_module() {
  // At a fixed path relative to the executable, as the page bridge is.
  auto path = os::beside_executable(QUILLSTONE_HTTPS_MODULE_RELATIVE_PATH);
  if (!path.ok()) {
    return make_error("the HTTPS module could not be found: " + path.error().display());
  }
  auto file = os::open_installed_file(path.value());
  if (!file.ok()) {
    return make_error("the HTTPS module could not be loaded: " + file.error().display());
  }
  return PinnedHttpsModule{path.value().string(), std::move(file).value()};
}

Result<HttpsModule> load_https_module(const PinnedHttpsModule& pinned) {
  // Through the descriptor opened at start: the file as it was then, even
  // when another build's has taken its name since.
  const std::string opened = "/proc/self/fd/" + std::to_string(pinned.file.get());
  // Its symbols stay its own: nothing loaded later binds to them.
  std::unique_ptr<GModule, ModuleCloser> module(g_module_open(opened.c_str(), G_MODULE_BIND_LOCAL));
  if (!module) {
    return make_error("the HTTPS module could not be loaded: " + pinned.path + ": " +
                      std::string(g_module_error()));
  }
  // The interface between the two is C++ (a vtable, the result type), which
  // only the same build is sure to share.
  gpointer version = nullptr;
  if (!g_module_symbol(module.get(), STREAM_TRANSPORT_VERSION, &version) || version == nullptr) {
    return make_error("the HTTPS module has no version: " + pinned.path);
  }
  const std::string_view its_version = reinterpret_cast<StreamTransportVersion>(version)();
  if (its_version != config::VERSION) {
    return make_error("the HTTPS module is of another build: " + pinned.path + " is version " +
                      std::string(its_version) + ", the shell " + std::string(config::VERSION));
  }
  gpointer entry = nullptr;
  if (!g_module_symbol(module.get(), STREAM_TRANSPORT_ENTRY, &entry) || entry == nullptr) {
    return make_error("the HTTPS module has no entry point: " + pinned.path);
  }
  Result<std::unique_ptr<StreamTransport>> built = make_error("the HTTPS module built nothing");
  reinterpret_cast<BuildStreamTransport>(entry)(&built);
  if (!built.ok()) {
    return built.error();
  }
  return HttpsModule{std::move(module), std::move(built).value()};
}

}  // namespace quillstone::notifications
