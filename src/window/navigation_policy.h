#pragma once

#include <cstdint>
#include <string_view>

#include "url/url.h"

namespace quillstone::window {

// What the main window does with one navigation.
enum class NavigationClass : std::uint8_t {
  Allow,       // the web view may show the address
  External,    // the desktop's default handler opens it; the web view does not
  PrepareHop,  // a sign-in start: the window goes to the desktop prepare page instead
  Blocked,     // a scheme the shell does not handle at all
};

// The host of the service origin, normalised as the URL parser writes hosts.
// Derived once; empty when the origin does not parse.
[[nodiscard]] std::string_view service_host();

// Decides by scheme, host (port and credentials ignored) and path alone.
// Runs for every navigation of every frame, so it allocates nothing.
[[nodiscard]] NavigationClass classify_navigation(const url::Url& target);

// Whether the top frame may show the document that a navigation's response
// brings. A blob: document only when the service origin made it (a blob URL's
// origin is that of the URL after "blob:"): any frame can make one and send
// the top frame there, and a frame of another origin must not put a document
// of its own in the calendar's place. The engine tells which frame a load is
// for only once its response arrives, so this is asked then, for the top frame.
[[nodiscard]] bool top_frame_may_show(const url::Url& target);

// The desktop prepare page for a sign-in start: the same URL with the path
// replaced, query (absent, empty or not) and fragment kept.
[[nodiscard]] url::Url desktop_prepare_url(const url::Url& target);

}  // namespace quillstone::window
