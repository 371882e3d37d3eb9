#include "app/run.h"

#include <memory>

#include "app/setup_step.h"
#include "config/shell_config.h"
#include "desktop/deep_link_intake.h"
#include "desktop/desktop_notifications.h"
#include "desktop/opener.h"
#include "os/locale_languages.h"
#include "os/translations.h"
#include "platform/app/app.h"
#include "platform/sandbox/web_content_sandbox.h"
#include "runtime/fatal.h"

namespace quillstone::app {

void run() {
  os::bound_language_variable();
  // First, before any other thread: the probe runs while the rest starts.
  auto sandbox = platform::PendingSandboxDecision::start();
  os::use_translations(os::translations_directory());
  platform::AppBuilder builder;
  builder.sandbox(std::move(sandbox));
  builder.install(std::make_unique<desktop::Opener>());
  builder.install(std::make_unique<desktop::DesktopNotifications>());
  builder.install(std::make_unique<desktop::DeepLinkIntake>());
  builder.setup(setup_step);

  // The configuration is compiled-in data, so it is built right here.
  auto config = config::build_shell_config();
  if (!config) {
    runtime::fatal("creating the configuration failed: " + config.error().display());
  }

  auto app = builder.build(std::move(config).value());
  if (!app) {
    runtime::fatal("error while running the QuillStone desktop shell: " + app.error().display());
  }
  app.value().run();
}

}  // namespace quillstone::app
