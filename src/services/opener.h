#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/service.h"
#include "runtime/result.h"
#include "services/launcher.h"

namespace quillstone::services {

// Opens addresses and files with the desktop's default handler, without
// waiting for that handler. It places no script into pages: links that open
// new windows reach the new-window hook like any other new-window request.
class Opener : public platform::Service {
 public:
  static constexpr std::string_view SERVICE_NAME = "opener";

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

}  // namespace quillstone::services
