#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/setup_step.h"
#include "config/shell_config.h"
#include "os/translations.h"
#include "services/deep_link_service.h"
#include "services/notification_service.h"
#include "services/opener.h"
#include "shell/app.h"
#include "shell/fatal.h"

namespace quillstone::app {

void run() {
  os::use_translations(os::translations_directory());
  shell::AppBuilder builder;
  builder.install(std::make_unique<services::Opener>());
  builder.install(std::make_unique<services::NotificationService>());
  builder.install(std::make_unique<services::DeepLinkService>());
  builder.setup(setup_step);

  // The configuration is compiled-in data, so it is built right here.
  auto config = config::build_shell_config();
  if (!config) {
    std::fprintf(stderr, "creating the configuration failed: %s\n", config.error().display().c_str());
    std::exit(101);
  }

  auto app = builder.build(std::move(config).value());
  if (!app) {
    shell::fatal("error while running the QuillStone desktop shell: " + app.error().display());
  }
  app.value().run();
}

}  // namespace quillstone::app
