// The opener service.
#include "desktop/opener.h"

namespace quillstone::desktop {

// The WSL check runs once, here; later opens reuse the same launcher list.
Opener::Opener() : launchers_(default_launchers(running_under_wsl())) {}

Opener::Opener(std::vector<Launcher> launchers) : launchers_(std::move(launchers)) {}

Result<void> Opener::initialize(const platform::AppHandle& /*app*/,
                                const std::vector<std::string>& /*args*/) {
  return {};
}

// Const and without per-call state: each call starts again from the first launcher.
Result<void> Opener::open(std::string_view target) const { return open_with(launchers_, target); }

}  // namespace quillstone::desktop
