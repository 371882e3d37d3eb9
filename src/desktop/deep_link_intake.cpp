// Deep-link intake: scheme registration and command-line links.
#include "desktop/deep_link_intake.h"

#include <cstdlib>

#include "config/shell_config.h"
#include "desktop/launch_link.h"
#include "desktop/scheme_registration.h"
#include "os/executable.h"

namespace quillstone::desktop {

Result<void> DeepLinkIntake::initialize(const platform::AppHandle& app,
                                        const std::vector<std::string>& args) {
  app_ = app;
  // When the executable's path cannot be determined, an empty path is kept and initialisation
  // still goes on.
  executable_ = os::running_executable().value_or(std::filesystem::path());
  std::optional<url::Url> link = read_launch_link(args, app.config().deep_link_schemes);
  // Starting without a link is the normal case, not an error.
  if (!link) {
    return {};
  }
  std::lock_guard lock(mutex_);
  current_ = std::vector<url::Url>{std::move(*link)};
  app.events().emit(DeepLinksArrived{*current_});
  return {};
}

Result<void> DeepLinkIntake::register_schemes() {
  if (!app_) {
    return make_error("the deep-link intake is not initialised");
  }
  const config::ShellConfig& config = app_->config();
  // Keeps an unset variable apart from an empty one: the first gives nothing, the second an empty
  // string.
  auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  // One handler value serves all schemes, so each is registered with the same executable and
  // environment.
  const SchemeHandler handler = scheme_handler(
      executable_, AppImageEnvironment{variable("APPIMAGE"), variable("APPDIR")}, config.product_name);
  for (const std::string& scheme : config.deep_link_schemes) {
    Result<void> registered = register_scheme(scheme, handler);
    if (!registered) {
      // Schemes registered before the failing one stay registered; nothing is rolled back.
      return registered;
    }
  }
  return {};
}

std::optional<std::vector<url::Url>> DeepLinkIntake::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::vector<url::Url> DeepLinkIntake::take_launch_links() {
  std::lock_guard lock(mutex_);
  // With no link recorded the flag stays unset, so an early call does not use up the single
  // handout.
  if (launch_links_taken_ || !current_) {
    return {};
  }
  launch_links_taken_ = true;
  // Returns a copy, so current() goes on reporting the links after they have been handed out.
  return *current_;
}

}  // namespace quillstone::desktop
