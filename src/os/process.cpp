// Starting child processes and reading how they ended.
#include "os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "os/error_text.h"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace quillstone::os {

namespace {

// A NULL-terminated array of pointers into `strings`, which must outlive it.
std::vector<char*> c_array(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& text : strings) {
    // Points into the string's own buffer, so changing or reallocating the vector or its strings
    // afterwards would leave these pointers dangling.
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// The spawn attributes and file actions, destroyed with the object.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  posix_spawnattr_t* attributes() { return &attributes_; }
  posix_spawn_file_actions_t* actions() { return &actions_; }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
};

}  // namespace

// Builds argv and the environment as local copies, which must live until posix_spawnp returns. The
// caller owns the returned id and has to wait for it, or the ended child stays a zombie.
Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& args,
                    const SpawnOptions& options) {
  std::vector<std::string> arguments;
  arguments.reserve(args.size() + 1);
  // By convention argv[0] is the program itself, so the caller's arguments begin at argv[1].
  arguments.push_back(program);
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv = c_array(arguments);
  std::vector<std::string> environment = options.environment.value_or(std::vector<std::string>{});
  std::vector<char*> envp = c_array(environment);

  SpawnSetup setup;
  if (options.session == Session::Own) {
    posix_spawnattr_setflags(setup.attributes(), POSIX_SPAWN_SETSID);
  }
  if (options.streams == StandardStreams::Null) {
    // These opens run in the child, on exactly descriptors 0, 1 and 2, so the parent's own streams
    // are untouched.
    posix_spawn_file_actions_addopen(setup.actions(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(setup.actions(), 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(setup.actions(), 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  // An environment that is set but empty starts the child with no variables; only an absent one
  // passes on ours. The error number is the return value, so errno is not consulted.
  const int spawned = posix_spawnp(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(),
                                   options.environment ? envp.data() : environ);
  if (spawned != 0) {
    return make_error(os_error_text(spawned));
  }
  return pid;
}

// Decodes the raw value from waitpid, not an exit code: on Linux 768 reads as exit status 3, and 9
// as death by SIGKILL.
std::string exit_status_text(int status) {
  if (WIFEXITED(status)) {
    return "exit status: " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    std::string text = "signal: " + std::to_string(signal);
    // Signals without an abbreviation, such as the real-time ones, give null and are shown by
    // number alone.
    if (const char* abbreviation = sigabbrev_np(signal)) {
      text += std::string(" (SIG") + abbreviation + ")";
    }
    if (WCOREDUMP(status)) {
      text += " (core dumped)";
    }
    return text;
  }
  return "unknown wait status: " + std::to_string(status);
}

Result<int> wait_for(pid_t pid) {
  int status = 0;
  // With no options this blocks until the child ends, and success reaps it, so a second wait for
  // the same id fails.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return make_error(os_error_text(errno));
    }
  }
  return status;
}

Result<void> run_and_wait(const std::string& program, const std::vector<std::string>& args) {
  Result<pid_t> pid = spawn(program, args);
  if (!pid) {
    return pid.error();
  }
  Result<int> status = wait_for(pid.value());
  if (!status) {
    return status.error();
  }
  // WEXITSTATUS means something only after a normal exit. For a child killed by signal 9 it would
  // read 0, so WIFEXITED has to be tested first.
  if (WIFEXITED(status.value()) && WEXITSTATUS(status.value()) == 0) {
    return {};
  }
  return make_error("OS command `" + program + "` failed: " + exit_status_text(status.value()));
}

std::vector<std::string> current_environment() {
  std::vector<std::string> variables;
  // The environ pointer itself can be null, for example after clearenv.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    variables.emplace_back(*entry);
  }
  return variables;
}

}  // namespace quillstone::os
