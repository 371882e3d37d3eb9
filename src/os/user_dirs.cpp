#include "os/user_dirs.h"

#include <cstdlib>

#include "os/home.h"
#include "os/state_file.h"

namespace quillstone::os {

namespace {

constexpr std::string_view UNKNOWN_PATH = "unknown path";
constexpr std::string_view HOME_PREFIX = "$HOME";

Error unknown_path() { return make_error(std::string(UNKNOWN_PATH)); }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::optional<std::string> env_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

// The assignment's value with the shell's quoting undone: double quotes
// group, a backslash takes the next character literally (inside double quotes
// only before `"`, `\`, `$` and the backtick), single quotes group literally,
// and an unquoted blank or `#` ends the value.
std::string unquote(std::string_view raw) {
  std::string out;
  std::size_t i = 0;
  while (i < raw.size()) {
    char c = raw[i];
    if (c == '"') {
      ++i;
      while (i < raw.size() && raw[i] != '"') {
        if (raw[i] == '\\' && i + 1 < raw.size() &&
            (raw[i + 1] == '"' || raw[i + 1] == '\\' || raw[i + 1] == '$' || raw[i + 1] == '`')) {
          ++i;
        }
        out += raw[i];
        ++i;
      }
      ++i;  // the closing quote
    } else if (c == '\'') {
      ++i;
      while (i < raw.size() && raw[i] != '\'') {
        out += raw[i];
        ++i;
      }
      ++i;
    } else if (c == '\\' && i + 1 < raw.size()) {
      out += raw[i + 1];
      i += 2;
    } else if (is_blank(c) || c == '#') {
      break;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// The raw value of the last assignment of `key`, if any.
std::optional<std::string> find_assignment(std::string_view contents, std::string_view key) {
  std::optional<std::string> found;
  std::size_t start = 0;
  while (start <= contents.size()) {
    std::size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) {
      end = contents.size();
    }
    std::string_view line = contents.substr(start, end - start);
    start = end + 1;

    std::size_t pos = 0;
    while (pos < line.size() && is_blank(line[pos])) {
      ++pos;
    }
    line.remove_prefix(pos);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (line.starts_with("export") && line.size() > 6 && is_blank(line[6])) {
      line.remove_prefix(6);
      while (!line.empty() && is_blank(line.front())) {
        line.remove_prefix(1);
      }
    }
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
      found = unquote(line.substr(key.size() + 1));
    }
  }
  return found;
}

}  // namespace

UserDirsEnvironment user_dirs_environment_from_process() {
  UserDirsEnvironment env;
  env.home = os::home_directory();
  env.xdg_config_home = env_value("XDG_CONFIG_HOME");
  return env;
}

Result<std::filesystem::path> parse_user_dir(std::string_view contents, std::string_view key,
                                             const std::optional<std::string>& home) {
  std::optional<std::string> value = find_assignment(contents, key);
  if (!value) {
    return unknown_path();
  }
  std::string_view text = *value;
  if (text.starts_with(HOME_PREFIX) &&
      (text.size() == HOME_PREFIX.size() || text[HOME_PREFIX.size()] == '/')) {
    if (!home || home->empty()) {
      return unknown_path();
    }
    text.remove_prefix(HOME_PREFIX.size());
    while (text.starts_with('/')) {
      text.remove_prefix(1);
    }
    std::filesystem::path base(*home);
    return text.empty() ? base : base / std::filesystem::path(text);
  }
  std::filesystem::path path(text);
  if (path.is_absolute()) {
    return path;
  }
  // A relative value has no meaning in this file.
  return unknown_path();
}

Result<std::filesystem::path> user_dirs_config_folder(const UserDirsEnvironment& env) {
  if (env.xdg_config_home) {
    std::filesystem::path config_home(*env.xdg_config_home);
    if (config_home.is_absolute()) {
      return config_home;
    }
  }
  if (!env.home || env.home->empty()) {
    return unknown_path();
  }
  return std::filesystem::path(*env.home) / ".config";
}

Result<std::filesystem::path> downloads_dir(const UserDirsEnvironment& env) {
  Result<std::filesystem::path> folder = user_dirs_config_folder(env);
  if (!folder) {
    return folder.error();
  }
  // Read as the shell's own state files are: a pipe there cannot stop the
  // window, nor a huge file fill the memory. A link is followed: the shell
  // only reads this desktop file, and users who keep their settings in one
  // folder link it; refusing it would refuse every download.
  const std::filesystem::path file = folder.value() / "user-dirs.dirs";
  Result<std::optional<std::string>> contents =
      os::read_state_file(file, USER_DIRS_MAX_BYTES, os::StateFileLinks::Follow);
  if (!contents) {
    return make_error(std::string(UNKNOWN_PATH) + " (" + file.string() + ": " + contents.error().text + ")");
  }
  if (!contents.value()) {
    return unknown_path();
  }
  return parse_user_dir(*contents.value(), "XDG_DOWNLOAD_DIR", env.home);
}

}  // namespace quillstone::os
