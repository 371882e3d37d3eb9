// How long the set-up step holds the main thread to register the scheme:
// the entry check and both desktop tools, as at every start after the first.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/scheme_registration.h"

namespace {

void register_scheme_again(benchmark::State& state) {
  char pattern[] = "/tmp/qs-registration-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path root = pattern;
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  std::filesystem::create_directories(root / "config");
  const quillstone::desktop::SchemeHandler handler{"quillstone-desktop-handler.desktop",
                                                   "/opt/quillstone/quillstone-desktop", "QuillStone"};
  if (!quillstone::desktop::register_scheme("quillstone", handler)) {
    state.SkipWithError("registration failed");
  }
  for (auto _ : state) {
    if (!quillstone::desktop::register_scheme("quillstone", handler)) {
      state.SkipWithError("registration failed");
      break;
    }
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(register_scheme_again)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
