#include "tab/page_history.h"

#include <webkit2/webkit2.h>

#include "tab/window_action_set.h"
#include "tab/window_actions.h"

namespace quillstone::tab {

namespace {

class PageHistory : public platform::WindowAttachment {
 public:
  PageHistory(GtkWidget* window, WebKitWebView* view) : actions_(window) {
    // The history holds only what the navigation policy let in, and going
    // back asks it again.
    actions_.add(action::BACK, [view] {
      if (webkit_web_view_can_go_back(view)) {
        webkit_web_view_go_back(view);
      }
    });
    actions_.add(action::FORWARD, [view] {
      if (webkit_web_view_can_go_forward(view)) {
        webkit_web_view_go_forward(view);
      }
    });
  }

 private:
  WindowActionSet actions_;
};

}  // namespace

std::unique_ptr<platform::WindowAttachment> go_back_and_forward(const platform::WindowParts& parts) {
  return std::make_unique<PageHistory>(parts.window, parts.view);
}

}  // namespace quillstone::tab
