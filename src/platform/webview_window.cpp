/*
 * Builds GTK windows that each hold one WebKit view, and gives callers handles to steer them. The
 * builder gathers options; build() moves the hooks into a heap-allocated WindowState, connects
 * signal handlers that reach it by raw pointer, hands it to the core and starts the first load. A
 * handle keeps the core and a label instead of widget pointers, so each call looks the window up
 * again and copes with one that is gone. Widget work belongs on the main thread: calls from other
 * threads are posted there, and a cookie read blocks its caller until the answer comes back.
 */
#include "shell/webview_window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <future>
#include <memory>

#include "shell/app.h"
#include "shell/app_core.h"
#include "shell/context_menu.h"
#include "shell/cookie_request.h"
#include "shell/file_uploads.h"
#include "shell/page_bridge.h"
#include "shell/web_context.h"
#include "shell/window_colours.h"
#include "shell/window_state.h"

namespace quillstone::shell {

// Filled by the setters and spent by build(), which moves the hooks and error pages out, so one
// set of options is good for one window.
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
  std::optional<ErrorPages> error_pages;
  std::optional<std::string> zoom_file_name;
};

namespace {

// TRUE tells WebKit that the decision was settled here by use or ignore; FALSE leaves it to the
// engine's default handler.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses keep the engine's handling (show, or download)
  }
  // Both types let through above carry a navigation policy decision, so the cast holds; a response
  // decision is another class and must have returned by now.
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto target = url::Url::parse(uri ? uri : "");

  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No new window is ever created; an address that does not parse opens nothing.
    if (target && state->on_new_window) {
      (void)state->on_new_window(*target, WindowFeatures{});
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // An address that does not parse goes ahead without the hook.
  if (!target || !state->on_navigation || state->on_navigation(*target) == NavigationDecision::Allow) {
    // Also reached when no navigation hook was set, so such a window lets each address go ahead.
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// Links that name a new window come through the policy decision above, but
// windows opened by a script arrive only here. Either way the hook decides
// and no window is ever created.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (auto target = url::Url::parse(uri ? uri : ""); target && state->on_new_window) {
    (void)state->on_new_window(*target, WindowFeatures{});
  }
  // Null tells WebKit that no view was made, so the script's request for a window fails.
  return nullptr;
}

// Clears the widget pointers while the state still exists, so work that looks the window up during
// the rest of its destruction finds null instead of dying widgets. It runs before forget_window,
// which is connected with G_CONNECT_AFTER and removes the state.
void on_destroy(GtkWidget*, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  state->window = nullptr;
  state->web_view = nullptr;
}

// Context for forget_window. It has its own copy of the label, because the one in WindowState
// belongs to the very state being removed.
struct WindowLabel {
  AppCore* core;
  std::string label;
};

void forget_window(GtkWidget*, gpointer data) {
  auto& entry = GlibContext<WindowLabel>::of(data);
  entry.core->remove_window(entry.label);
}

// GTK paints no background for an app-paintable window, so the theme's is drawn here first.
// Returning FALSE lets the drawing go on to the child widgets.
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
  // The pixbuf borrows the pixels (no copy, no free function), so the icon's bytes must outlive
  // it. Rows are packed at four bytes a pixel: an icon 32 pixels wide has rows of 128 bytes.
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB,
                                                                      TRUE, 8, icon.width, icon.height,
                                                                      icon.width * 4, nullptr, nullptr));
  gtk_window_set_icon(window, pixbuf.get());
}

// The scripts run at document start, ahead of the page's own, and the null lists put no limit on
// addresses. The manager takes its own reference to each script, so the local one can go at the
// end of each turn.
GObjectPtr<WebKitUserContentManager> content_with_scripts(const std::vector<std::string>& scripts) {
  auto content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  for (const auto& source : scripts) {
    GOwned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), script.get());
  }
  return content;
}

