// Parse speed and allocations per parse: over the valid inputs of the shared
// URL data and over a list of everyday URLs of the kinds the shell meets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "url/form_urlencoded.h"
#include "url/url.h"

namespace {

using quillstone::url::Url;

struct Input {
  std::string text;
  std::optional<Url> base;
};

std::vector<Input> conformance_inputs() {
  std::ifstream stream(std::string(QUILLSTONE_URL_CONFORMANCE_DIR) + "/urltestdata.json");
  std::vector<Input> inputs;
  if (!stream) {
    return inputs;
  }
  for (const auto& entry : nlohmann::json::parse(stream)) {
    if (!entry.is_object() || entry.value("failure", false)) {
      continue;
    }
    Input input{entry["input"].get<std::string>(), std::nullopt};
    if (!entry["base"].is_null()) {
      input.base = Url::parse(entry["base"].get<std::string>());
    }
    inputs.push_back(std::move(input));
  }
  return inputs;
}

std::vector<Input> plain(std::initializer_list<const char*> urls) {
  std::vector<Input> inputs;
  for (const char* url : urls) {
    inputs.push_back({url, std::nullopt});
  }
  return inputs;
}

const std::vector<Input>& typical_inputs() {
  static const std::vector<Input> inputs = plain({
      "https://app.quillstone.app/calendar",
      "https://app.quillstone.app/calendar/week/2026-12-14?view=compact&tz=Europe%2FBerlin",
      "https://app.quillstone.app/oauth/google?redirect_uri=https%3A%2F%2Fapp.quillstone.app%2F&state=af0ifj",
      "https://app.quillstone.app:8443/auth/desktop/start?session=4f1d2c3b-9a8e-4b7c-8d6e-5f4a3b2c1d0e",
      "quillstone://auth?code=4%2F0AfJohXn9yW1kQ7x-Lm3vRtZ8pB2sD5gH&scope=email+profile",
      "https://www.example.com/search?q=url+parsing+standard&hl=en&source=hp&ei=XyZ123&iflsig=AK50M_UAAAAA",
      "http://user:pass@example.org:8080/a/b/../c/./d.html?x=1#section-2",
      "mailto:someone@example.com?subject=Meeting%20notes",
      "about:blank",
      "blob:https://app.quillstone.app/0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0",
      "file:///home/user/Downloads/Quarterly%20report.pdf",
      "https://cdn.example.net/assets/app.3f2a1b.js",
  });
  return inputs;
}

const std::vector<Input>& idn_inputs() {
  static const std::vector<Input> inputs = plain({
      "https://b\u00FCcher.example/katalog?seite=2",
      "https://\u4F8B\u3048.\u30C6\u30B9\u30C8/\u30D1\u30B9",
      "https://xn--bcher-kva.example/",
      "http://\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444/",
  });
  return inputs;
}

const std::vector<Input>& ip_inputs() {
  static const std::vector<Input> inputs = plain({
      "http://[2001:db8:85a3::8a2e:370:7334]:8080/status",
      "http://[::ffff:192.0.2.128]/",
      "http://192.168.0.1/admin",
      "http://0x7f.1/",
  });
  return inputs;
}

std::string long_query_url() {
  std::string url = "https://app.quillstone.app/api/v1/events?";
  for (int i = 0; i < 40; ++i) {
    url += "filter" + std::to_string(i) + "=value%20" + std::to_string(i * 7) + "&";
  }
  return url + "end=1";
}

void run_parses(benchmark::State& state, const std::vector<Input>& inputs) {
  if (inputs.empty()) {
    state.SkipWithError("no inputs");
    return;
  }
  // Warm the per-thread scratch buffers before counting.
  for (const Input& input : inputs) {
    benchmark::DoNotOptimize(Url::parse(input.text, input.base ? &*input.base : nullptr));
  }
  std::uint64_t allocations_before = allocations_so_far();
  std::size_t parsed = 0;
  for (auto _ : state) {
    for (const Input& input : inputs) {
      std::optional<Url> url = Url::parse(input.text, input.base ? &*input.base : nullptr);
      benchmark::DoNotOptimize(url);
    }
    parsed += inputs.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(parsed));
  state.counters["allocs_per_parse"] =
      static_cast<double>(allocations_so_far() - allocations_before) / static_cast<double>(parsed);
  // Shown as seconds per parse with an SI prefix ("300n" is 300 ns).
  state.counters["time_per_parse"] = benchmark::Counter(
      static_cast<double>(parsed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_parse_conformance_valid(benchmark::State& state) {
  static const std::vector<Input> inputs = conformance_inputs();
  run_parses(state, inputs);
}
BENCHMARK(BM_parse_conformance_valid);

void BM_parse_typical(benchmark::State& state) { run_parses(state, typical_inputs()); }
BENCHMARK(BM_parse_typical);

void BM_parse_long_query(benchmark::State& state) {
  static const std::vector<Input> inputs = {{long_query_url(), std::nullopt}};
  run_parses(state, inputs);
}
BENCHMARK(BM_parse_long_query);

// Dot segments that each undo the one before, and a query and a fragment as
// long as the path: the time per byte stays flat as the input grows (the
// complexity fit reports O(N)) unless a step of the parser goes back over
// what it has already read.
void BM_parse_long_inputs(benchmark::State& state) {
  const auto segments = static_cast<std::size_t>(state.range(0));
  std::string input = "https://app.example/";
  for (std::size_t i = 0; i < segments; ++i) {
    input += "a/../b/./%2e%2E/";
  }
  input += "?" + std::string(segments * 16, 'q') + "#" + std::string(segments * 16, 'f');
  for (auto _ : state) {
    benchmark::DoNotOptimize(Url::parse(input));
  }
  state.SetComplexityN(static_cast<std::int64_t>(input.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_parse_long_inputs)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);

void BM_parse_idn_host(benchmark::State& state) { run_parses(state, idn_inputs()); }
BENCHMARK(BM_parse_idn_host);

void BM_parse_ip_host(benchmark::State& state) { run_parses(state, ip_inputs()); }
BENCHMARK(BM_parse_ip_host);

// The navigation policy's reads: views only, no allocation.
void BM_component_views(benchmark::State& state) {
  std::optional<Url> url = Url::parse("https://app.quillstone.app:8443/oauth/google/start?next=1#f");
  std::uint64_t allocations_before = allocations_so_far();
  for (auto _ : state) {
    benchmark::DoNotOptimize(url->scheme_view().size() + url->host_view().size() + url->path_view().size() +
                             url->query_view().size());
  }
  state.counters["allocs"] = static_cast<double>(allocations_so_far() - allocations_before);
}
BENCHMARK(BM_component_views);

void BM_form_urlencoded_parse(benchmark::State& state) {
  const std::string query =
      "state=af0ifjsldkj&code=4%2F0AfJohXn9yW1kQ7x-Lm3vRtZ8pB2sD5gH&scope=email+profile";
  for (auto _ : state) {
    benchmark::DoNotOptimize(quillstone::url::form_urlencoded_parse(query));
  }
}
BENCHMARK(BM_form_urlencoded_parse);

}  // namespace

BENCHMARK_MAIN();
