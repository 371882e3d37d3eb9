/*
 * Acts on a window through its label, which is looked up again when the work runs, since the
 * window may close before posted work gets its turn. Work runs at once on the main thread and is
 * posted from other threads, where success means only that it was posted.
 */
#include "platform/window/webview_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/app/app_core.h"
#include "platform/app/app_handle.h"
#include "platform/window/window_private.h"

namespace quillstone::platform {

Result<void> WebviewWindow::navigate(const url::Url& target) const {
  // The address is copied because `target` may be gone when posted work runs.
  auto work = [core = core_, label = label_, href = std::string(target.href_view())] {
    if (WindowState* state = core->window(label); state && state->web_view) {
      webkit_web_view_load_uri(state->web_view, href.c_str());
    }
  };
  if (std::this_thread::get_id() == core_->main_thread) {
    if (!core_->window(label_)) {
      return make_error("the window \"" + label_ + "\" is gone");
    }
    work();
    return {};
  }
  return AppHandle(core_).run_on_main_thread(std::move(work));
}

Result<void> WebviewWindow::set_focus() const {
  auto work = [core = core_, label = label_] {
    WindowState* state = core->window(label);
    if (!state || !state->window) {
      return;
    }
    GtkWindow* window = GTK_WINDOW(state->window);
    GdkWindow* surface = gtk_widget_get_window(state->window);
    bool minimised = surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED);
    // Presenting would also show a hidden window or restore a minimised one, so both are ruled out
    // first. The time is passed in milliseconds, so 5,000,000 microseconds become 5,000.
    if (gtk_widget_get_visible(state->window) && !minimised) {
      gtk_window_present_with_time(window, g_get_monotonic_time() / 1000);
    }
  };
  if (std::this_thread::get_id() == core_->main_thread) {
    work();
    return {};
  }
  return AppHandle(core_).run_on_main_thread(std::move(work));
}

// Defined with the window handle it makes.
std::optional<WebviewWindow> AppHandle::get_webview_window(std::string_view label) const {
  std::string key(label);
  if (!core_->has_window(key)) {
    return std::nullopt;
  }
  return WebviewWindow(core_, std::move(key));
}

}  // namespace quillstone::platform
