#include "platform/web_context.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/app_private.h"
#include "platform/page_bridge/page_bridge.h"
#include "platform/web_context_private.h"
#include "platform/window_downloads.h"
#include "runtime/precondition.h"

namespace quillstone::platform {

namespace {

Result<std::string> make_private_folder(const char* base, const std::string& identifier) {
  std::string folder = std::string(base) + "/" + identifier;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return make_error("could not create the website data folder " + folder + ": " + std::strerror(errno));
  }
  return folder;
}

}  // namespace

Result<WebKitWebContext*> shared_web_context(AppCore& core) {
  core.expect_main_thread("the web context is made on the main thread");
  if (core.web_context) {
    return core.web_context.get();
  }
  const bool sandboxed = web_content_sandbox_wanted();
  auto data = make_private_folder(g_get_user_data_dir(), core.config.identifier);
  if (!data) {
    return data.error();
  }
  auto cache = make_private_folder(g_get_user_cache_dir(), core.config.identifier);
  if (!cache) {
    return cache.error();
  }

  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data.value().c_str(), "base-cache-directory", cache.value().c_str(), nullptr));
  std::string cookies = data.value() + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  core.web_context =
      GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  WebKitWebContext* context = core.web_context.get();
  if (sandboxed) {
    enable_web_content_sandbox(context);
  }
  serve_local_assets(core, context);
  core.web_context_signals.push_back(watch_downloads(core, context));
  install_page_bridge(core, context);
  check_spelling(context);
  return context;
}

}  // namespace quillstone::platform
