// The set-up step's subscription to incoming deep links.
#include "signin/deep_link_subscription.h"

#include "desktop/deep_link_intake.h"
#include "signin/deep_link_handler.h"

namespace quillstone::signin {

void subscribe_deep_links(const platform::AppHandle& app) {
  // The listener outlives this call, so it holds its own copy of the handle. The links in the
  // event are const, so each is copied into handle_deep_link.
  app.events().listen<desktop::DeepLinksArrived>([app](const desktop::DeepLinksArrived& arrived) {
    for (const url::Url& link : arrived.links) {
      handle_deep_link(app, link);
    }
  });
  // These links can be moved from.
  for (url::Url& link : app.plugin<desktop::DeepLinkIntake>().take_launch_links()) {
    handle_deep_link(app, std::move(link));
  }
}

}  // namespace quillstone::signin
