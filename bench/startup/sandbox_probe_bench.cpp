// The probe that decides whether web content runs in the sandbox, paid once
// per start: one bubblewrap sandbox with the engine's namespaces, /proc, /dev
// and seccomp filter, until the D-Bus proxy started in it listens.
#include <benchmark/benchmark.h>

#include "platform/sandbox/sandbox_probe.h"

namespace {

void BM_SandboxProbe(benchmark::State& state) {
  const auto setting = quillstone::platform::probe_setting_from_environment();
  for (auto _ : state) {
    auto failure = quillstone::platform::probe_sandbox(setting);
    benchmark::DoNotOptimize(failure);
    if (failure) {
      state.SkipWithError(failure->detail.c_str());
      break;
    }
  }
}
BENCHMARK(BM_SandboxProbe)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
