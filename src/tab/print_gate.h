#pragma once

#include <chrono>
#include <optional>

#include "runtime/clock.h"

namespace quillstone::tab {

using namespace std::chrono_literals;

// How long a page's own print requests are ignored after the user cancelled
// the print dialog: long enough to close the window or leave the page.
inline constexpr runtime::Clock::Duration PRINT_QUIET_AFTER_CANCEL = 5s;

// Who asked for the print dialog.
enum class PrintRequester {
  User,  // the window's key
  Page,  // the page's window.print()
};

// What to do with one request.
enum class PrintAnswer {
  Open,
  IgnoreDialogOpen,   // one dialog at a time
  IgnoreAfterCancel,  // the page asked again too soon after the user said no
};

// How the dialog ended.
enum class PrintOutcome { Printed, Cancelled };

// Keeps a page from trapping its user in print dialogs: the dialog is modal,
// and a page that prints again after every cancel would never let the window
// be used. The user's own requests are always answered (one dialog at a time).
class PrintGate {
 public:
  explicit PrintGate(const runtime::Clock& clock, runtime::Clock::Duration quiet = PRINT_QUIET_AFTER_CANCEL);

  // An Open answer counts the dialog as open until dialog_closed.
  PrintAnswer request(PrintRequester requester);
  void dialog_closed(PrintOutcome outcome);

 private:
  const runtime::Clock& clock_;
  runtime::Clock::Duration quiet_;
  bool open_ = false;
  std::optional<runtime::Clock::TimePoint> cancelled_at_;
};

}  // namespace quillstone::tab
