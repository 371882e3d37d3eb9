#include "logging/logger.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/address_field.h"
#include "logging/field_cap.h"
#include "logging/message_budget.h"
#include "logging/redact.h"
#include "logging/repeat_gate.h"
#include "text/utf8.h"

namespace quillstone::log {

namespace {

struct Logger {
  LogFilter filter;
  Colours colours;
  std::mutex write_mutex;
  std::mutex gate_mutex;
  RepeatGate gate;
  MessageBudget page_budget;
  // The logger this one replaced, kept alive for writers still holding it.
  std::unique_ptr<Logger> replaced;
};

// The process-wide logger; set once (replaced only by tests), never freed.
std::atomic<Logger*> installed_logger{nullptr};

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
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

// Redacted as a whole, so no message, field or forwarded text of any level
// can carry a sign-in code or a cookie out. The line feed is kept apart: a
// link runs on over line breaks.
std::string redacted_line(std::string line) {
  line.pop_back();
  std::string redacted = redact_secrets(line);
  redacted += '\n';
  return redacted;
}

// The field that holds an address. The line's own redaction ends a link at a
// blank, as text goes on after it; in this field the whole value is one
// address, so it is redacted as one first.
constexpr std::string_view ADDRESS_FIELD = "url";

// Like events are the same event again: level, target, message and fields.
std::string repeat_key(Level level, std::string_view target, std::string_view message, Fields fields) {
  std::string key(1, static_cast<char>(level));
  key.append(target);
  key += '\n';
  key.append(message.substr(0, FIELD_LIMIT));
  for (const Field& field : fields) {
    key += '\n';
    key.append(field.name);
    key += '=';
    key.append(std::string_view(field.value).substr(0, FIELD_LIMIT));
  }
  return key;
}

// A page's events are alike when their message is.
std::string message_key(Level level, std::string_view target, std::string_view message) {
  std::string key(1, static_cast<char>(level));
  key.append(target);
  key += '\n';
  key.append(message.substr(0, FIELD_LIMIT));
  return key;
}

// Debug and trace lines are asked for by a developer, who wants each of them.
bool collapses(Level level) { return level >= Level::Info; }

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

void replace_logger(LogFilter filter, Colours colours) {
  auto* logger = new Logger{std::move(filter), colours, {}};
  logger->replaced.reset(installed_logger.exchange(logger, std::memory_order_acq_rel));
}

Result<void> start_logging() {
  return install_logger(filter_from_variable(environment(FILTER_VARIABLE)),
                        colours_from_variable(environment("NO_COLOR")));
}

bool enabled(Level level, std::string_view target) {
  Logger* logger = installed_logger.load(std::memory_order_acquire);
  return logger && logger->filter.allows(level, target);
}

void event(Level level, std::string_view target, std::string_view message, Fields fields, Source source) {
  Logger* logger = installed_logger.load(std::memory_order_acquire);
  if (!logger || !logger->filter.allows(level, target)) {
    return;
  }
  RepeatGate::Verdict verdict;
  if (collapses(level) && source == Source::Page) {
    std::string key = message_key(level, target, message);
    std::lock_guard lock(logger->gate_mutex);
    MessageBudget::Verdict budget = logger->page_budget.admit(key, MessageBudget::Clock::now());
    verdict = {budget.write, budget.left_out};
  } else if (collapses(level)) {
    std::string key = repeat_key(level, target, message, fields);
    std::lock_guard lock(logger->gate_mutex);
    verdict = logger->gate.admit(key, RepeatGate::Clock::now());
  }
  if (!verdict.write) {
    return;
  }
  const auto now = std::chrono::system_clock::now();
  std::vector<Field> written;
  written.reserve(fields.size() + 1);
  for (const Field& field : fields) {
    written.push_back(field.name == ADDRESS_FIELD ? Field{field.name, secret_free_address(field.value)}
                                                  : field);
  }
  if (verdict.left_out != 0) {
    written.push_back({"repeats_left_out", std::to_string(verdict.left_out)});
  }
  std::string line = format_line(now, level, target, message, written, logger->colours);
  line = redacted_line(std::move(line));
  std::lock_guard lock(logger->write_mutex);
  write_all(STDOUT_FILENO, line);
}

void report_fatal(std::string_view target, std::string_view message) {
  write_all(STDERR_FILENO, redacted_line(format_line(std::chrono::system_clock::now(), Level::Error, target,
                                                     message, {}, Colours::Off)));
}

}  // namespace quillstone::log
