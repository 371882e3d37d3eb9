// The opener service.
#include "desktop/opener.h"

#include <utility>

#include "runtime/runtime.h"

namespace quillstone::desktop {

// The WSL check runs once, here; later opens reuse the same launcher list.
Opener::Opener() : launchers_(default_launchers(running_under_wsl())) {}

Opener::Opener(std::vector<Launcher> launchers) : launchers_(std::move(launchers)) {}

Result<void> Opener::initialize(const platform::AppHandle& /*app*/,
                                const std::vector<std::string>& /*args*/) {
  return {};
}

void Opener::open(std::string target, OnFailure on_failure) const {
  runtime::spawn_blocking_detached(
      [launchers = launchers_, target = std::move(target), on_failure = std::move(on_failure)] {
        if (Result<void> opened = open_with(launchers, target); !opened && on_failure) {
          on_failure(opened.error());
        }
      });
}

}  // namespace quillstone::desktop
