#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/app_handle.h"
#include "platform/app/plugin.h"
#include "runtime/result.h"
#include "url/url.h"

namespace quillstone::desktop {

// The in-process event that announces incoming links, in the order they came.
struct DeepLinksArrived {
  static constexpr std::string_view NAME = "deep-link://new-url";
  std::vector<url::Url> links;
};

// Registers the shell as the desktop's handler of its URL schemes and takes
// in the deep link the process was started with.
class DeepLinkIntake : public platform::Plugin {
 public:
  static constexpr std::string_view PLUGIN_NAME = "deep-link";

  // Records a link given as the only argument and announces it. Nobody is
  // subscribed yet at this point; the link waits in the current-link record.
  [[nodiscard]] Result<void> initialize(const platform::AppHandle& app,
                                        const std::vector<std::string>& args) override;

  // Writes the handler entry and makes it the default for every configured
  // scheme, in order; the first failure ends it.
  [[nodiscard]] Result<void> register_schemes();

  // The links most recently taken in, if any.
  [[nodiscard]] std::optional<std::vector<url::Url>> current() const;

  // The links taken in at start, handed out once: their announcement came
  // before anyone could listen, so the subscription collects them here.
  [[nodiscard]] std::vector<url::Url> take_launch_links();

 private:
  std::optional<platform::AppHandle> app_;
  // Fixed at start, so a later move of the file does not change what we register.
  std::filesystem::path executable_;

  mutable std::mutex mutex_;
  std::optional<std::vector<url::Url>> current_;
  bool launch_links_taken_ = false;
};

}  // namespace quillstone::desktop
