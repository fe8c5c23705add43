// The live Holvar Fragment figures as the HUD reads them every step: the
// extract hint's potential and failure salvage and the bank button's payout,
// each recomputed from the scene's fields (upgrade categories and board nodes
// included), on a deep run with Artifacts picked.
#include <benchmark/benchmark.h>

#include "app/game_start.h"
#include "game/rewards/fragment_rewards.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"

namespace {

void BM_LiveFragmentFigures(benchmark::State& state) {
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  scene->highest_stage_reached = 6;
  scene->current_stage_part = 3;
  scene->shard_count = 140;
  scene->hazard_gates_passed = 22;
  scene->run_elapsed_seconds = 240.0;
  scene->_set_upgrade_level(game::UpgradeId::relic_hunger, 2);
  scene->_set_upgrade_level(game::UpgradeId::gate_runner, 1);
  std::int64_t sum = 0;
  for (auto _ : state) {
    sum += scene->_calculate_potential_fragments();
    sum += scene->_predicted_failed_fragments();
    sum += scene->_predicted_extract_fragments();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LiveFragmentFigures)->Unit(benchmark::kNanosecond);

// The arithmetic alone, on a snapshot.
void BM_FragmentArithmetic(benchmark::State& state) {
  game::FragmentRunState run;
  run.highest_stage_reached = 6;
  run.current_stage_part = 3;
  run.shard_count = 140;
  run.hazard_gates_passed = 22;
  run.run_elapsed_seconds = 240.0;
  run.relic_hunger_level = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run);
    std::int64_t sum = game::potential_fragments(run) + game::predicted_failed_fragments(run) +
                       game::predicted_extract_fragments(run);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FragmentArithmetic)->Unit(benchmark::kNanosecond);

}  // namespace
