// The end of a run for a seasoned player (100 run history entries, a full
// arcade leaderboard, every record, the whole board): the settlement pays the
// run, stages its tier result and writes the one save, on the build machine's
// disk, with every fsync; then the results screen is filled. Goal: under 6 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/game_start.h"
#include "bench/seasoned_player.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/files.h"

namespace {

void BM_SettleARunWithItsSave(benchmark::State& state) {
  const bench::SeasonedSave seasoned = bench::write_seasoned_save("velith-bench-settlement");
  if (!seasoned.saved) state.SkipWithError("the first save failed");
  const std::filesystem::path& folder = seasoned.folder;
  {
    plat::HeadlessApp app;
    game::RunScene* scene = game::start_run_scene(app.tree());
    if (scene->run_history.size() != 100) state.SkipWithError("the record did not load");
    for (auto _ : state) {
      state.PauseTiming();
      scene->start_run();
      scene->highest_stage_reached = 6;
      scene->current_stage_part = 3;
      scene->shard_count = 140;
      scene->hazard_gates_passed = 22;
      scene->run_elapsed_seconds = 240.0;
      scene->distance = 42000;
      scene->extraction_gate_available = true;
      state.ResumeTiming();
      scene->_end_run("Extracted");
      if (!scene->last_arcade_result_save_succeeded) {
        state.SkipWithError("the settlement's save failed");
        break;
      }
    }
  }
  plat::set_data_dir_override("");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettleARunWithItsSave)->Unit(benchmark::kMillisecond);

}  // namespace
