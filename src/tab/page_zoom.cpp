/*
 * Holds a zoom percentage that the web view and a state file both follow. Construction reads the
 * file once and sets the view's level. After that the three zoom actions work out a new percentage
 * from the current one and hand it to set_zoom, which updates the view first and the file second,
 * so a failed write is only logged and the new zoom stays in effect.
 */
#include "tab/page_zoom.h"

#include <optional>
#include <string>

#include "logging/log.h"
#include "os/state_file.h"
#include "tab/window_actions.h"
#include "tab/zoom.h"

namespace quillstone::tab {

namespace {

std::optional<int> read_zoom(const std::filesystem::path& file) {
  Result<std::optional<std::string>> text = os::read_state_file(file);
  if (!text) {
    log::warn("could not read the zoom level", {{"path", file.string()}, {"error", text.error().display()}});
    return std::nullopt;
  }
  return text.value() ? parse_zoom_percent(*text.value()) : std::nullopt;
}

}  // namespace

// The header declares zoom_file_ before zoom_percent_, which is read through it. actions_ comes
// last, so it is destroyed first, while the fields its callbacks use still exist.
PageZoom::PageZoom(GtkWidget* window, WebKitWebView* view, std::filesystem::path zoom_file)
    : view_(view),
      zoom_file_(std::move(zoom_file)),
      zoom_percent_(read_zoom(zoom_file_).value_or(ZOOM_DEFAULT_PERCENT)),
      actions_(window) {
  // Dividing by 100.0 keeps the fraction: 150 becomes 1.5, where integer division would give 1.
  webkit_web_view_set_zoom_level(view, zoom_percent_ / 100.0);
  actions_.add(action::ZOOM_IN, [this] { set_zoom(zoom_after(zoom_percent_, ZoomChange::In)); });
  actions_.add(action::ZOOM_OUT, [this] { set_zoom(zoom_after(zoom_percent_, ZoomChange::Out)); });
  actions_.add(action::ZOOM_RESET, [this] { set_zoom(zoom_after(zoom_percent_, ZoomChange::Reset)); });
}

void PageZoom::set_zoom(int percent) {
  if (percent == zoom_percent_) {
    return;
  }
  zoom_percent_ = percent;
  webkit_web_view_set_zoom_level(view_, percent / 100.0);
  if (Result<void> written = os::write_state_file(zoom_file_, format_zoom_percent(percent)); !written) {
    log::warn("could not remember the zoom level",
              {{"path", zoom_file_.string()}, {"error", written.error().display()}});
  }
}

std::unique_ptr<PageZoom> attach_page_zoom(const platform::WindowParts& parts,
                                           std::string_view zoom_file_name) {
  return std::make_unique<PageZoom>(parts.window, parts.view, parts.app.data_folder() / zoom_file_name);
}

}  // namespace quillstone::tab
