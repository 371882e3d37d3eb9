/*
 * Answers print requests from two facts, whether a dialog is open and when one was last cancelled;
 * each Open needs a later dialog_closed, or further requests stay ignored.
 */
#include "tab/print_gate.h"

namespace quillstone::tab {

PrintGate::PrintGate(const runtime::Clock& clock, runtime::Clock::Duration quiet)
    : clock_(clock), quiet_(quiet) {}

PrintAnswer PrintGate::request(PrintRequester requester) {
  if (open_) {
    return PrintAnswer::IgnoreDialogOpen;
  }
  // With a quiet time of 5s, a page asking 4s after a cancel is ignored, and at exactly 5s it is
  // answered.
  if (requester == PrintRequester::Page && cancelled_at_ && clock_.now() - *cancelled_at_ < quiet_) {
    return PrintAnswer::IgnoreAfterCancel;
  }
  open_ = true;
  return PrintAnswer::Open;
}

void PrintGate::dialog_closed(PrintOutcome outcome) {
  open_ = false;
  if (outcome == PrintOutcome::Cancelled) {
    cancelled_at_ = clock_.now();
  } else {
    cancelled_at_.reset();
  }
}

}  // namespace quillstone::tab
