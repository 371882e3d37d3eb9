#pragma once

#include <string>
#include <string_view>

namespace quillstone::tab {

enum class ColourScheme { Light, Dark };

// What a page of the window's own says when its page cannot be shown. The
// texts are plain text; rendering escapes them.
struct ErrorPage {
  std::string title;         // the document title
  std::string heading;       // what happened, in a few words
  std::string message;       // what it means and what the user can do
  std::string action_label;  // the button's label
  std::string action_href;   // where the button goes: the address that failed
};

// The document of an error page. It loads nothing but `stylesheet` (an
// address of the local assets) and runs no script; `content_security_policy`
// is stated in the document itself, since it is not served with headers.
[[nodiscard]] std::string render_error_page(const ErrorPage& page, ColourScheme scheme,
                                            std::string_view content_security_policy,
                                            std::string_view stylesheet);

// Text made safe for HTML content and double-quoted attribute values.
[[nodiscard]] std::string escape_html(std::string_view text);

// The scheme that matches a background colour (components 0..1): dark when
// it is closer to black than to white.
[[nodiscard]] ColourScheme scheme_for_background(double red, double green, double blue);

}  // namespace quillstone::tab
