/*
 * Reads the window's themed background and passes it on, as a colour for the web view or as a
 * light or dark scheme. Both go through window_background, so they agree on the white fallback.
 */
#include "tab/window_colours.h"

namespace quillstone::tab {

namespace {

void on_style_updated(GtkWidget* window, gpointer view) {
  GdkRGBA background = window_background(window);
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &background);
}

}  // namespace

GdkRGBA window_background(GtkWidget* window) {
  GdkRGBA* found = nullptr;
  GtkStyleContext* style = gtk_widget_get_style_context(window);
  // GTK hands back an allocated copy of the colour, which must be freed here; found stays null if
  // nothing was stored.
  gtk_style_context_get(style, gtk_style_context_get_state(style), GTK_STYLE_PROPERTY_BACKGROUND_COLOR,
                        &found, nullptr);
  GdkRGBA colour{1, 1, 1, 1};
  if (found) {
    colour = *found;
    gdk_rgba_free(found);
  }
  // The web view cannot be see-through here: a theme without a colour gets white.
  if (colour.alpha < 1) {
    colour = GdkRGBA{1, 1, 1, 1};
  }
  return colour;
}

ColourScheme window_colour_scheme(GtkWidget* window) {
  GdkRGBA colour = window_background(window);
  return scheme_for_background(colour.red, colour.green, colour.blue);
}

std::unique_ptr<platform::WindowAttachment> paint_view_like_window(const platform::WindowParts& parts) {
  // Paint once now, since the signal reports only later style changes.
  on_style_updated(parts.window, parts.view);
  auto attachment = std::make_unique<platform::SignalAttachment>();
  attachment->signals.emplace_back(parts.window, g_signal_connect(parts.window, "style-updated",
                                                                  G_CALLBACK(on_style_updated), parts.view));
  return attachment;
}

}  // namespace quillstone::tab
