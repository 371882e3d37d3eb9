#pragma once

#include <array>
#include <string_view>

namespace quillstone::tab {

// The window's commands. Each is an action of the window ("win.<name>"),
// added by the feature that carries it out; the keys, the page's context
// menu and the page's own requests all fire these same actions.
namespace action {
inline constexpr std::string_view RELOAD = "reload";
inline constexpr std::string_view RELOAD_BYPASS_CACHE = "reload-bypass-cache";
inline constexpr std::string_view ZOOM_IN = "zoom-in";
inline constexpr std::string_view ZOOM_OUT = "zoom-out";
inline constexpr std::string_view ZOOM_RESET = "zoom-reset";
inline constexpr std::string_view BACK = "back";
inline constexpr std::string_view FORWARD = "forward";
inline constexpr std::string_view FIND = "find";
inline constexpr std::string_view PRINT = "print";
}  // namespace action

inline constexpr std::array<std::string_view, 9> WINDOW_ACTIONS{
    action::RELOAD,     action::RELOAD_BYPASS_CACHE,
    action::ZOOM_IN,    action::ZOOM_OUT,
    action::ZOOM_RESET, action::BACK,
    action::FORWARD,    action::FIND,
    action::PRINT};

// The prefix of the window's actions in a detailed action name.
inline constexpr std::string_view WINDOW_ACTION_PREFIX = "win.";

}  // namespace quillstone::tab
