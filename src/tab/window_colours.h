#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <vector>

#include "shell/error_page.h"
#include "shell/gobject_ptr.h"

namespace quillstone::shell {

// The window's background colour as its theme paints it.
[[nodiscard]] GdkRGBA window_background(GtkWidget* window);

// Light or dark, after the window's background.
[[nodiscard]] ColourScheme window_colour_scheme(GtkWidget* window);

// Gives the web view the window's background, now and whenever the theme
// changes, so that nothing flashes white before the page's first paint.
void paint_view_like_window(GtkWidget* window, WebKitWebView* view, std::vector<ScopedSignal>& signals);

}  // namespace quillstone::shell
