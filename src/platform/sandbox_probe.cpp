/*
 * Tests the sandbox by running a trivial command under bwrap, after checking that both needed
 * programs are executable. A failed check or spawn is reported directly, while a finished run is
 * judged by probe_failure_from_exit from its exit status and error text. The timed variant wraps
 * the same blocking call.
 */
#include "platform/sandbox_probe.h"

#include <glib.h>

#include <string>

#include "platform/gobject_ptr.h"

namespace quillstone::platform {

std::optional<SandboxProbeFailure> probe_sandbox() {
  for (const char* program : {BWRAP_PATH, DBUS_PROXY_PATH}) {
    if (!g_file_test(program, G_FILE_TEST_IS_EXECUTABLE)) {
      return SandboxProbeFailure{SandboxProbeFailure::Kind::MissingProgram,
                                 std::string(program) + " is not installed"};
    }
  }
  // Only what `true` needs to run is mounted; the namespaces are the point.
  const char* argv[] = {BWRAP_PATH,
                        "--unshare-pid",
                        "--unshare-net",
                        "--unshare-uts",
                        "--unshare-ipc",
                        "--die-with-parent",
                        "--ro-bind",
                        "/usr",
                        "/usr",
                        "--ro-bind-try",
                        "/lib",
                        "/lib",
                        "--ro-bind-try",
                        "/lib64",
                        "/lib64",
                        "--ro-bind-try",
                        "/bin",
                        "/bin",
                        "--",
                        "/usr/bin/true",
                        nullptr};
  GString_ errors;
  int status = 0;
  GErrorPtr error;
  // Blocks until the child ends. FALSE means it could not be run at all; a bwrap that starts and
  // then fails still gives TRUE and is judged by its status below.
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_CLOEXEC_PIPES), nullptr,
                    nullptr, nullptr, &errors.out(), &status, &error.out())) {
    return SandboxProbeFailure{SandboxProbeFailure::Kind::Other,
                               std::string("could not run ") + BWRAP_PATH + ": " + error.get()->message};
  }
  // The status is a raw wait status, so it has to be unpacked first. Death by a signal becomes 128
  // plus its number, as in a shell: signal 9 gives 137, which cannot pass for success.
  int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return probe_failure_from_exit(exit_status, errors ? errors.get() : "");
}

TimedProbe timed_probe_sandbox() {
  // A steady clock, so that a change of the system time cannot distort the measurement.
  auto start = std::chrono::steady_clock::now();
  TimedProbe timed;
  timed.failure = probe_sandbox();
  timed.elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  return timed;
}

}  // namespace quillstone::platform
