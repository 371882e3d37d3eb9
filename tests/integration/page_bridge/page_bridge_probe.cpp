// Opens one window of the real platform layer, with the notification service
// installed, on a given label and address (no navigation policy, so pages
// the shell's own window never shows can be reached), constructs one
// notification in its top frame and prints how that went:
//   page_bridge_probe LABEL URL  ->  "notification: shown" | "notification: error"
// followed by "permission: <Notification.permission>" and "address: <the
// page's address>". It then waits to be ended.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <string>

#include "config/shell_config.h"
#include "desktop/desktop_notifications.h"
#include "platform/app/app.h"
#include "platform/app/app_core.h"
#include "platform/gobject/gobject_ptr.h"
#include "platform/window/webview_window.h"
#include "platform/window/window_private.h"

namespace {

using namespace quillstone;

constexpr const char* CONSTRUCT = R"JS(
  const outcome = await new Promise(function (resolve) {
    const n = new Notification(title, {body: 'probe'});
    n.onshow = function () { resolve('shown'); };
    n.onerror = function () { resolve('error'); };
  });
  return 'notification: ' + outcome + '\npermission: ' + Notification.permission + '\naddress: ' + location.href;
)JS";

struct Probe {
  std::string title;
  bool committed = false;
  bool started = false;
};

// The process stays up afterwards, so a notification it queued is still
// delivered; the test ends it.
void finish(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void on_result(GObject* view, GAsyncResult* result, gpointer) {
  platform::GErrorPtr error;
  auto value = platform::GObjectPtr<JSCValue>::adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error.out()));
  if (!value) {
    finish((std::string("probe failed: ") + (error ? error.get()->message : "no value")).c_str());
    return;
  }
  platform::GString_ text(jsc_value_to_string(value.get()));
  finish(text.get());
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  if (event == WEBKIT_LOAD_STARTED) probe->committed = false;
  if (event == WEBKIT_LOAD_COMMITTED) probe->committed = true;
  // A load refused for its certificate never commits; it is retried once the
  // test root is trusted, and only the page that did load is probed.
  if (event != WEBKIT_LOAD_FINISHED || !probe->committed || probe->started) return;
  probe->started = true;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "title", "s", probe->title.c_str());
  webkit_web_view_call_async_javascript_function(view, CONSTRUCT, -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, on_result, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: page_bridge_probe LABEL URL\n");
    return 2;
  }
  std::string label = argv[1];
  auto start = url::Url::parse(argv[2]);
  if (!start) return 2;
  auto* probe = new Probe{"probe " + label};  // lives until the process ends

  platform::AppBuilder builder;
  builder.install(std::make_unique<desktop::DesktopNotifications>());
  builder.setup([label, start = *start, probe](platform::App& app) -> Result<void> {
    auto built = platform::WebviewWindowBuilder(label, start).title("QuillStone probe").build(app);
    if (!built) return built.error();
    platform::WindowState* state = app.handle().core()->window(label);
    g_signal_connect(state->web_view, "load-changed", G_CALLBACK(on_load_changed), probe);
    return {};
  });
  auto config = config::build_shell_config();
  if (!config) return 2;
  auto app = builder.build(std::move(config).value());
  if (!app) {
    std::fprintf(stderr, "%s\n", app.error().display().c_str());
    return 2;
  }
  app.value().run();
}
