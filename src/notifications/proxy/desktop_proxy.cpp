#include "notifications/proxy/desktop_proxy.h"

#include <gio/gio.h>

#include <vector>

#include "logging/log.h"
#include "platform/gobject/gobject_ptr.h"

namespace quillstone::notifications {

namespace {

struct StrvDeleter {
  void operator()(gchar** list) const { g_strfreev(list); }
};

}  // namespace

ProxyRoute desktop_proxy_route(const std::string& url) {
  platform::GErrorPtr error;
  std::unique_ptr<gchar*, StrvDeleter> answers(
      g_proxy_resolver_lookup(g_proxy_resolver_get_default(), url.c_str(), nullptr, &error.out()));
  if (!answers) {
    log::debug("notification stream: the desktop's proxy lookup failed",
               {{"error", error ? error.get()->message : "no answer"}});
    return {};
  }
  std::vector<std::string> list;
  for (gchar** answer = answers.get(); *answer != nullptr; ++answer) {
    list.emplace_back(*answer);
  }
  return proxy_route_from_answers(list);
}

}  // namespace quillstone::notifications
