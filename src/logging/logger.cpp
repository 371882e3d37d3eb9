#include "logging/logger.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "logging/redact.h"
#include "text/utf8.h"

namespace quillstone::log {

namespace {

struct Logger {
  LogFilter filter;
  Colours colours;
  std::mutex write_mutex;
};

// The process-wide logger; set once, never replaced or freed.
std::atomic<Logger*> installed_logger{nullptr};

void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) {
    return std::nullopt;
  }
  return std::string_view(value);
}

}  // namespace

LogFilter filter_from_variable(std::optional<std::string_view> value) {
  if (!value || !text::is_utf8(*value)) {
    return LogFilter::fallback();
  }
  auto parsed = LogFilter::parse(*value);
  return parsed ? *std::move(parsed) : LogFilter::fallback();
}

Colours colours_from_variable(std::optional<std::string_view> no_color) {
  return no_color && !no_color->empty() ? Colours::Off : Colours::On;
}

Result<void> install_logger(LogFilter filter, Colours colours) {
  auto* logger = new Logger{std::move(filter), colours, {}};
  Logger* expected = nullptr;
  if (!installed_logger.compare_exchange_strong(expected, logger)) {
    delete logger;
    return make_error("a global logger is already installed");
  }
  return {};
}

Result<void> start_logging() {
  return install_logger(filter_from_variable(environment(FILTER_VARIABLE)),
                        colours_from_variable(environment("NO_COLOR")));
}

bool enabled(Level level, std::string_view target) {
  Logger* logger = installed_logger.load(std::memory_order_acquire);
  return logger && logger->filter.allows(level, target);
}

void event(Level level, std::string_view target, std::string_view message, Fields fields) {
  Logger* logger = installed_logger.load(std::memory_order_acquire);
  if (!logger || !logger->filter.allows(level, target)) {
    return;
  }
  // Redacted as a whole, so no message, field or forwarded text of any level
  // can carry a sign-in code or a cookie out.
  std::string line = redact_secrets(
      format_line(std::chrono::system_clock::now(), level, target, message, fields, logger->colours));
  std::lock_guard lock(logger->write_mutex);
  write_all(line);
}

}  // namespace quillstone::log
