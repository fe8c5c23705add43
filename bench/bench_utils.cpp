// Costs of the platform utilities the game calls per frame or per save.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json.h"
#include "platform/random.h"
#include "platform/sha256.h"
#include "platform/strings.h"

namespace {

void BM_Sha256OneMegabyte(benchmark::State& state) {
  // The text is built before the loop, so only the hashing of its 1,048,576 bytes is timed.
  const std::string data(1 << 20, 'q');
  for (auto _ : state) benchmark::DoNotOptimize(plat::sha256_hex(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Sha256OneMegabyte);

void BM_FormatHudLine(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(plat::format("%s %d  %.1f m  %+.0f%%", "Score", 12345, 87.25, -3.0));
}
BENCHMARK(BM_FormatHudLine);

void BM_Utf8Length(benchmark::State& state) {
  std::string text;
  // Each round adds 16 bytes but 13 code points, since é takes two bytes and € three: 1,600 bytes
  // and 1,300 code points in all.
  for (int i = 0; i < 100; ++i) text += "Quendar h\xC3\xA9 \xE2\x82\xAC ";
  for (auto _ : state) benchmark::DoNotOptimize(plat::utf8_length(text));
}
BENCHMARK(BM_Utf8Length);

void BM_RandiRange(benchmark::State& state) {
  // Seeded once outside the loop, so the draws advance from one iteration to the next and repeat
  // from run to run.
  plat::Rng rng(42);
  for (auto _ : state) benchmark::DoNotOptimize(rng.randi_range(-1000, 1000));
}
BENCHMARK(BM_RandiRange);

void BM_JsonRoundTrip(benchmark::State& state) {
  plat::Json j = plat::Json::object();
  // Each inner pair starts with a string, so the braces make an object, not an array of arrays.
  for (int i = 0; i < 200; ++i) j["key" + std::to_string(i)] = {{"n", i}, {"r", i * 0.1}, {"s", "text"}};
  const std::string text = plat::dump_json(j);
  for (auto _ : state) {
    const plat::JsonParseResult r = plat::parse_json_object(text);
    benchmark::DoNotOptimize(plat::dump_json(r.value));
  }
  // Counts the text once per iteration, though each one both parses and writes it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonRoundTrip);

}  // namespace
