/*
 * Collects a window's settings and, in `build`, turns them into a GTK window with one web view,
 * joined by a WindowState that holds the hooks, signal connections and attachments. The setters
 * only store values, and `build` returns its errors before a widget is made. The state is filled
 * and connected first, then handed to the core, and only then does the page start to load. When
 * the window is destroyed, one handler clears the state's widget pointers and a later one removes
 * the state from the core.
 */
#include "platform/window/window_builder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/app_core.h"
#include "platform/page_bridge/page_bridge.h"
#include "platform/web_context/extra_root_trust.h"
#include "platform/web_context/web_context.h"
#include "platform/window/window_downloads.h"
#include "platform/window/window_private.h"

namespace quillstone::platform {

struct WebviewWindowBuilder::Options {
  std::string label;
  url::Url start_url;
  std::string title;
  int width = 800;
  int height = 600;
  std::optional<std::pair<int, int>> min_size;
  std::vector<std::string> top_frame_scripts;
  NavigationHook on_navigation;
  NewWindowHook on_new_window;
  DownloadHook on_download;
  std::vector<Attach> attachments;
};

namespace {

// Runs before `forget_window`, so whoever finds the state in between sees null pointers instead of
// widgets that are being destroyed.
void on_destroy(GtkWidget*, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  state->window = nullptr;
  state->web_view = nullptr;
}

struct WindowLabel {
  AppCore* core;
  std::string label;
};

// Works from a label of its own, since the state and the label inside it go away in this call.
void forget_window(GtkWidget*, gpointer data) {
  auto& entry = GlibContext<WindowLabel>::of(data);
  entry.core->remove_window(entry.label);
}

// Paints the themed background that GTK leaves to the application once the window is
// app-paintable; returning FALSE lets the drawing go on to the children.
gboolean draw_background(GtkWidget* widget, cairo_t* cr, gpointer) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  gtk_render_background(style, cr, 0, 0, gtk_widget_get_allocated_width(widget),
                        gtk_widget_get_allocated_height(widget));
  return FALSE;
}

void set_icon(GtkWindow* window, const config::Icon& icon) {
  if (icon.rgba.empty()) {
    return;
  }
  // Eight bits for each of four channels, so a row takes width * 4 bytes: 32 pixels make 128. The
  // pixbuf neither copies nor frees the bytes, so the icon in the config must outlive its use by
  // the window.
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB,
                                                                      TRUE, 8, icon.width, icon.height,
                                                                      icon.width * 4, nullptr, nullptr));
  gtk_window_set_icon(window, pixbuf.get());
}

GObjectPtr<WebKitUserContentManager> content_with_scripts(const std::vector<std::string>& scripts) {
  auto content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  for (const auto& source : scripts) {
    // The manager keeps its own reference to the script, so this one can go at the end of each
    // turn; the two null lists mean no address filter.
    GOwned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), script.get());
  }
  return content;
}

}  // namespace

WebviewWindowBuilder::WebviewWindowBuilder(std::string label, url::Url start_url)
    : options_(std::make_shared<Options>(Options{std::move(label), std::move(start_url)})) {}

WebviewWindowBuilder& WebviewWindowBuilder::title(std::string title) {
  options_->title = std::move(title);
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::inner_size(int width, int height) {
  options_->width = width;
  options_->height = height;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::min_inner_size(int width, int height) {
  options_->min_size = {width, height};
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::initialization_script_top_frame(std::string script) {
  options_->top_frame_scripts.push_back(std::move(script));
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::on_navigation(NavigationHook hook) {
  options_->on_navigation = std::move(hook);
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::on_new_window(NewWindowHook hook) {
  options_->on_new_window = std::move(hook);
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::on_download(DownloadHook hook) {
  options_->on_download = std::move(hook);
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::attach(Attach attach) {
  options_->attachments.push_back(std::move(attach));
  return *this;
}

Result<WebviewWindow> WebviewWindowBuilder::build(App& app) {
  AppCore& core = *app.handle().core();
  core.expect_main_thread("windows are built on the main thread");
  Options& options = *options_;
  // Handles and posted work find the window by its label, so two windows must not share one.
  if (core.has_window(options.label)) {
    return make_error("a window with the label \"" + options.label + "\" already exists");
  }
  // Read before the next call, which may fill `core.web_context`; afterwards a new context could
  // not be told from an old one.
  const bool context_is_new = !core.web_context;
  auto context = shared_web_context(core);
  if (!context) {
    return context.error();
  }
  // Downloads end in a window, so the window part watches them on the
  // context, once, when the first window makes it.
  if (context_is_new) {
    core.web_context_signals.push_back(watch_downloads(core, context.value()));
  }

  // The window's own top-frame scripts; the plug-ins' page scripts reach
  // every frame through the page bridge instead.
  auto content = content_with_scripts(options.top_frame_scripts);

  auto state = std::make_unique<WindowState>();
  // The label is copied because it is needed again below, but the hooks are moved out, so a
  // builder gives them to one window only.
  state->label = options.label;
  state->on_navigation = std::move(options.on_navigation);
  state->on_new_window = std::move(options.on_new_window);
  state->on_download = std::move(options.on_download);

  GtkWidget* window = gtk_application_window_new(core.application.get());
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  if (options.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = options.min_size->first;
    geometry.min_height = options.min_size->second;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  set_icon(GTK_WINDOW(window), core.config.window_icon);
  gtk_widget_set_app_paintable(window, TRUE);

  // The context and the content manager can be set only while the view is constructed, so they are
  // passed as properties here.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.value(),
                                            "user-content-manager", content.get(), nullptr));
  // The page fills the window; an attached feature may put a bar above it.
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // Packed to expand and fill, the view takes the height that bars packed from the start leave
  // over.
  gtk_box_pack_end(GTK_BOX(column), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);
  state->window = window;
  state->web_view = view;

  // Every handler is disconnected with the window's state, before its hooks go.
  WindowState* raw = state.get();
  state->signals.emplace_back(window, g_signal_connect(window, "draw", G_CALLBACK(draw_background), nullptr));
  state->signals.emplace_back(window, g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw));
  // Reads the view from the state, so `web_view` must be set by now.
  connect_policy_hooks(*state);
  state->signals.push_back(trust_extra_roots(view));
  state->signals.push_back(verify_web_content_sandbox(core, view));
  state->signals.push_back(check_spelling_from_the_first_field(context.value(), content.get()));
  attach_page_bridge(core, view, state->signals);
  const WindowParts parts{window, GTK_BOX(column), view, app.handle()};
  // The label is not registered yet, so an attach function must work with the parts it gets and
  // not look the window up; one that returns null adds nothing.
  for (const Attach& attach : options.attachments) {
    if (auto attachment = attach(parts)) {
      state->attachments.push_back(std::move(attachment));
    }
  }

  // The window forgets its state (hooks included) when it is destroyed; the
  // label lookup finds nothing from then on. This one handler lives with the
  // window itself, since it is the one that ends the state; its context is
  // freed with the handler.
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(forget_window),
      GlibContext<WindowLabel>::hand_over(std::make_unique<WindowLabel>(WindowLabel{&core, options.label})),
      GlibContext<WindowLabel>::destroy_closure, G_CONNECT_AFTER);

  // Only the pointer moves; the state stays at the address the handlers were given.
  core.add_window(std::move(state));
  // A string of its own gives the null-terminated text that the C call needs.
  std::string start(options.start_url.href_view());
  webkit_web_view_load_uri(view, start.c_str());
  gtk_widget_show_all(window);
  return WebviewWindow(app.handle().core(), options.label);
}

}  // namespace quillstone::platform
