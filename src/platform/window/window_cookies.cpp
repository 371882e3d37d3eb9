/*
 * Reads and watches cookies through the web view's cookie manager, which is used on the main
 * thread only. A read posts work there, which starts an asynchronous WebKit call; its callback
 * answers the request and so wakes the thread that waits on the future. A watch needs no such
 * trip, as its caller must be on the main thread already.
 */
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "platform/app/app_core.h"
#include "platform/app/app_handle.h"
#include "platform/window/cookie_request.h"
#include "platform/window/cookie_watch_private.h"
#include "platform/window/webview_window.h"
#include "platform/window/window_private.h"

namespace quillstone::platform {

namespace {

void on_cookies(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes the request back from the callback's data, so this reference is released on both ways
  // out of the function.
  auto request = GlibContext<std::shared_ptr<CookieRequest>>::take_back(data);
  GErrorPtr error;
  GList* list = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, &error.out());
  if (error) {
    (*request)->answer(make_error(std::string("could not read cookies: ") + error.get()->message));
    return;
  }
  std::vector<Cookie> cookies;
  for (GList* item = list; item; item = item->next) {
    auto* cookie = static_cast<SoupCookie*>(item->data);
    cookies.push_back(Cookie{soup_cookie_get_name(cookie), soup_cookie_get_value(cookie),
                             soup_cookie_get_domain(cookie), soup_cookie_get_path(cookie),
                             soup_cookie_get_secure(cookie) != FALSE,
                             soup_cookie_get_http_only(cookie) != FALSE});
  }
  // The list and its cookies belong to the caller, and their strings have been copied into
  // `cookies` by now, so both can be freed.
  g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
  (*request)->answer(std::move(cookies));
}

}  // namespace

Result<std::vector<Cookie>> WebviewWindow::cookies_for_url(const url::Url& target) const {
  // Waiting here would block the very thread that has to run the posted work and the callback.
  if (std::this_thread::get_id() == core_->main_thread) {
    return make_error("cookies cannot be read on the main thread: the answer needs the main thread");
  }
  // The posted work owns the request (this thread keeps only the answer's
  // future), and the cookie read owns it once started: if either is dropped
  // unrun, the request answers with an error.
  auto request = std::make_shared<CookieRequest>();
  // Taken before the request is moved into the posted work, which leaves `request` empty here.
  auto answer = request->future();
  auto posted = AppHandle(core_).run_on_main_thread(
      [core = core_, label = label_, request = std::move(request), href = std::string(target.href_view())] {
        WindowState* state = core->window(label);
        if (!state || !state->web_view) {
          request->answer(make_error("the window \"" + label + "\" is gone"));
          return;
        }
        WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(state->web_view);
        // The read gets its own shared pointer on the heap, so the request outlives this work and
        // is still there for the callback.
        webkit_cookie_manager_get_cookies(webkit_website_data_manager_get_cookie_manager(data), href.c_str(),
                                          nullptr, on_cookies,
                                          GlibContext<std::shared_ptr<CookieRequest>>::hand_over(
                                              std::make_unique<std::shared_ptr<CookieRequest>>(request)));
      });
  if (!posted) {
    return posted.error();
  }
  // Blocks without a time limit until the request is answered or dropped.
  return answer.get();
}

Result<CookieWatch> WebviewWindow::watch_cookies(std::function<void()> changed) const {
  core_->expect_main_thread("watch_cookies");
  WindowState* state = core_->window(label_);
  if (!state || !state->web_view) {
    return make_error("the window \"" + label_ + "\" is gone");
  }
  WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(state->web_view);
  return CookieWatch(std::make_unique<CookieWatch::State>(
      webkit_website_data_manager_get_cookie_manager(data), std::move(changed)));
}

}  // namespace quillstone::platform
