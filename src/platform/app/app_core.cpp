/*
 * Sets up the state that application handles share, taking the constructing thread as the main
 * one.
 */
#include "platform/app/app_core.h"

#include "os/physical_memory.h"
#include "runtime/precondition.h"

namespace quillstone::platform {

AppCore::AppCore(config::ShellConfig config_, std::vector<std::unique_ptr<Plugin>> plugins_)
    : config(std::move(config_)),
      plugins(std::move(plugins_)),
      main_thread(std::this_thread::get_id()),
      memory(memory_budget(os::physical_memory_bytes())) {
  for (auto& plugin : plugins) {
    // Keyed by the object's dynamic type; of two plug-ins of one kind, emplace keeps the first,
    // though both stay in `plugins`.
    plugins_by_kind.emplace(typeid(*plugin), plugin.get());
  }
}

AppCore::~AppCore() = default;

void AppCore::expect_main_thread([[maybe_unused]] const char* what) const {
  QUILLSTONE_EXPECT(std::this_thread::get_id() == main_thread, what);
}

}  // namespace quillstone::platform
