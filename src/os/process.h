#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace quillstone::os {

// How a child is started.
enum class StandardStreams {
  Inherited,  // the child writes where we write
  Null,       // the child reads and writes /dev/null
};
enum class Session {
  Ours,  // stays in our session and process group
  Own,   // its own session, so it outlives us and our terminal
};

struct SpawnOptions {
  StandardStreams streams = StandardStreams::Inherited;
  Session session = Session::Ours;
  // The whole environment of the child, as NAME=value; none: ours.
  std::optional<std::vector<std::string>> environment;
};

// Starts `program` (looked up on PATH) with `args` after it; the child's id.
[[nodiscard]] Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& args,
                                  const SpawnOptions& options = {});

// A wait status as text: "exit status: 3", "signal: 9 (SIGKILL) (core dumped)".
[[nodiscard]] std::string exit_status_text(int status);

// Waits for the child, retrying when a signal interrupts; its wait status.
[[nodiscard]] Result<int> wait_for(pid_t pid);

// Starts `program` with our standard streams and waits for it. Anything but
// exit status 0 is an error: "OS command `program` failed: exit status: 1".
[[nodiscard]] Result<void> run_and_wait(const std::string& program, const std::vector<std::string>& args);

// The environment of this process, as NAME=value.
[[nodiscard]] std::vector<std::string> current_environment();

}  // namespace quillstone::os
