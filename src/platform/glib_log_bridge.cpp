#include "platform/glib_log_bridge.h"

#include <glib.h>

#include <string>

#include "logging/log.h"

namespace quillstone::platform {

namespace {

log::Level level_of(GLogLevelFlags flags) {
  if (flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) {
    return log::Level::Error;
  }
  if (flags & G_LOG_LEVEL_WARNING) {
    return log::Level::Warn;
  }
  if (flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) {
    return log::Level::Info;
  }
  return log::Level::Debug;
}

GLogWriterOutput write_to_logger(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer) {
  std::string_view domain = "glib";
  std::string_view message;
  for (gsize i = 0; i < count; ++i) {
    std::string_view key = fields[i].key;
    if (fields[i].length >= 0) {
      continue;  // binary values are not text
    }
    if (key == "GLIB_DOMAIN") {
      domain = static_cast<const char*>(fields[i].value);
    }
    if (key == "MESSAGE") {
      message = static_cast<const char*>(fields[i].value);
    }
  }
  log::event(level_of(flags), domain, message);
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

void forward_glib_messages() {
  // Every message of this process, debug ones included, reaches the logger,
  // whose lines are redacted. The variable only switches on GLib's own
  // writer, which the engine's helper processes use: their lines would reach
  // the same output unredacted (request addresses with sign-in codes), so
  // they do not inherit it.
  g_unsetenv("G_MESSAGES_DEBUG");
  g_log_set_writer_func(write_to_logger, nullptr, nullptr);
}

}  // namespace quillstone::platform
