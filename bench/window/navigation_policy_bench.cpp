// classify_navigation runs for every navigation of every frame: it must be
// a few nanoseconds and allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "config/service_origin.h"
#include "window/navigation_policy.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counts every allocation of the process, so the loop can prove it makes none.
// (GCC takes the replaced pair for a mismatched new and free.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }

namespace {

using quillstone::url::Url;
using quillstone::window::classify_navigation;

// What a session of the calendar navigates to, roughly in proportion.
std::vector<Url> navigation_mix() {
  const std::string origin(quillstone::config::SERVICE_ORIGIN);
  const std::vector<std::string> texts = {
      origin + "/calendar",
      origin + "/calendar/week/2025-03-01?view=compact",
      origin + "/calendar/event/8f2c1e?from=notification#details",
      origin + "/settings/profile",
      "about:blank",
      "about:srcdoc",
      "blob:" + origin + "/0b0d2a4e-7f1c-4d7e-9b3a-2f9a8c1d5e6f",
      origin + "/oauth/google?prompt=select_account",
      origin + "/auth/desktop/prepare?next=%2Fcalendar",
      origin + "/auth/desktop/start?state=Zm9vYmFy",
      "https://accounts.example.com/o/oauth2/v2/auth?client_id=abc&scope=openid",
      "https://www.example.org/help/articles/123",
      "http://example.net/",
      "mailto:support@example.com?subject=Calendar",
      "data:text/html,<p>x</p>",
      "tel:+15550100",
  };
  std::vector<Url> urls;
  for (const std::string& text : texts) {
    if (std::optional<Url> url = Url::parse(text)) {
      urls.push_back(std::move(*url));
    }
  }
  return urls;
}

void classify_navigation_mix(benchmark::State& state) {
  const std::vector<Url> urls = navigation_mix();
  if (urls.empty()) {
    state.SkipWithError("no URL parsed");
    return;
  }
  (void)quillstone::window::service_host();  // derived once, before the measured loop
  size_t next = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(classify_navigation(urls[next]));
    next = next + 1 == urls.size() ? 0 : next + 1;
  }
  const long made = allocations.load() - before;
  state.counters["allocations_per_call"] =
      benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
  if (made != 0) {
    state.SkipWithError("classify_navigation allocated");
  }
}
BENCHMARK(classify_navigation_mix);

}  // namespace

BENCHMARK_MAIN();
