// External opens of the main window, and the limit on gesture-less bursts.
#include "window/external_opens.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "desktop/opener.h"
#include "logging/log.h"

namespace quillstone::window {

// Sends admitted opens to the opener plugin at once and turns refused ones into one later log
// line. A refusal arms a single timer for the end of the burst; when it fires, the count is either
// logged and reset or, if the burst went on, the timer is armed again.
ExternalOpens::ExternalOpens(platform::AppHandle app) : app_(std::move(app)) {}

ExternalOpens::~ExternalOpens() {
  // The timer holds a bare pointer to this object, so a pending one must not outlive it.
  if (report_source_ != 0) {
    g_source_remove(report_source_);
  }
}

void ExternalOpens::open(const url::Url& target, bool user_gesture, bool warn_on_failure) {
  if (!burst_.admit(std::chrono::steady_clock::now(), user_gesture)) {
    schedule_report();
    return;
  }
  desktop::Opener::OnFailure on_failure;
  if (warn_on_failure) {
    on_failure = [](const Error& error) {
      log::page_warn("failed to open an external URL", {{"error", error.display()}});
    };
  }
  app_.plugin<desktop::Opener>().open(std::string(target.href_view()), std::move(on_failure));
}

void ExternalOpens::schedule_report() {
  if (report_source_ != 0) {
    return;  // the timer looks again when it fires
  }
  auto due = burst_.report_due();
  if (!due) {
    return;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
  // Rounding up and adding 1 ms keeps the timer from firing before the burst is over: 999.2 ms
  // left gives 1001.
  report_source_ = g_timeout_add(
      static_cast<guint>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0) + 1),
      [](gpointer data) -> gboolean {
        auto* opens = static_cast<ExternalOpens*>(data);
        // Cleared before the report, since schedule_report does nothing while an id is set.
        opens->report_source_ = 0;
        opens->report();
        return G_SOURCE_REMOVE;
      },
      this);
}

void ExternalOpens::report() {
  if (auto left_out = burst_.take_left_out(std::chrono::steady_clock::now())) {
    log::page_warn("opened only the first of a burst of external addresses without a user gesture",
                   {{"left_out", std::to_string(*left_out)}});
    return;
  }
  // Refusals at 400 and 900 ms: the timer fires near 1401, finds the end moved to 1900 and waits
  // about 500 more.
  schedule_report();  // the burst went on: look again at its new end
}

}  // namespace quillstone::window
