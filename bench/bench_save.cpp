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

namespace {

using plat::Json;

// A player of many runs, every collection as full as play makes it.
void fill_seasoned_player(game::RunScene& s) {
  static constexpr std::array<const char*, 7> tiers = {"beginner", "easy", "normal", "hard", "expert", "master", "impossible"};
  s.player_level = 33;
  s.total_holvar_fragments = 1234;
  for (int i = 0; i < 70; ++i) {
    game::ArcadeEntry e;
    e.entry_id = "e" + std::to_string(i);
    e.name = "PILOT" + std::to_string(i % 100);
    e.run = i;
    e.distance = 90000 - i * 700;
    e.stage = 6;
    e.stage_part = 3;
    e.tier_id = tiers[static_cast<std::size_t>(i % 7)];
    e.tier = "Normal";
    e.kit_id = "gunner";
    e.kit = "Gunner";
    e.banked_fragments = 21;
    e.boss_attempts = 2;
    e.boss_wins = 1;
    e.boss_clears = 1;
    e.reason = "Extracted";
    e.timestamp = "2025-05-01T12:34:56";
    e.is_new_tier_best = false;
    s.arcade_leaderboard.push_back(std::move(e));
  }
  for (int i = 0; i < 100; ++i) {
    Json entry = Json::object();
    for (const char* key : {"schema_version", "run", "stage", "stage_part", "stage_part_count", "distance", "time_seconds",
                            "shards", "gates", "holvar_gate_stage", "targets", "negative_artifacts", "health_remaining",
                            "damage_taken", "health_packs", "heavy_core_seconds", "slow_step_seconds", "magnet_jam_seconds",
                            "fragments", "potential_fragments", "banked_fragments", "salvage_fragments", "lost_fragments",
                            "player_level", "player_level_before", "player_xp_earned", "boss_attempts", "boss_wins",
                            "boss_escapes", "boss_bonus_fragments", "boss_xp_bonus", "dash_uses", "slow_pulse_uses",
                            "ammo_pickups", "shots_fired", "seed"})
      entry[key] = (i * 37 + static_cast<int>(std::string(key).size())) % 5000;
    for (const char* key : {"timestamp", "build_version", "reason", "kit_id", "kit", "tier_id", "tier", "modifier_id",
                            "modifier", "build"})
      entry[key] = std::string(key) + " text";
    entry["artifacts"] = Json::array({"Swift Step", "Magnet Shard", "Stone Skin", "Burst Capacitor", "Quick Draw",
                                      "Deep Pockets", "Gate Runner", "Iron Nerve"});
    s.run_history.push_back(game::RunHistoryEntry::from_json(entry));
  }
  for (const char* kit : {"balanced_runner", "shard_seeker", "bulwark", "gunner", "blinkstep"})
  {
    game::RecordBucket& b = s.kit_records[kit];
    b.label = kit;
    b.score = 900;
    b.run = 40;
    b.reason = "Extracted";
    b.stage = 6;
    b.distance = 88000;
    b.fragments = 30;
    b.banked_fragments = 25;
    b.player_xp_earned = 300;
  }
  for (const char* tier : tiers)
    s.difficulty_records[tier] = game::RecordBucket::from_json(
        Json{{"label", tier}, {"score", 800}, {"distance", 70000}, {"reason", "Failed"}});
  for (const auto& node : game::HOLVAR_BOARD_NODES)
    game::set_holvar_node_unlocked(s.holvar_board_unlocks, game::holvar_node_id_of(node), !node.preview_only);
  for (int i = 0; i < 20; ++i) s.tutorial_seen_topics["topic_" + std::to_string(i)] = true;
}

// The save as the game makes it: by a scene that loaded the seasoned record
// at start-up (so every save also carries the loaded record's own keys).
void BM_SaveSeasonedProgress(benchmark::State& state) {
  // Beside the build, so on the machine's disk (not a memory file system).
  const std::filesystem::path folder = std::filesystem::current_path() / "velith-bench-save";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  plat::set_data_dir_override(folder.string());
  {
    game::RunScene first;
    fill_seasoned_player(first);
    if (!first._save_progress()) state.SkipWithError("the first save failed");
  }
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
  fill_seasoned_player(scene);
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
