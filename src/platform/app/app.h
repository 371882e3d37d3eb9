#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "config/shell_config.h"
#include "platform/app/app_handle.h"
#include "platform/app/plugin.h"
#include "platform/sandbox/web_content_sandbox.h"
#include "runtime/result.h"

namespace quillstone::platform {

class App;

using SetupStep = std::function<Result<void>(App& app)>;

// The running application: owns the windows, the plug-ins and the event bus.
class App {
 public:
  explicit App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  [[nodiscard]] AppHandle handle() const { return AppHandle(core_); }

  // Runs the event loop on the main thread. The set-up step runs once when
  // the loop is ready; the process ends inside the loop (status 0 when the
  // last window closes, 101 when the set-up step fails). Never returns.
  [[noreturn]] void run();

 private:
  std::shared_ptr<AppCore> core_;
};

class AppBuilder {
 public:
  AppBuilder();

  // Plug-ins are initialised in installation order when the app is built.
  AppBuilder& install(std::unique_ptr<Plugin> plugin);
  AppBuilder& setup(SetupStep step);
  // The sandbox decision started early (first thing in the process); without
  // it the web context decides when it is made.
  AppBuilder& sandbox(PendingSandboxDecision pending);

  // Creates the toolkit application, registers it, initialises the plug-ins.
  [[nodiscard]] Result<App> build(config::ShellConfig config);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupStep setup_;
  PendingSandboxDecision sandbox_;
};

}  // namespace quillstone::platform
