// A player of many runs for the benchmarks: 100 run history entries, a full
// arcade leaderboard, every kit and tier record, the whole board.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "game/rewards/run_history.h"
#include "game/run_scene.h"
#include "platform/files.h"
#include "platform/json.h"

namespace bench {

// A player of many runs, every collection as full as play makes it.
inline void fill_seasoned_player(game::RunScene& s) {
  static constexpr std::array<const char*, 7> tiers = {"beginner", "easy", "normal", "hard", "expert", "master", "impossible"};
  s.player_level = 33;
  s.total_holvar_fragments = 1234;
  // Distances fall by 700 an entry, from 90000 down to 41700, so the entries are appended with the
  // farthest run first. The tier ids repeat every seven entries, which gives each tier ten of the
  // seventy.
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
    // Each history entry is put together as JSON and goes through from_json below, so filling the
    // history also exercises that reader.
    plat::Json entry = plat::Json::object();
    // The value mixes the entry's index with the key's length, so it is repeatable and differs
    // between entries: for entry 2, "run" gets 2 * 37 + 3 = 77. Keys of equal length share a value
    // within one entry.
    for (const char* key : {"schema_version", "run", "stage", "stage_part", "stage_part_count", "distance", "time_seconds",
                            "shards", "gates", "holvar_gate_stage", "targets", "negative_artifacts", "health_remaining",
                            "damage_taken", "health_packs", "heavy_core_seconds", "slow_step_seconds", "magnet_jam_seconds",
                            "fragments", "potential_fragments", "banked_fragments", "salvage_fragments", "lost_fragments",
                            "player_level", "player_level_before", "player_xp_earned", "boss_attempts", "boss_wins",
                            "boss_escapes", "boss_bonus_fragments", "boss_xp_bonus", "dash_uses", "slow_pulse_uses",
                            "ammo_pickups", "shots_fired", "seed"})
      entry[key] = (i * 37 + static_cast<int>(std::string(key).size())) % 5000;
    // Text values are placeholders made from the key, so "kit_id" holds "kit_id text" and not one
    // of the kit ids used for the records below.
    for (const char* key : {"timestamp", "build_version", "reason", "kit_id", "kit", "tier_id", "tier", "modifier_id",
                            "modifier", "build"})
      entry[key] = std::string(key) + " text";
    entry["artifacts"] = plat::Json::array({"Swift Step", "Magnet Shard", "Stone Skin", "Burst Capacitor", "Quick Draw",
                                      "Deep Pockets", "Gate Runner", "Iron Nerve"});
    s.run_history.push_back(game::RunHistoryEntry::from_json(entry));
  }
  for (const char* kit : {"balanced_runner", "shard_seeker", "bulwark", "gunner", "blinkstep"})
  {
    // Bound by reference, so the assignments below fill the stored bucket and not a copy.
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
        plat::Json{{"label", tier}, {"score", 800}, {"distance", 70000}, {"reason", "Failed"}});
  // Preview-only nodes are passed too, with false, so they are set as locked while the others are
  // unlocked.
  for (const auto& node : game::HOLVAR_BOARD_NODES)
    game::set_holvar_node_unlocked(s.holvar_board_unlocks, game::holvar_node_id_of(node), !node.preview_only);
  for (int i = 0; i < 20; ++i) s.tutorial_seen_topics["topic_" + std::to_string(i)] = true;
}

// A fresh data folder named `folder_name` beside the build (so on the
// machine's disk, not a memory file system), holding the seasoned player's
// save; `saved` is false when that first save failed.
struct SeasonedSave {
  std::filesystem::path folder;
  bool saved = false;
};
// Whatever stands under folder_name in the current directory is deleted first, so the name must be
// one the caller can afford to lose. A failure to delete or create the folder throws a filesystem
// exception; only a failed save is reported through `saved`.
inline SeasonedSave write_seasoned_save(const char* folder_name) {
  SeasonedSave out{std::filesystem::current_path() / folder_name};
  std::filesystem::remove_all(out.folder);
  std::filesystem::create_directories(out.folder);
  // Set before the scene is constructed and saved, so that both happen with the new folder in
  // force. The override is not undone here and outlives this call.
  plat::set_data_dir_override(out.folder.string());
  game::RunScene first;
  fill_seasoned_player(first);
  // The result is kept and not acted on: a caller must look at `saved` before it relies on the
  // file. The scene itself ends with this function, and only the folder's path and the flag go
  // back.
  out.saved = first._save_progress();
  return out;
}

}  // namespace bench
