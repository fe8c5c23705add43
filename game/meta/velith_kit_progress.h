// Starter kit ownership: which of the five kits the player has bought.
//
// The first kit is always owned; each other kit is bought once, when the
// player level, the Holvar Fragment balance and a banked tier clear all meet
// its row below. VelithKitProgress holds no state: the scene keeps the live
// record and asks in here. The same script owns the run's final XP formula.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "game/meta/velith_tier_mastery.h"
#include "platform/json.h"

namespace game {

// Saved under "kit_progress" in the progress record; exactly these two keys.
struct KitProgressState {
  std::int64_t version = 1;
  std::map<std::string, bool, std::less<>> owned;  // kit id -> true; "balanced_runner" always present

  bool owns(std::string_view kit_id) const;
  bool operator==(const KitProgressState&) const = default;

  plat::Json to_json() const;
  // Lenient: keeps only known kits marked true, and always the first kit.
  static KitProgressState from_json(const plat::Json& value);
};

struct VelithKitProgress {
  static constexpr int KIT_COUNT = 5;
  // One column per kit, in kit table order.
  static constexpr std::array<std::string_view, KIT_COUNT> IDS = {"balanced_runner", "shard_seeker", "bulwark",
                                                                   "gunner", "blinkstep"};
  static constexpr std::array<int, KIT_COUNT> LEVELS = {1, 2, 4, 6, 8};         // player level needed
  static constexpr std::array<std::int64_t, KIT_COUNT> COSTS = {0, 12, 24, 40, 60};  // Holvar Fragments
  static constexpr std::array<std::string_view, KIT_COUNT> CLEARS = {"", "beginner", "easy", "normal",
                                                                     "hard"};  // banked clear needed
  static constexpr std::int64_t DEFAULT_FLAT_XP_BONUS = 20;
  static constexpr double XP_SHARE = 0.35;          // of the raw XP above the flat part
  static constexpr double XP_DISTANCE_PER_POINT = 100.0;  // at most one XP per this much scored distance

  // Index in IDS, -1 for an unknown id.
  static int index(std::string_view kit_id);

  static KitProgressState fresh();
  static bool valid(const plat::Json& value);
  // The live record from a whole progress record being loaded: a copy of its
  // "kit_progress", or for a save from before kit ownership every kit whose
  // level the saved "player_level" reaches.
  static KitProgressState migrate(const plat::Json& data);
  static bool eligible(const KitProgressState& state, std::string_view kit_id, std::int64_t level,
                       std::int64_t fragments,
                       const std::map<std::string, MasteryProof, std::less<>>& clears);

  // The run's XP: 35 % of the raw XP above the flat part, capped at one per
  // 100 scored distance; 0 for a run that did not run.
  static std::int64_t earned_xp(std::int64_t raw, double scored, double active_seconds,
                                std::int64_t flat_bonus = DEFAULT_FLAT_XP_BONUS);
};

}  // namespace game
