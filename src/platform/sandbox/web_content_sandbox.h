#pragma once

#include <chrono>
#include <future>
#include <optional>

#include "platform/sandbox/sandbox_policy.h"

namespace quillstone::platform {

// The decision whether web content runs in the engine's sandbox, worked out
// with its probe on a thread of its own while the rest of the application
// starts, and taken by the web context before its first web process.
class PendingSandboxDecision {
 public:
  PendingSandboxDecision() = default;

  // Readies the engine's environment (the snap variables that were only
  // passed on are unset, see snap_variables_to_unset) and starts the
  // decision. Call it before any other thread runs: it changes the
  // environment, which no other thread may read meanwhile.
  [[nodiscard]] static PendingSandboxDecision start();
  // The decision made when it is taken, on the taking thread, with the
  // environment as it is.
  [[nodiscard]] static PendingSandboxDecision when_taken();

  [[nodiscard]] bool valid() const { return outcome_.valid(); }
  // Waits for the decision and logs how long the probe took, if it ran.
  // Once; main thread.
  [[nodiscard]] SandboxDecision take();

  // The decision, and the probe's time when it ran.
  struct Outcome {
    SandboxDecision decision;
    std::optional<std::chrono::microseconds> probe_elapsed;
    bool probe_passed = false;
  };

 private:
  explicit PendingSandboxDecision(std::future<Outcome> outcome) : outcome_(std::move(outcome)) {}

  std::future<Outcome> outcome_;
};

}  // namespace quillstone::platform
