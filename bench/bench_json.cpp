// Reading JSON from outside: a save file of many unknown keys (160,000 keys
// make 2.5 MB) must read in time linear in its size; each key is added in
// constant time, so the time per key stays flat from 10,000 keys to 160,000.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json.h"

namespace {

// A valid record followed by `keys` keys the game does not know.
std::string object_of_keys(int keys) {
  std::string text = R"({"version": 3, "sound_enabled": true)";
  for (int i = 0; i < keys; ++i) text += ",\"u" + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  return text;
}

void BM_ParseObjectOfManyKeys(benchmark::State& state) {
  const std::string text = object_of_keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    plat::JsonParseResult r = plat::parse_json_object(text);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseObjectOfManyKeys)->RangeMultiplier(4)->Range(10'000, 160'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
