/*
 * Tests when WebKit's DMA-BUF renderer is turned off by default. The decision is a function of two
 * values and is checked by a table. The fixture then checks the function that applies it to the
 * real environment, with a folder that exists or not in the driver's place. Because that function
 * changes the process's environment, the fixture clears the variable before each test and puts the
 * old state back afterwards.
 */
#include "platform/app/renderer_defaults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace quillstone::platform {
namespace {

constexpr const char* VARIABLE = "WEBKIT_DISABLE_DMABUF_RENDERER";

struct DecisionCase {
  const char* name;
  std::optional<std::string_view> user_setting;
  bool nvidia_driver_loaded;
  bool expected;
};

// GoogleTest finds this overload by the argument's type and prints the name, where it would
// otherwise dump the struct's bytes.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class DmabufDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(DmabufDecision, TurnsOffOnlyForNvidiaWhenTheUserSetNothing) {
  const DecisionCase& c = GetParam();
  EXPECT_EQ(should_disable_dmabuf_renderer(c.user_setting, c.nvidia_driver_loaded), c.expected);
}

// The function at the end names each instance. GoogleTest allows only letters, digits and
// underscores there and no name twice, so the names in the table follow that rule.
INSTANTIATE_TEST_SUITE_P(
    Table, DmabufDecision,
    testing::Values(DecisionCase{"nvidia_unset", std::nullopt, true, true},
                    DecisionCase{"no_nvidia_unset", std::nullopt, false, false},
                    // Any explicit value is the user's choice, "0" and the empty text included.
                    DecisionCase{"nvidia_user_zero", "0", true, false},
                    DecisionCase{"nvidia_user_one", "1", true, false},
                    DecisionCase{"nvidia_user_empty", "", true, false},
                    DecisionCase{"no_nvidia_user_one", "1", false, false},
                    DecisionCase{"no_nvidia_user_zero", "0", false, false}),
    [](const testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

// The environment as the web processes will inherit it, with a stand-in for
// the driver's module folder.
class RendererDefaultsEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    // The value is copied, since the pointer from getenv may no longer hold once the variable is
    // removed.
    if (const char* value = std::getenv(VARIABLE)) {
      saved_ = value;
    }
    unsetenv(VARIABLE);
    folder_ = std::filesystem::temp_directory_path() / ("quillstone-renderer-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    // A variable that was absent is removed again, not set to empty, because an empty value counts
    // as the user's choice.
    if (saved_) {
      setenv(VARIABLE, saved_->c_str(), 1);
    } else {
      unsetenv(VARIABLE);
    }
  }
  [[nodiscard]] std::filesystem::path loaded_module() const { return folder_; }
  // No test creates this path, so it stands for a driver that is not loaded.
  [[nodiscard]] std::filesystem::path missing_module() const { return folder_ / "missing"; }

  static std::optional<std::string> variable() {
    const char* value = std::getenv(VARIABLE);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }

 private:
  std::filesystem::path folder_;
  std::optional<std::string> saved_;
};

TEST_F(RendererDefaultsEnvironment, DriverLoadedAndNothingSetTurnsTheRendererOff) {
  RendererDefaults decided = apply_renderer_defaults(loaded_module());
  EXPECT_EQ(variable(), "1");
  EXPECT_TRUE(decided.nvidia_driver_loaded);
  EXPECT_TRUE(decided.dmabuf_renderer_disabled);
  // This field holds what was set before the call, so the "1" just written must not show up in it.
  EXPECT_FALSE(decided.user_setting);
}

TEST_F(RendererDefaultsEnvironment, ExplicitZeroIsKeptWithTheDriverLoaded) {
  setenv(VARIABLE, "0", 1);
  RendererDefaults decided = apply_renderer_defaults(loaded_module());
  EXPECT_EQ(variable(), "0");
  EXPECT_EQ(decided.user_setting, "0");
  EXPECT_FALSE(decided.dmabuf_renderer_disabled);
}

TEST_F(RendererDefaultsEnvironment, NoDriverLeavesTheEnvironmentAlone) {
  RendererDefaults decided = apply_renderer_defaults(missing_module());
  EXPECT_EQ(variable(), std::nullopt);
  EXPECT_FALSE(decided.nvidia_driver_loaded);
  EXPECT_FALSE(decided.dmabuf_renderer_disabled);
}

}  // namespace
}  // namespace quillstone::platform
