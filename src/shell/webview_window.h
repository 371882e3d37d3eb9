#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/result.h"
#include "shell/page_recovery_options.h"
#include "url/url.h"

namespace quillstone::shell {

class AppCore;
class App;

// A cookie as the web view's cookie store holds it.
struct Cookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path;
  bool secure = false;
  bool http_only = false;
};

// A download event of a window, reported on the main thread.
struct DownloadEvent {
  enum class Kind { Requested, Finished };
  Kind kind = Kind::Requested;
  // The download's URL, exactly as the web view reports it.
  std::string url;
  // Requested: the proposed destination; the hook may overwrite it.
  // Finished: the destination this download was saved to (empty if none was set).
  std::filesystem::path destination;
  // Finished: whether the download completed.
  bool success = false;
  // Finished without success: the engine's reason ("No space left on device").
  std::string error;
};

enum class NavigationDecision { Allow, Refuse };
enum class NewWindowResponse { Deny };

// The features a page asked for when it requested a new window.
struct WindowFeatures {
  std::optional<int> width;
  std::optional<int> height;
};

using NavigationHook = std::function<NavigationDecision(const url::Url& target)>;
using NewWindowHook =
    std::function<NewWindowResponse(const url::Url& target, const WindowFeatures& features)>;
// Requested: true allows the download to the event's destination, false cancels it.
using DownloadHook = std::function<bool(DownloadEvent& event)>;

// A window with one web view, reached by its label from any thread. The
// object is a lookup result, not an owner: the window lives until closed.
class WebviewWindow {
 public:
  WebviewWindow(std::shared_ptr<AppCore> core, std::string label)
      : core_(std::move(core)), label_(std::move(label)) {}

  [[nodiscard]] const std::string& label() const { return label_; }

  // Navigates the top frame. On the main thread it happens before the call
  // returns; from another thread it is posted and happens later.
  [[nodiscard]] Result<void> navigate(const url::Url& target) const;

  // Presents the window if it is visible and not minimised; otherwise nothing.
  [[nodiscard]] Result<void> set_focus() const;

  // The stored cookies that match the URL, HttpOnly ones included. Blocks the
  // caller until the main thread has asked the cookie store; must never be
  // called on the main thread.
  [[nodiscard]] Result<std::vector<Cookie>> cookies_for_url(const url::Url& target) const;

 private:
  std::shared_ptr<AppCore> core_;
  std::string label_;
};

// Builds a window with one web view loading a remote page.
class WebviewWindowBuilder {
 public:
  WebviewWindowBuilder(std::string label, url::Url start_url);

  WebviewWindowBuilder& title(std::string title);
  WebviewWindowBuilder& inner_size(int width, int height);
  WebviewWindowBuilder& min_inner_size(int width, int height);
  // A script run at the start of every document of the top frame only.
  WebviewWindowBuilder& initialization_script_top_frame(std::string script);
  WebviewWindowBuilder& on_navigation(NavigationHook hook);
  WebviewWindowBuilder& on_new_window(NewWindowHook hook);
  WebviewWindowBuilder& on_download(DownloadHook hook);
  // Shows these pages in place of a page that failed, retries it, and
  // recovers from a stopped web process.
  WebviewWindowBuilder& error_pages(ErrorPages pages);
  // Reload, zoom, back and forward keys; the zoom is remembered in a file of
  // this name in the shell's data folder.
  WebviewWindowBuilder& window_keys(std::string zoom_file_name);

  // Must run on the main thread. Fails when the label is taken or the window
  // cannot be created.
  [[nodiscard]] Result<WebviewWindow> build(App& app);

  struct Options;

 private:
  std::shared_ptr<Options> options_;
};

}  // namespace quillstone::shell
