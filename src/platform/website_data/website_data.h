#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/gobject/gobject_ptr.h"

namespace quillstone::platform {

// The website data of every window: kept under the data and cache homes in
// folders named by the identifier, cookies in SQLite, a damaged store moved
// aside first; kept in memory for this run, with one warning, where either
// folder cannot be made or written.
[[nodiscard]] GObjectPtr<WebKitWebsiteDataManager> website_data_manager(const std::string& identifier);

}  // namespace quillstone::platform
