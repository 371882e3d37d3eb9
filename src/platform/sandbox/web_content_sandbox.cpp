/*
 * Works out the sandbox decision from a copy of the environment and hands it over through a
 * future. start() unsets stray snap variables, then copies the environment and decides on a new
 * thread; when_taken() puts off both the copy and the decision until take() asks for the result.
 */
#include "platform/sandbox/web_content_sandbox.h"

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logging/log.h"
#include "os/executable.h"
#include "platform/sandbox/sandbox_probe.h"

namespace quillstone::platform {

namespace {

std::optional<std::string> variable(std::string_view name) {
  const char* value = g_getenv(std::string(name).c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The environment as it was copied for the probe, so that the decision reads
// no variable on its own thread.
EnvironmentLookup lookup_in(const std::vector<std::string>& environment) {
  // The lookup refers to `environment` without copying it, so the vector must outlive it; in
  // decide() the setting does.
  return [&environment](std::string_view name) -> std::optional<std::string> {
    for (const std::string& entry : environment) {
      // The "=" must follow the name at once, or a search for "SNAP" would match "SNAP_NAME=app".
      if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
        return entry.substr(name.size() + 1);
      }
    }
    return std::nullopt;
  };
}

PendingSandboxDecision::Outcome decide(const ProbeSetting& setting) {
  PendingSandboxDecision::Outcome outcome;
  outcome.decision = decide_sandbox(lookup_in(setting.environment), [&] {
    TimedProbe probe = timed_probe_sandbox(setting);
    outcome.probe_elapsed = probe.elapsed;
    outcome.probe_passed = !probe.failure;
    return probe.failure;
  });
  return outcome;
}

}  // namespace

PendingSandboxDecision PendingSandboxDecision::start() {
  if (auto executable = os::running_executable()) {
    for (const std::string& name : snap_variables_to_unset(variable, executable.value().native())) {
      g_unsetenv(name.c_str());
    }
  }
  // The capture is evaluated on the calling thread, after the unsetting, so the new thread gets a
  // finished copy without the removed variables.
  return PendingSandboxDecision(std::async(
      std::launch::async, [setting = probe_setting_from_environment()] { return decide(setting); }));
}

PendingSandboxDecision PendingSandboxDecision::when_taken() {
  return PendingSandboxDecision(
      std::async(std::launch::deferred, [] { return decide(probe_setting_from_environment()); }));
}

SandboxDecision PendingSandboxDecision::take() {
  // get() rethrows whatever the decision threw and empties the future, so valid() is false
  // afterwards.
  Outcome outcome = outcome_.get();
  if (outcome.probe_elapsed) {
    log::debug("web content sandbox probe", {{"elapsed_us", std::to_string(outcome.probe_elapsed->count())},
                                             {"ok", outcome.probe_passed ? "true" : "false"}});
  }
  return std::move(outcome.decision);
}

}  // namespace quillstone::platform
