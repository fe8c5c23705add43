// The Artifact offer: drawing one (the graded draw over the registry) and a
// whole offer opened and picked from (panel, pause, the pick's effect, the
// difficulty update and the profile handed to the course generator).
#include <benchmark/benchmark.h>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"

namespace {

// A late run in which most rows are valid: the draw's widest case.
void late_run(game::RunScene& s) {
  s.current_stage = 12;
  s.hazard_gates_passed = 20;
  s.artifact_traversal_seconds = 400.0;
  s.run_upgrade_history = {"a", "b", "c"};
  for (game::UpgradeId id : {game::UpgradeId::swift_step, game::UpgradeId::steady_step, game::UpgradeId::shard_sense,
                             game::UpgradeId::burst_capacitor, game::UpgradeId::stone_skin})
    s._set_upgrade_level(id, 1);
}

void BM_UpgradeOfferDraw(benchmark::State& state) {
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  late_run(*scene);
  std::size_t drawn = 0;
  for (auto _ : state) {
    game::IdList offer = scene->_build_upgrade_offer();
    drawn += offer.size();
    benchmark::DoNotOptimize(offer);
  }
  state.counters["ids"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpgradeOfferDraw)->Unit(benchmark::kMicrosecond);

void BM_UpgradeOfferOpenAndPick(benchmark::State& state) {
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  late_run(*scene);
  int n = 0;
  for (auto _ : state) {
    scene->_show_upgrade_choice();
    scene->_select_upgrade_from_slot(0);
    if (++n % 64 == 0) {  // keep the build young, so offers stay as wide
      state.PauseTiming();
      scene->start_run();
      late_run(*scene);
      state.ResumeTiming();
    }
  }
  state.counters["artifacts"] = static_cast<double>(scene->run_upgrade_history.size());
}
BENCHMARK(BM_UpgradeOfferOpenAndPick)->Unit(benchmark::kMicrosecond);

}  // namespace
