#include "platform/sandbox/sandbox_probe.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "os/file.h"
#include "platform/gobject/gobject_ptr.h"
#include "platform/sandbox/sandbox_launch.h"

namespace quillstone::platform {

namespace {

// Where the sandboxed processes find the filter and the readiness pipe.
constexpr int SECCOMP_TARGET_FD = 3;
constexpr int READY_TARGET_FD = 4;
// The proxy is listening within milliseconds; this only bounds a stuck start.
constexpr int PROXY_READY_TIMEOUT_MS = 5000;

SandboxProbeFailure other_failure(std::string detail) {
  return SandboxProbeFailure{SandboxProbeFailure::Kind::Other, std::move(detail)};
}

// A filter that allows every call: bwrap installs it as it installs the
// engine's, so a kernel that refuses seccomp filters fails here too.
Result<os::FileDescriptor> seccomp_filter() {
  os::FileDescriptor memory(memfd_create("quillstone-sandbox-probe-seccomp", MFD_CLOEXEC));
  if (!memory) {
    return make_error(std::string("could not make the seccomp filter: ") + std::strerror(errno));
  }
  const sock_filter allow_all[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
  if (write(memory.get(), allow_all, sizeof allow_all) != static_cast<ssize_t>(sizeof allow_all) ||
      lseek(memory.get(), 0, SEEK_SET) != 0) {
    return make_error(std::string("could not write the seccomp filter: ") + std::strerror(errno));
  }
  return memory;
}

// A private folder for the proxy's socket in the runtime folder, where the
// engine keeps its own; removed with whatever the proxy left.
class ProxyFolder {
 public:
  explicit ProxyFolder(const std::string& runtime) : path_(runtime + "/quillstone-sandbox-probe-XXXXXX") {
    if (!g_mkdtemp(path_.data())) {
      error_ = std::strerror(errno);
      path_.clear();
    }
  }
  ProxyFolder(const ProxyFolder&) = delete;
  ProxyFolder& operator=(const ProxyFolder&) = delete;
  ~ProxyFolder() {
    if (!path_.empty()) {
      g_unlink((path_ + "/bus").c_str());
      g_rmdir(path_.c_str());
    }
  }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

// A descriptor of ours and the number the child sees it under.
struct Handed {
  const os::FileDescriptor& ours;
  int target = -1;
};

// Starts `command` with its standard error captured and copies of the given
// descriptors; the launcher closes its copies when it goes, at the end of
// this call, so only the child holds them then.
Result<GObjectPtr<GSubprocess>> start(const std::vector<std::string>& command,
                                      const std::vector<std::string>& environment,
                                      std::initializer_list<Handed> descriptors) {
  auto launcher = GObjectPtr<GSubprocessLauncher>::adopt(g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE)));
  std::vector<const char*> variables;
  variables.reserve(environment.size() + 1);
  for (const std::string& variable : environment) {
    variables.push_back(variable.c_str());
  }
  variables.push_back(nullptr);
  g_subprocess_launcher_set_environ(launcher.get(), const_cast<gchar**>(variables.data()));
  for (const Handed& handed : descriptors) {
    // Above the target numbers, so no copy sits where another must go.
    int copy = fcntl(handed.ours.get(), F_DUPFD_CLOEXEC, READY_TARGET_FD + 1);
    if (copy < 0) {
      return make_error(std::string("could not hand a descriptor to the sandbox: ") + std::strerror(errno));
    }
    g_subprocess_launcher_take_fd(launcher.get(), copy, handed.target);
  }
  std::vector<const char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& argument : command) {
    argv.push_back(argument.c_str());
  }
  argv.push_back(nullptr);
  GErrorPtr error;
  auto process =
      GObjectPtr<GSubprocess>::adopt(g_subprocess_launcher_spawnv(launcher.get(), argv.data(), &error.out()));
  if (!process) {
    return make_error(std::string("could not run ") + BWRAP_PATH + ": " + error.get()->message);
  }
  return process;
}

// Waits for the end of `process`; bwrap's reading of how it went.
std::optional<SandboxProbeFailure> finish(GSubprocess* process) {
  GString_ errors;
  GErrorPtr error;
  if (!g_subprocess_communicate_utf8(process, nullptr, nullptr, nullptr, &errors.out(), &error.out())) {
    return other_failure(std::string("could not read ") + BWRAP_PATH + ": " + error.get()->message);
  }
  int status = g_subprocess_get_status(process);
  int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return probe_failure_from_exit(exit_status, errors ? errors.get() : "");
}

// Whether the proxy said it listens before it ended or the time ran out.
bool proxy_ready(const os::FileDescriptor& ready) {
  pollfd wait{ready.get(), POLLIN, 0};
  int found = 0;
  do {
    found = poll(&wait, 1, PROXY_READY_TIMEOUT_MS);
  } while (found < 0 && errno == EINTR);
  char byte = 0;
  return found == 1 && read(ready.get(), &byte, 1) == 1;
}

}  // namespace

