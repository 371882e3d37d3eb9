#pragma once

#include <functional>
#include <string>

#include "tab/error_page.h"
#include "tab/load_failure.h"

namespace quillstone::tab {

// The window's answer to a page that cannot be shown: the error page for a
// failure and the address that failed.
using ErrorPageFor = std::function<ErrorPage(LoadFailure failure, const std::string& address)>;

// What a window shows in place of a page that failed.
struct ErrorPages {
  std::string stylesheet_path;  // where the local assets serve the stylesheet, "/..."
  std::string stylesheet;       // its text
  ErrorPageFor page_for;
};

}  // namespace quillstone::tab
