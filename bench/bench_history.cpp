// The run history's share of a settlement: the settled run's entry built
// from the scene and put in front of a full history of a hundred, which
// drops the oldest. Part of the settlement's budget (a whole settlement,
// its save included, under 6 ms).
#include <benchmark/benchmark.h>

#include "game/run_scene.h"

namespace {

void BM_RecordRunIntoFullHistory(benchmark::State& state) {
  game::RunScene scene;
  scene.run_upgrade_history.assign(8, "[C] Swift Step I (Movement)");
  for (int i = 0; i < 100; ++i) scene._record_run_history();
  for (auto _ : state) {
    ++scene.session_run_number;
    scene._record_run_history();
    benchmark::DoNotOptimize(scene.run_history.front().run);
  }
  if (scene.run_history.size() != 100) state.SkipWithError("the history is not cut to a hundred");
}
BENCHMARK(BM_RecordRunIntoFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
