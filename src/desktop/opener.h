#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desktop/launcher.h"
#include "platform/plugin.h"
#include "runtime/result.h"

namespace quillstone::desktop {

// Opens addresses and files with the desktop's default handler, without
// waiting for that handler. It places no script into pages: links that open
// new windows reach the new-window hook like any other new-window request.
class Opener : public platform::Plugin {
 public:
  static constexpr std::string_view PLUGIN_NAME = "opener";

  Opener();
  explicit Opener(std::vector<Launcher> launchers);

  [[nodiscard]] Result<void> initialize(const platform::AppHandle& app,
                                        const std::vector<std::string>& args) override;

  // Returns once a launcher has taken the target (at most about 250 ms per
  // launcher tried), or an error when none could.
  [[nodiscard]] Result<void> open(std::string_view target) const;

 private:
  std::vector<Launcher> launchers_;
};

}  // namespace quillstone::desktop
