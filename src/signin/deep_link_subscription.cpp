// The set-up step's subscription to incoming deep links.
#include "signin/deep_link_subscription.h"

#include <nlohmann/json.hpp>

#include "services/deep_link_service.h"
#include "signin/deep_link_handler.h"

namespace quillstone::signin {

std::optional<std::vector<url::Url>> parse_deep_link_payload(std::string_view payload) {
  const nlohmann::json parsed = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) {
    return std::nullopt;
  }
  std::vector<url::Url> links;
  for (const nlohmann::json& element : parsed) {
    if (!element.is_string()) {
      return std::nullopt;
    }
    std::optional<url::Url> link = url::Url::parse(element.get_ref<const std::string&>());
    if (!link) {
      return std::nullopt;
    }
    links.push_back(std::move(*link));
  }
  return links;
}

void subscribe_deep_links(const platform::AppHandle& app) {
  app.events().listen(std::string(services::DeepLinkService::NEW_URL_EVENT), [app](std::string_view payload) {
    std::optional<std::vector<url::Url>> links = parse_deep_link_payload(payload);
    if (!links) {
      return;
    }
    for (url::Url& link : *links) {
      handle_deep_link(app, std::move(link));
    }
  });
  for (url::Url& link : app.service<services::DeepLinkService>().take_launch_links()) {
    handle_deep_link(app, std::move(link));
  }
}

}  // namespace quillstone::signin
