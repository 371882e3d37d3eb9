/*
 * Tests two pieces of the sandbox probe: the folder taken from a D-Bus address, and the bwrap
 * command line made from a SandboxLaunch. The command is checked as a list of words, first for the
 * folders and program bwrap must show inside, then for the program after "--" and its arguments.
 */
#include "platform/sandbox/sandbox_launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace quillstone::platform {
namespace {

struct BusCase {
  const char* name = "";
  const char* address = "";
  std::optional<std::string> folder;
};

// Only an absolute, unescaped path gives a folder, which is the path without its last step:
// /run/user/1000/bus gives /run/user/1000, and /bus gives "/" rather than an empty text. The other
// rows give nullopt.
const BusCase BUS_CASES[] = {
    {"path with guid", "unix:path=/run/user/1000/bus,guid=7f6a6c4e", "/run/user/1000"},
    {"path alone", "unix:path=/tmp/dbus-x/socket", "/tmp/dbus-x"},
    {"path after another key", "unix:guid=7f6a6c4e,path=/run/user/1000/bus", "/run/user/1000"},
    {"first of several addresses", "unix:path=/a/bus;unix:path=/b/bus", "/a"},
    {"socket in the root", "unix:path=/bus", "/"},
    {"abstract socket", "unix:abstract=/tmp/dbus-AbC,guid=1", std::nullopt},
    {"tcp", "tcp:host=localhost,port=4000", std::nullopt},
    {"escaped path", "unix:path=/run/user/1000/my%20bus", std::nullopt},
    {"relative path", "unix:path=bus", std::nullopt},
    {"empty", "", std::nullopt},
};

TEST(SandboxLaunch, FindsTheFolderOfTheBusSocket) {
  for (const BusCase& row : BUS_CASES) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(bus_socket_folder(row.address), row.folder);
  }
}

// The proxy's socket and the bus must both be reachable from inside, or the
// proxy cannot serve the web process.
TEST(SandboxLaunch, ShowsTheProxyItsSocketFolderAndTheBus) {
  // Of the two numbers at the end, the 4 comes back below as the proxy's --fd=4.
  SandboxLaunch launch{"/usr/bin/bwrap",
                       "/usr/bin/xdg-dbus-proxy",
                       "unix:path=/run/user/7/bus,guid=1",
                       "/run/user/7/probe-1",
                       "/run/user/7",
                       3,
                       4};
  std::vector<std::string> command = sandbox_probe_command(launch);
  auto bound = [&](const std::string& flag, const std::string& path) {
    // Looks for the flag followed by the same path twice, as source and as target, so that paths
    // inside match those outside. Adding to i keeps the bound right for a very short list, where
    // size() - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < command.size(); ++i) {
      if (command[i] == flag && command[i + 1] == path && command[i + 2] == path) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(bound("--bind", "/run/user/7/probe-1"));
  EXPECT_TRUE(bound("--bind", "/run/user/7"));
  EXPECT_TRUE(bound("--ro-bind", "/usr/bin/xdg-dbus-proxy"));
  auto program = std::find(command.begin(), command.end(), "--");
  // Must stop the test here, because program + 1 below would be past the end.
  ASSERT_NE(program, command.end());
  EXPECT_EQ(std::vector<std::string>(program + 1, command.end()),
            (std::vector<std::string>{"/usr/bin/xdg-dbus-proxy", "--fd=4", "unix:path=/run/user/7/bus,guid=1",
                                      "/run/user/7/probe-1/bus", "--filter"}));
  // The namespaces are bwrap's options, before the program.
  EXPECT_NE(std::find(command.begin(), program, "--unshare-net"), program);
}

}  // namespace
}  // namespace quillstone::platform
