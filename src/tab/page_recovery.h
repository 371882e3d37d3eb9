#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/buses/resume_watch.h"
#include "platform/gobject/gobject_ptr.h"
#include "platform/window/window_builder.h"
#include "runtime/clock.h"
#include "tab/crash_guard.h"
#include "tab/error_page.h"
#include "tab/load_failure.h"
#include "tab/page_recovery_options.h"
#include "tab/retry_controller.h"
#include "tab/window_action_set.h"

namespace quillstone::tab {

// Keeps a window's page from stranding its user: shows an error page in
// place of a top-frame load that failed, tries the address again on the
// retry controller's schedule, and reloads after the web process stopped
// (crashed, or ended by the engine for its memory).
// It carries out the window's reload actions, so a reload on an error page
// tries the address that failed. Main thread; lives as long as the window's
// state.
class PageRecovery : public platform::WindowAttachment {
 public:
  // `memory_limit_mb`: the budget the engine holds the page's process to.
  PageRecovery(GtkWidget* window, WebKitWebView* view, ErrorPages pages, std::string content_security_policy,
               std::uint64_t memory_limit_mb, runtime::Clock& clock);
  ~PageRecovery() override;
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

 private:
  // Reloads the page; on an error page, loads the address that failed.
  void reload(bool bypass_cache);

  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error,
                                 gpointer data);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer data);
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer data);
  static gboolean on_window_event(GtkWidget* widget, GdkEvent* event, gpointer data);
  static gboolean on_timer(gpointer data);
  static gboolean on_cancel_check(gpointer data);

  void show_error_page(LoadFailure failure, const std::string& address);
  void follow(RetryStep step);
  void update_visibility();

  GtkWidget* window_;
  WebKitWebView* view_;
  ErrorPages pages_;
  std::string content_security_policy_;
  std::uint64_t memory_limit_mb_;
  runtime::Clock& clock_;
  RetryController retry_;
  CrashGuard crashes_;
  // The address the error page stands for, and the last one that loaded.
  std::string failed_address_;
  std::string last_address_;
  bool showing_error_page_ = false;
  guint timer_ = 0;
  // Loads started so far, and the check that follows a cancelled load: one
  // that no new load replaced was not the user's doing.
  unsigned loads_started_ = 0;
  bool load_committed_ = false;  // the load under way has shown something
  unsigned loads_at_cancel_ = 0;
  std::string cancelled_address_;
  guint cancel_check_ = 0;
  platform::ResumeWatch resume_;
  std::vector<platform::ScopedSignal> signals_;
  WindowActionSet actions_;
};

// Recovery for a new window, showing `pages`; their style is served with the
// local assets.
[[nodiscard]] std::unique_ptr<PageRecovery> attach_page_recovery(const platform::WindowParts& parts,
                                                                 ErrorPages pages);

}  // namespace quillstone::tab