void on_cookies(GObject* source, GAsyncResult* result, gpointer data) {
  auto request = GlibContext<std::shared_ptr<CookieRequest>>::take_back(data);
  GErrorPtr error;
  GList* list = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, &error.out());
  if (error) {
    (*request)->answer(make_error(std::string("could not read cookies: ") + error.get()->message));
    return;
  }
  std::vector<Cookie> cookies;
  // An empty result is a null list, not a failure: the loop is skipped and an empty vector becomes
  // the answer. Failure is told by the error alone.
  for (GList* item = list; item; item = item->next) {
    auto* cookie = static_cast<SoupCookie*>(item->data);
    cookies.push_back(Cookie{soup_cookie_get_name(cookie), soup_cookie_get_value(cookie),
                             soup_cookie_get_domain(cookie), soup_cookie_get_path(cookie),
                             soup_cookie_get_secure(cookie) != FALSE,
                             soup_cookie_get_http_only(cookie) != FALSE});
  }
  // The finish call gives over the cookies as well as the list, so both are freed here, after the
  // last read from them.
  g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
  (*request)->answer(std::move(cookies));
}

}  // namespace

// Options not named here keep their defaults, so the window opens at 800 by 600 unless inner_size
// is called.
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
// Repeated calls add up, where the other setters replace the earlier value.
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

// Setting this is what makes build() create a PageRecovery for the window.
WebviewWindowBuilder& WebviewWindowBuilder::error_pages(ErrorPages pages) {
  options_->error_pages = std::move(pages);
  return *this;
}
// The file name doubles as the switch: without it build() creates no WindowKeys.
WebviewWindowBuilder& WebviewWindowBuilder::window_keys(std::string zoom_file_name) {
  options_->zoom_file_name = std::move(zoom_file_name);
  return *this;
}

// The checks that can return an error come before any widget is made or option moved, so a failed
// build leaves the options whole and nothing to undo.
Result<WebviewWindow> WebviewWindowBuilder::build(App& app) {
  AppCore& core = *app.handle().core();
  core.expect_main_thread("windows are built on the main thread");
  Options& options = *options_;
  // The label is the key by which handles and forget_window find the window, so it must be unique
  // among open ones.
  if (core.has_window(options.label)) {
    return make_error("a window with the label \"" + options.label + "\" already exists");
  }
  auto context = shared_web_context(core);
  if (!context) {
    return context.error();
  }

  // The services' page scripts reach every frame through the page bridge.
  auto content = content_with_scripts(options.top_frame_scripts);

  // On the heap so that its address stays the same when ownership moves to the core; the signal
  // handlers keep that address.
  auto state = std::make_unique<WindowState>();
  state->label = options.label;
  state->on_navigation = std::move(options.on_navigation);
  state->on_new_window = std::move(options.on_new_window);
  state->on_download = std::move(options.on_download);

  // Belonging to the application, the window keeps it running for as long as it is open.
  GtkWidget* window = gtk_application_window_new(core.application.get());
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  if (options.min_size) {
    // The hint flag tells GTK to read the two minimum fields alone, so the zeros in the rest set
    // no limits.
    GdkGeometry geometry{};
    geometry.min_width = options.min_size->first;
    geometry.min_height = options.min_size->second;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  set_icon(GTK_WINDOW(window), core.config.window_icon);
  gtk_widget_set_app_paintable(window, TRUE);

  // Both properties can be set only at construction. The new view has a floating reference, which
  // the box takes over when the view is packed.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.value(),
                                            "user-content-manager", content.get(), nullptr));
  // The page fills the window; a find bar may sit above it.
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(column), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);
  state->window = window;
  state->web_view = view;

  // Every handler is disconnected with the window's state, before its hooks go.
  WindowState* raw = state.get();
  state->signals.emplace_back(window, g_signal_connect(window, "draw", G_CALLBACK(draw_background), nullptr));
  state->signals.emplace_back(view,
                              g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), raw));
  state->signals.emplace_back(view, g_signal_connect(view, "create", G_CALLBACK(on_create), raw));
  state->signals.emplace_back(window, g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw));
  state->signals.push_back(trust_extra_roots(view));
  attach_page_bridge(core, view, state->signals);
  paint_view_like_window(window, view, state->signals);
  filter_context_menus(view, state->signals);
  choose_uploads_natively(window, view, state->signals);
  if (options.error_pages) {
    // The stylesheet must be registered before the next statement, which moves the error pages
    // away.
    core.window_assets.push_back(config::LocalAsset{options.error_pages->stylesheet_path, "text/css",
                                                    options.error_pages->stylesheet});
    state->recovery =
        std::make_unique<PageRecovery>(window, view, std::move(*options.error_pages),
                                       core.config.content_security_policy, runtime::system_clock());
  }
  if (options.zoom_file_name) {
    // The website data folder made with the web context is the shell's data folder.
    auto zoom_file =
        std::filesystem::path(g_get_user_data_dir()) / core.config.identifier / *options.zoom_file_name;
    // Made after the recovery, whose pointer it borrows; that pointer is null when no error pages
    // were set.
    state->keys = std::make_unique<WindowKeys>(window, GTK_BOX(column), view, std::move(zoom_file),
                                               state->recovery.get());
  }

  // The window forgets its state (hooks included) when it is destroyed; the
  // label lookup finds nothing from then on. This one handler lives with the
  // window itself, since it is the one that ends the state; its context is
  // freed with the handler.
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(forget_window),
      GlibContext<WindowLabel>::hand_over(std::make_unique<WindowLabel>(WindowLabel{&core, options.label})),
      GlibContext<WindowLabel>::destroy_closure, G_CONNECT_AFTER);

  // The core owns the state before the load starts, so a lookup by label works from the first
  // navigation on. The local pointer is empty afterwards, hence the use of view and window below.
  core.add_window(std::move(state));
  // WebKit needs a null-terminated string, which a view does not promise, so the address is copied
  // into one.
  std::string start(options.start_url.href_view());
  webkit_web_view_load_uri(view, start.c_str());
  gtk_widget_show_all(window);
  return WebviewWindow(app.handle().core(), options.label);
}

