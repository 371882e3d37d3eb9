// Every log line passes through redaction on the thread that logs it, often
// the main thread: its time must grow with the length of the line, not faster.
#include <benchmark/benchmark.h>

#include <string>

#include "logging/redact.h"

namespace {

using quillstone::log::redact_secrets;

constexpr std::size_t MIB = 1024 * 1024;

constexpr const char* PREFIX =
    "2026-03-01T08:15:42.123456Z  WARN quillstone_desktop_lib: blocked an unsupported navigation url=";

// What a page can make the shell log: a blocked address of its own making,
// filled with link marks that each end at a quote.
std::string hostile_line(std::size_t size) {
  std::string line = std::string(PREFIX) + "quillstone://auth?state=";
  while (line.size() < size) {
    line += "'quillstone:x";
  }
  line.resize(size);
  return line;
}

// A long address without a single mark.
std::string plain_line(std::size_t size) {
  std::string line = std::string(PREFIX) + "tel:";
  line.resize(size, '5');
  return line;
}

void run(benchmark::State& state, const std::string& line) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(redact_secrets(line));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

void BM_RedactShortLine(benchmark::State& state) {
  run(state, std::string(PREFIX) + "quillstone://auth?code=Zm9vYmFyYmF6&state=e30");
}
BENCHMARK(BM_RedactShortLine);

void BM_RedactHostileLine(benchmark::State& state) { run(state, hostile_line(state.range(0))); }
BENCHMARK(BM_RedactHostileLine)->Arg(256 * 1024)->Arg(MIB)->Unit(benchmark::kMillisecond);

void BM_RedactPlainLine(benchmark::State& state) { run(state, plain_line(state.range(0))); }
BENCHMARK(BM_RedactPlainLine)->Arg(MIB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
