// The cost of one save of a seasoned player's progress: 100 run history
// entries, a full arcade leaderboard, every kit and tier record, the whole
// board, through the whole transaction (staging, read-back, marker, rotation,
// promotion, verification, commit, backup) with every fsync, in a data folder
// on the build machine's disk. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/run_scene.h"
#include "game/save/progress_checks.h"
#include "platform/files.h"
#include "bench/seasoned_player.h"

namespace {

using plat::Json;

// The save as the game makes it: by a scene that loaded the seasoned record
// at start-up (so every save also carries the loaded record's own keys).
void BM_SaveSeasonedProgress(benchmark::State& state) {
  const bench::SeasonedSave seasoned = bench::write_seasoned_save("velith-bench-save");
  if (!seasoned.saved) state.SkipWithError("the first save failed");
  const std::filesystem::path& folder = seasoned.folder;
  game::RunScene scene;
  scene._load_progress();
  if (scene.run_history.size() != 100) state.SkipWithError("the record did not load");
  std::int64_t bytes = 0;
  for (auto _ : state) {
    ++scene.lifetime_total_runs;
    if (!scene._save_progress()) {
      state.SkipWithError("a save failed");
      break;
    }
  }
  bytes = static_cast<std::int64_t>(std::filesystem::file_size(folder / std::string(game::SAVE_PATH)));
  state.counters["file_bytes"] = static_cast<double>(bytes);
  plat::set_data_dir_override("");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveSeasonedProgress)->Unit(benchmark::kMillisecond);

// The same record's work without the disk: building, checking and serialising it.
void BM_BuildAndCheckSeasonedRecord(benchmark::State& state) {
  game::RunScene scene;
  bench::fill_seasoned_player(scene);
  for (auto _ : state) {
    const Json data = scene._progress_save_data();
    benchmark::DoNotOptimize(game::progress_dictionary_is_semantically_valid(data));
    benchmark::DoNotOptimize(plat::dump_json(data, 2));
  }
}
BENCHMARK(BM_BuildAndCheckSeasonedRecord)->Unit(benchmark::kMillisecond);

}  // namespace

// Building the record to save over a loaded record of many keys this version
// does not set: linear in their count (the figure per key stays flat).
void BM_SaveRecordWithUnknownKeys(benchmark::State& state) {
  game::RunScene scene;
  Json loaded = scene._progress_save_data();
  // Appended straight to the object's vector: operator[] would search every key first.
  auto& entries = static_cast<std::vector<std::pair<const std::string, Json>>&>(loaded.get_ref<Json::object_t&>());
  for (std::int64_t i = 0; i < state.range(0); ++i) entries.emplace_back("newer_" + std::to_string(i), i);
  scene._apply_loaded_progress(loaded);
  for (auto _ : state) benchmark::DoNotOptimize(scene._progress_save_data());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveRecordWithUnknownKeys)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);
