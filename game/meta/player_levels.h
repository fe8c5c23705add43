// Player levels: the long-term measure of play, from 1 to 40.
//
// Every settled run earns XP; XP fills a linear curve of level steps (the
// step from level L to L + 1 costs 180 + 115 x (L - 1)), and reaching a level
// may grant a few Holvar Fragments or announce a kit's level met or a look
// earned. This unit holds the curve, the reward table and the level-up loop
// over the three numbers it changes (level, XP, the fragment wallet), so the
// loop is tested without a scene; the scene's `_apply_player_xp_gain` hands
// it its fields and then refreshes what a new level shows. It never saves:
// the settlement that granted the XP does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr int PLAYER_LEVEL_MAX = 40;
inline constexpr int PLAYER_LEVEL_BASE_XP = 180;  // XP of the first level step
inline constexpr int PLAYER_LEVEL_XP_STEP = 115;  // XP added per further level

// What reaching one level grants: fragments added to the wallet at once, and
// the text the results and the reward summary show.
struct LevelReward {
  std::int64_t level;
  std::int64_t fragments;
  std::string_view text;
};

// clang-format off
inline constexpr std::array<LevelReward, 13> PLAYER_LEVEL_REWARDS = {{
  {2,  1, "Level 2: Shard Seeker level met; +1 Holvar Fragment"},
  {3,  0, "Level 3: Ember Streak trail unlocked"},
  {4,  0, "Level 4: Bulwark level met; clear + purchase needed"},
  {5,  0, "Level 5: Ember Grid theme unlocked"},
  {6,  0, "Level 6: Gunner level met; clear + purchase needed"},
  {8,  0, "Level 8: Blinkstep level met; clear + purchase needed"},
  {10, 0, "Level 10: Vanguard Core unlocked"},
  {15, 2, "Level 15: +2 Holvar Fragments"},
  {20, 0, "Level 20: Founder Core unlocked"},
  {25, 2, "Level 25: +2 Holvar Fragments"},
  {30, 0, "Level 30: Gateflare effect unlocked"},
  {35, 3, "Level 35: +3 Holvar Fragments"},
  {40, 0, "Level 40: Master Core unlocked"},
}};
// clang-format on

// The level state one gain changes, as references to its owner's fields.
struct PlayerLevelView {
  std::int64_t& level;
  std::int64_t& xp;         // toward the next level
  std::int64_t& fragments;  // the Holvar Fragment wallet
};

// The outcome of one XP gain: what the results screen, the celebration and
// the run history read.
struct PlayerXpGain {
  std::int64_t xp_earned = 0;  // the gain, never below 0
  std::int64_t level_before = 1;
  std::int64_t level_after = 1;
  std::int64_t fragments_added = 0;      // by the levels reached
  std::vector<std::string> reward_texts;  // of the levels reached, in level order
  std::string reward_summary;             // reward_texts joined by " | "

  bool level_rose() const { return level_after > level_before; }
};

struct PlayerLevels {
  // XP from `level` to level + 1; 0 at the top level or above.
  static std::int64_t xp_required_for_level(std::int64_t level);
  // XP still missing to the next level; 0 at the top level.
  static std::int64_t xp_to_next_level(std::int64_t level, std::int64_t xp);
  // The reward row of `level`, or nullptr for a level without one.
  static const LevelReward* reward(std::int64_t level);
  // Grants one level's reward: its fragments go into `fragments`; answers its
  // text, empty for a level without a reward.
  static std::string_view grant_reward(std::int64_t& fragments, std::int64_t level);
  // Adds `amount` (at least 0) and takes every level step it pays for, each
  // level's reward granted inside the loop. At the top level the XP is held at
  // the last step's cost.
  static PlayerXpGain apply_xp_gain(PlayerLevelView state, std::int64_t amount);

  // What a run did, for its raw XP.
  struct RunCounters {
    double elapsed_seconds = 0.0;
    std::int64_t highest_stage = 1;
    std::int64_t gate_stage = 0;  // deepest stage whose Holvar Gate opened, 0 for none
    std::int64_t run_sparks = 0;
    std::int64_t hazard_gates = 0;
    std::int64_t artifacts = 0;
    std::int64_t targets_destroyed = 0;
    std::int64_t boss_xp_bonus = 0;
  };
  static constexpr std::int64_t RAW_XP_START = 12;
  static constexpr std::int64_t EXTRACTED_XP = 30;
  static constexpr std::int64_t FAILED_XP = 8;
  static constexpr std::int64_t RAW_XP_FLOOR = 8;
  static constexpr std::int64_t EXTRACTED_FLAT_XP = 42;  // the flat part earned_xp takes off an extraction
  static constexpr std::int64_t FAILED_FLAT_XP = 20;
  // The run's XP before the share and the distance cap, at least 8.
  static std::int64_t raw_run_xp(const RunCounters& run, bool extracted);
};

}  // namespace game
