#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/launcher.h"
#include "platform/app/plugin.h"
#include "runtime/result.h"

namespace quillstone::desktop {

// Opens addresses and files with the desktop's default handler, without
// waiting for that handler and without holding the caller: the launchers run
// on the blocking pool, so a handler that is slow to start never stalls the
// window's main loop. It places no script into pages: links that open new
// windows reach the new-window hook like any other new-window request.
class Opener : public platform::Plugin {
 public:
  static constexpr std::string_view PLUGIN_NAME = "opener";

  Opener();
  explicit Opener(std::vector<Launcher> launchers);

  [[nodiscard]] Result<void> initialize(const platform::AppHandle& app,
                                        const std::vector<std::string>& args) override;

  // Called with the error when no launcher could take the target, on the
  // thread that tried them.
  using OnFailure = std::function<void(const Error& error)>;

  // Returns at once; the launchers are tried in the background (at most
  // about 250 ms each), and `on_failure` (when given) hears when none could.
  void open(std::string target, OnFailure on_failure = {}) const;

 private:
  std::vector<Launcher> launchers_;
};

}  // namespace quillstone::desktop
