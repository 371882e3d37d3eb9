#include "platform/app/app_handle.h"

#include <glib.h>

#include "platform/app/app_core.h"
#include "platform/gobject/gobject_ptr.h"

namespace quillstone::platform {

namespace {

using Posted = GlibContext<std::function<void()>>;

gboolean run_posted(gpointer data) {
  Posted::of(data)();
  return G_SOURCE_REMOVE;
}

}  // namespace

Result<void> AppHandle::run_on_main_thread(std::function<void()> work) const {
  if (core_->loop_gone.load()) {
    return make_error("the event loop is no longer running");
  }
  // Always queued, also from the main thread, so the work runs after the
  // current callback has returned. The source owns the work: it is freed when
  // it has run, or unrun when the loop's context goes away.
  GOwned<GSource, g_source_unref> source(g_idle_source_new());
  g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
  g_source_set_callback(source.get(), run_posted,
                        Posted::hand_over(std::make_unique<std::function<void()>>(std::move(work))),
                        Posted::destroy);
  g_source_attach(source.get(), core_->main_context.get());
  return {};
}

bool AppHandle::is_main_thread() const { return std::this_thread::get_id() == core_->main_thread; }

EventBus& AppHandle::events() const { return core_->events; }

const config::ShellConfig& AppHandle::config() const { return core_->config; }

const MemoryBudget& AppHandle::memory_budget() const { return core_->memory; }

std::filesystem::path AppHandle::data_folder() const {
  return std::filesystem::path(g_get_user_data_dir()) / core_->config.identifier;
}

void AppHandle::serve_local_asset(config::LocalAsset asset) const {
  core_->expect_main_thread("local assets are added on the main thread");
  core_->window_assets.push_back(std::move(asset));
}

Plugin& AppHandle::plugin_by_kind(std::type_index kind, std::string_view name) const {
  auto found = core_->plugins_by_kind.find(kind);
  if (found == core_->plugins_by_kind.end()) {
    runtime::fatal("the " + std::string(name) + " plug-in is not installed on the application");
  }
  return *found->second;
}

}  // namespace quillstone::platform
