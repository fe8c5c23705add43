// The offline certification harness's checks, timed: every pattern window of
// one tier (twenty windows), and the tier-matrix sequence check, whose
// stateful certification may spend up to 2,000,000 µs of wall time. The
// figures say how far a tier matrix sweep stays from that budget.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/course/encounter_policy.h"
#include "game/course/offline_harness.h"
#include "game/course/procedural_spawner.h"
#include "game/meta/difficulty_tiers.h"

namespace {

using game::CindralEncounterPolicy;

const std::vector<double> kLanes = {145, 252, 360, 468, 575};  // the lanes from stage 4 on
constexpr double kBaseSpeed = 220.0;                          // units/s at a speed scale of 1
constexpr double kVerticalSpeed = 325.0;                      // units/s

// The benchmark argument is used as an unchecked index into TIER_ORDER, so every registered range
// has to stay within that array.
std::string_view tier_at(const benchmark::State& state) {
  return CindralEncounterPolicy::TIER_ORDER[static_cast<std::size_t>(state.range(0))];
}

// One iteration is a full pass over the developer patterns, so the reported time is per tier, not
// per window. The spawner is configured once, before timing starts, and shared by all passes.
void BM_HarnessPatternWindowsOfATier(benchmark::State& state) {
  const std::string_view tier = tier_at(state);
  game::ProceduralSpawner spawner;
  spawner.configure(nullptr);
  std::int64_t certified = 0, windows = 0;
  for (auto _ : state) {
    for (std::string_view name : game::ProceduralSpawner::developer_pattern_names()) {
      // The tier's cap scales the base speed: a cap of 1.5 would pass 330 units/s. Building the
      // temporary harness is part of the timed work.
      const game::PatternWindowReport r = game::OfflineHarness(spawner).debug_certify_pattern_window(
          name, 5, tier, 17, kLanes, kBaseSpeed * game::difficulty_speed_cap(tier), kVerticalSpeed);
      certified += r.certified ? 1 : 0;
      ++windows;
    }
  }
  // Both totals run over all iterations, so 30 certified of 40 windows gives 0.75; with no windows
  // the counter is 0 instead of a division by zero.
  state.counters["certified"] = windows ? static_cast<double>(certified) / static_cast<double>(windows) : 0.0;
}
BENCHMARK(BM_HarnessPatternWindowsOfATier)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_HarnessTierMatrixSequence(benchmark::State& state) {
  const std::string_view tier = tier_at(state);
  const game::DifficultyTierData& row = game::difficulty_tier_data(tier);
  game::HarnessTierProfile profile;
  profile.id = std::string(tier);
  // The cap goes in as a bare scale here, not multiplied by kBaseSpeed as in the window benchmark.
  profile.forward_speed_scale = game::difficulty_speed_cap(tier);
  profile.density_multiplier = row.density;
  profile.effective_vertical_speed = kVerticalSpeed;
  profile.safe_gap_multiplier = row.safe_gap;
  // Only the third pattern depends on the tier; the other four are the same for every argument.
  const std::vector<std::string> sequence = {
      "Safe Shard Line", "Spike Gate",
      std::string(CindralEncounterPolicy::pattern_name(CindralEncounterPolicy::tier_signature_pattern(tier))),
      "Recovery Lane", "Moving Wall"};
  game::ProceduralSpawner spawner;
  spawner.configure(nullptr);
  std::int64_t certified = 0, checks = 0, runs = 0;
  for (auto _ : state) {
    const game::SevereSequenceReport r = game::OfflineHarness(spawner).debug_certify_severe_sequence(
        sequence, profile, {}, 17, kLanes, game::TIER_MATRIX_SCHEMA_V2, "bench", "bench");
    certified += r.certified ? 1 : 0;
    checks += r.transition_checks;
    ++runs;
  }
  // Every run gets the same input, so a value strictly between 0 and 1 means its answers differed
  // between runs.
  state.counters["certified"] = runs ? static_cast<double>(certified) / static_cast<double>(runs) : 0.0;
  state.counters["transition_checks"] = runs ? static_cast<double>(checks) / static_cast<double>(runs) : 0.0;
}
BENCHMARK(BM_HarnessTierMatrixSequence)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
