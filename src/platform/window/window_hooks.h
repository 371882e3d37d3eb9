#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "url/url.h"

namespace quillstone::platform {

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

// What the engine knows of how a navigation or new-window request came about.
struct NavigationRequest {
  bool user_gesture = false;  // a click or key press of the user led to it
};

// The hooks a window is built with; each is called on the main thread and
// answers without waiting for work that needs it.
using NavigationHook =
    std::function<NavigationDecision(const url::Url& target, const NavigationRequest& request)>;
using NewWindowHook = std::function<NewWindowResponse(const url::Url& target, const WindowFeatures& features,
                                                      const NavigationRequest& request)>;
// Requested: true allows the download to the event's destination, false cancels it.
using DownloadHook = std::function<bool(DownloadEvent& event)>;

}  // namespace quillstone::platform
