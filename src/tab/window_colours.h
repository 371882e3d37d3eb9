#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/window/window_builder.h"
#include "tab/error_page.h"

namespace quillstone::tab {

// The window's background colour as its theme paints it.
[[nodiscard]] GdkRGBA window_background(GtkWidget* window);

// Light or dark, after the window's background.
[[nodiscard]] ColourScheme window_colour_scheme(GtkWidget* window);

// Gives the web view the window's background, now and whenever the theme
// changes, so that nothing flashes white before the page's first paint.
[[nodiscard]] std::unique_ptr<platform::WindowAttachment> paint_view_like_window(
    const platform::WindowParts& parts);

}  // namespace quillstone::tab
