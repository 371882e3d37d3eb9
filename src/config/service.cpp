#include "config/service.h"

#include <string>

#include "runtime/fatal.h"

namespace quillstone::config {

namespace {

url::Url parsed_origin() {
  auto parsed = url::Url::parse(SERVICE_ORIGIN);
  if (!parsed) {
    // The origin is checked when the shell is configured, so this is a build
    // that cannot work at all.
    runtime::fatal("the service origin " + std::string(SERVICE_ORIGIN) + " is not valid");
  }
  return *std::move(parsed);
}

}  // namespace

const url::Url& service_origin() {
  static const url::Url origin = parsed_origin();
  return origin;
}

std::optional<url::Url> service_url(std::string_view path) {
  return url::Url::parse(std::string(SERVICE_ORIGIN) + std::string(path));
}

}  // namespace quillstone::config
