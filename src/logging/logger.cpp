#include "logging/logger.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace quillstone::log {

namespace {

struct Logger {
  LogFilter filter;
  Colours colours;
  std::mutex write_mutex;
};

// The process-wide logger; set once, never replaced or freed.
std::atomic<Logger*> installed_logger{nullptr};

bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t min = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      extra = 1, min = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      extra = 2, min = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= text.size()) {
      return false;
    }
    std::uint32_t code = byte & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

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
  if (!value || !is_utf8(*value)) {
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
  std::string line =
      format_line(std::chrono::system_clock::now(), level, target, message, fields, logger->colours);
  std::lock_guard lock(logger->write_mutex);
  write_all(line);
}

}  // namespace quillstone::log
