#include "platform/gobject/glib_log_bridge.h"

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

// The levels that end the process: errors always, warnings and criticals when
// G_DEBUG asks for it. GLib does not tell a writer that a message is fatal.
guint fatal_levels() {
  const GDebugKey keys[] = {
      {"fatal-warnings", G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL},
      {"fatal-criticals", G_LOG_LEVEL_CRITICAL},
  };
  return G_LOG_LEVEL_ERROR | g_parse_debug_string(g_getenv("G_DEBUG"), keys, G_N_ELEMENTS(keys));
}

GLogWriterOutput write_to_logger(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer fatal) {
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
  // GLib aborts after a fatal message; the logger may not exist yet or be
  // off, and the reason must not be lost.
  if (flags & (G_LOG_FLAG_FATAL | GPOINTER_TO_UINT(fatal))) {
    log::report_fatal(domain, message);
  }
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
  g_log_set_writer_func(write_to_logger, GUINT_TO_POINTER(fatal_levels()), nullptr);
}

}  // namespace quillstone::platform