ProbeSetting probe_setting_from_environment() {
  ProbeSetting setting;
  SandboxLaunch& launch = setting.launch;
  launch.bwrap = BWRAP_PATH;
  launch.dbus_proxy = DBUS_PROXY_PATH;
  launch.runtime_folder = g_get_user_runtime_dir();
  const char* bus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  launch.bus_address = bus ? bus : "unix:path=" + launch.runtime_folder + "/bus";
  launch.home = g_get_home_dir();
  launch.config_folder = g_get_user_config_dir();
  launch.data_folder = g_get_user_data_dir();
  launch.cache_folder = g_get_user_cache_dir();
  launch.seccomp_fd = SECCOMP_TARGET_FD;
  launch.ready_fd = READY_TARGET_FD;
  GOwned<gchar*, g_strfreev> variables(g_get_environ());
  for (gchar** variable = variables.get(); variable && *variable; ++variable) {
    setting.environment.emplace_back(*variable);
  }
  return setting;
}

std::optional<SandboxProbeFailure> probe_sandbox(const ProbeSetting& setting) {
  for (const char* program : {BWRAP_PATH, DBUS_PROXY_PATH}) {
    if (!g_file_test(program, G_FILE_TEST_IS_EXECUTABLE)) {
      return SandboxProbeFailure{SandboxProbeFailure::Kind::MissingProgram,
                                 std::string(program) + " is not installed"};
    }
  }
  SandboxLaunch launch = setting.launch;
  ProxyFolder folder(launch.runtime_folder);
  if (folder.path().empty()) {
    return other_failure("could not make a folder for the D-Bus proxy in " + launch.runtime_folder + ": " +
                         folder.error());
  }
  launch.proxy_folder = folder.path();

  auto filter = seccomp_filter();
  if (!filter) {
    return other_failure(filter.error().display());
  }
  int pipe_ends[2] = {-1, -1};
  if (!g_unix_open_pipe(pipe_ends, FD_CLOEXEC, nullptr)) {
    return other_failure(std::string("could not make a pipe for the D-Bus proxy: ") + std::strerror(errno));
  }
  os::FileDescriptor ready(pipe_ends[0]);
  auto sandbox = [&] {
    // Only the proxy may hold the writing end, or its end would never show.
    os::FileDescriptor writing(pipe_ends[1]);
    return start(sandbox_probe_command(launch), setting.environment,
                 {{filter.value(), SECCOMP_TARGET_FD}, {writing, READY_TARGET_FD}});
  }();
  if (!sandbox) {
    return other_failure(sandbox.error().display());
  }

  bool listening = proxy_ready(ready);
  // Closing our end is what tells the proxy to stop. Once it has listened
  // there is nothing more to learn: the subprocess is reaped in the
  // background, so the start does not wait for the sandbox's teardown.
  (void)ready.close();
  if (listening) {
    return std::nullopt;
  }
  g_subprocess_force_exit(sandbox.value().get());
  std::optional<SandboxProbeFailure> failure = finish(sandbox.value().get());
  return failure ? failure : other_failure("the D-Bus proxy did not start in its sandbox");
}

TimedProbe timed_probe_sandbox(const ProbeSetting& setting) {
  auto start = std::chrono::steady_clock::now();
  TimedProbe timed;
  timed.failure = probe_sandbox(setting);
  timed.elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  return timed;
}

}  // namespace quillstone::platform