// The work owns copies of the label and address, so neither this handle nor the target need last
// until it runs. On the main thread a missing window is an error; from another thread the result
// is that of run_on_main_thread, and the work does nothing if the window has gone by then.
Result<void> WebviewWindow::navigate(const url::Url& target) const {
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

// Raises a window that is visible and not minimised, and leaves others as they are. Unlike
// navigate, it treats a missing window as nothing to do, even on the main thread.
Result<void> WebviewWindow::set_focus() const {
  auto work = [core = core_, label = label_] {
    WindowState* state = core->window(label);
    if (!state || !state->window) {
      return;
    }
    GtkWindow* window = GTK_WINDOW(state->window);
    // Null until the window is realised, in which case it counts as not minimised and visibility
    // decides.
    GdkWindow* surface = gtk_widget_get_window(state->window);
    bool minimised = surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED);
    if (gtk_widget_get_visible(state->window) && !minimised) {
      // The call takes milliseconds and the clock counts microseconds, so 5,000,000 becomes 5,000.
      gtk_window_present_with_time(window, g_get_monotonic_time() / 1000);
    }
  };
  if (std::this_thread::get_id() == core_->main_thread) {
    work();
    return {};
  }
  return AppHandle(core_).run_on_main_thread(std::move(work));
}

// The request travels from this thread into the posted work, then to on_cookies, which answers it
// and wakes the wait at the end. On the main thread that wait would block the loop that has to
// deliver the answer.
Result<std::vector<Cookie>> WebviewWindow::cookies_for_url(const url::Url& target) const {
  if (std::this_thread::get_id() == core_->main_thread) {
    return make_error("cookies cannot be read on the main thread: the answer needs the main thread");
  }
  // The posted work owns the request (this thread keeps only the answer's
  // future), and the cookie read owns it once started: if either is dropped
  // unrun, the request answers with an error.
  auto request = std::make_shared<CookieRequest>();
  // Taken before the request is moved into the work, which leaves the local pointer null.
  auto answer = request->future();
  auto posted = AppHandle(core_).run_on_main_thread(
      [core = core_, label = label_, request = std::move(request), href = std::string(target.href_view())] {
        WindowState* state = core->window(label);
        if (!state || !state->web_view) {
          request->answer(make_error("the window \"" + label + "\" is gone"));
          return;
        }
        WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(state->web_view);
        // Starts the read and returns at once. The callback gets its own shared pointer, since the
        // one in the posted work may be gone before the cookies arrive.
        webkit_cookie_manager_get_cookies(webkit_website_data_manager_get_cookie_manager(data), href.c_str(),
                                          nullptr, on_cookies,
                                          GlibContext<std::shared_ptr<CookieRequest>>::hand_over(
                                              std::make_unique<std::shared_ptr<CookieRequest>>(request)));
      });
  // Work that was not posted reads no cookies, so the posting error is returned in place of the
  // future's answer.
  if (!posted) {
    return posted.error();
  }
  return answer.get();
}

}  // namespace quillstone::shell
