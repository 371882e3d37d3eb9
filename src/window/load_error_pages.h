#pragma once

#include <string>

#include "tab/page_recovery_options.h"

namespace quillstone::window {

// Where the local assets serve the error pages' style.
inline constexpr const char* LOAD_ERROR_STYLESHEET_PATH = "/load-error.css";

// What the main window says when the calendar cannot be shown, in the
// product's words; the button goes back to `address`.
[[nodiscard]] tab::ErrorPage load_error_page(tab::LoadFailure failure, const std::string& address);

// The error pages' style in the product's colours, light and dark.
[[nodiscard]] const std::string& load_error_stylesheet();

// Both together, as the tab's recovery takes them.
[[nodiscard]] tab::ErrorPages main_window_error_pages();

}  // namespace quillstone::window
