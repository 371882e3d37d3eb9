#include "platform/gobject/glib_log_bridge.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillstone::platform {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// No logger is installed in this process, as before the shell starts logging
// or with logging off: a fatal message still reaches standard error, redacted,
// before GLib ends the process.
TEST(GlibLogBridgeDeathTest, FatalMessagesReachStandardErrorRedacted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        forward_glib_messages();
        g_error("Failed to fully launch dbus-proxy for quillstone://auth?code=S3CRET");
      },
      AllOf(HasSubstr("ERROR "),
            HasSubstr(": Failed to fully launch dbus-proxy for quillstone://auth?[redacted]"),
            Not(HasSubstr("S3CRET"))));
}

// As GLib itself does, the bridge reads G_DEBUG when it is set up.
TEST(GlibLogBridgeDeathTest, CriticalsMadeFatalByGDebugToo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        g_setenv("G_DEBUG", "fatal-criticals", TRUE);
        g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FATAL_MASK));
        forward_glib_messages();
        g_critical("Cookie: session=S3CRET");
      },
      AllOf(HasSubstr("Cookie: [redacted]"), Not(HasSubstr("S3CRET"))));
}

}  // namespace
}  // namespace quillstone::platform
