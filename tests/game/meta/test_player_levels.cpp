// Player levels without a scene: the XP curve, the level rewards, the cap at
// the top level and the run's XP. The expected figures are worked out from the
// game's rules (180 + 115 x (L - 1) a step; the reward table), not read from
// the code.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/meta/player_levels.h"
#include "game/meta/velith_kit_progress.h"

namespace {

using game::PlayerLevels;
using game::PlayerXpGain;

struct Levels {
  std::int64_t level = 1;
  std::int64_t xp = 0;
  std::int64_t fragments = 0;
  PlayerXpGain gain(std::int64_t amount) { return PlayerLevels::apply_xp_gain({level, xp, fragments}, amount); }
};

// XP from level 1 to `level`, summed step by step.
std::int64_t xp_to_reach(std::int64_t level) {
  std::int64_t total = 0;
  for (std::int64_t l = 1; l < level; ++l) total += 180 + 115 * (l - 1);
  return total;
}

TEST(PlayerLevels, TheCurveCostsOneStepMoreEachLevelAndNothingAtTheTop) {
  struct Case {
    std::int64_t level;
    std::int64_t step;
  };
  const Case cases[] = {{1, 180}, {2, 295}, {3, 410}, {20, 180 + 115 * 19}, {39, 180 + 115 * 38}, {40, 0}, {41, 0}};
  for (const Case& c : cases) EXPECT_EQ(PlayerLevels::xp_required_for_level(c.level), c.step) << c.level;
  EXPECT_EQ(PlayerLevels::xp_to_next_level(1, 100), 80);
  EXPECT_EQ(PlayerLevels::xp_to_next_level(1, 500), 0) << "never below 0";
  EXPECT_EQ(PlayerLevels::xp_to_next_level(40, 0), 0);
}

// Each level's threshold: exactly the XP to reach it from level 1 reaches it
// with 0 XP over; one XP less stops a level short, one step from it. The
// rewards granted on the way are every row up to that level, in level order.
TEST(PlayerLevels, EachLevelIsReachedAtItsThresholdWithTheRewardsBelowIt) {
  struct Reward {
    std::int64_t level;
    std::int64_t fragments;
    const char* text;
  };
  const std::vector<Reward> table = {
      {2, 1, "Level 2: Shard Seeker level met; +1 Holvar Fragment"},
      {3, 0, "Level 3: Ember Streak trail unlocked"},
      {4, 0, "Level 4: Bulwark level met; clear + purchase needed"},
      {5, 0, "Level 5: Ember Grid theme unlocked"},
      {6, 0, "Level 6: Gunner level met; clear + purchase needed"},
      {8, 0, "Level 8: Blinkstep level met; clear + purchase needed"},
      {10, 0, "Level 10: Vanguard Core unlocked"},
      {15, 2, "Level 15: +2 Holvar Fragments"},
      {20, 0, "Level 20: Founder Core unlocked"},
      {25, 2, "Level 25: +2 Holvar Fragments"},
      {30, 0, "Level 30: Gateflare effect unlocked"},
      {35, 3, "Level 35: +3 Holvar Fragments"},
      {40, 0, "Level 40: Master Core unlocked"},
  };
  for (std::int64_t target = 2; target <= 40; ++target) {
    Levels at;
    const PlayerXpGain gain = at.gain(xp_to_reach(target));
    EXPECT_EQ(at.level, target);
    EXPECT_EQ(at.xp, 0) << target;
    std::vector<std::string> texts;
    std::int64_t fragments = 0;
    for (const Reward& r : table)
      if (r.level <= target) {
        texts.emplace_back(r.text);
        fragments += r.fragments;
      }
    EXPECT_EQ(gain.reward_texts, texts) << target;
    EXPECT_EQ(at.fragments, fragments) << target;
    EXPECT_EQ(gain.fragments_added, fragments) << target;
    EXPECT_EQ(gain.level_before, 1);
    EXPECT_EQ(gain.level_after, target);

    Levels short_of;
    short_of.gain(xp_to_reach(target) - 1);
    EXPECT_EQ(short_of.level, target - 1) << target;
    EXPECT_EQ(PlayerLevels::xp_to_next_level(short_of.level, short_of.xp), 1) << target;
  }
  Levels all;
  all.gain(xp_to_reach(40));
  EXPECT_EQ(all.fragments, 8) << "levels 2 to 40 grant 8 Holvar Fragments in all";
}

TEST(PlayerLevels, OneGainJoinsTheRewardTextsOfEveryLevelItReaches) {
  Levels at;
  const PlayerXpGain gain = at.gain(xp_to_reach(4) + 10);
  EXPECT_EQ(at.level, 4);
  EXPECT_EQ(at.xp, 10);
  EXPECT_TRUE(gain.level_rose());
  EXPECT_EQ(gain.reward_summary,
            "Level 2: Shard Seeker level met; +1 Holvar Fragment | Level 3: Ember Streak trail unlocked | "
            "Level 4: Bulwark level met; clear + purchase needed");
}

TEST(PlayerLevels, FirstStepsAsThePlayerMeetsThem) {
  Levels a;
  a.gain(180);
  EXPECT_EQ(a.level, 2);
  EXPECT_EQ(a.xp, 0);
  EXPECT_EQ(a.fragments, 1);

  Levels b;
  const PlayerXpGain gain = b.gain(474);
  EXPECT_EQ(b.level, 2);
  EXPECT_EQ(b.xp, 294) << "one short of level 3's 295";
  EXPECT_EQ(gain.reward_summary, "Level 2: Shard Seeker level met; +1 Holvar Fragment");

  Levels c;  // a level without a reward adds no text
  c.level = 6;
  const PlayerXpGain seven = c.gain(180 + 115 * 5);
  EXPECT_EQ(c.level, 7);
  EXPECT_TRUE(seven.reward_texts.empty());
  EXPECT_EQ(seven.reward_summary, "");
}

TEST(PlayerLevels, NoGainChangesNothingButTheOutcome) {
  for (std::int64_t amount : {0, -50}) {
    Levels at;
    at.level = 7;
    at.xp = 33;
    at.fragments = 4;
    const PlayerXpGain gain = at.gain(amount);
    EXPECT_EQ(gain.xp_earned, 0) << amount;
    EXPECT_EQ(gain.level_before, 7);
    EXPECT_EQ(gain.level_after, 7);
    EXPECT_FALSE(gain.level_rose());
    EXPECT_EQ(at.level, 7);
    EXPECT_EQ(at.xp, 33);
    EXPECT_EQ(at.fragments, 4);
  }
}

TEST(PlayerLevels, AtTheTopTheXpIsHeldAtTheLastStep) {
  const std::int64_t last_step = 180 + 115 * 38;
  Levels at;
  at.level = 39;
  at.xp = 100;
  const PlayerXpGain gain = at.gain(last_step + 5000);
  EXPECT_EQ(at.level, 40);
  EXPECT_EQ(at.xp, last_step) << "the rest is kept, up to the last step's cost";
  EXPECT_EQ(gain.reward_summary, "Level 40: Master Core unlocked");

  Levels kept;  // a small rest stays as it is
  kept.level = 39;
  kept.gain(last_step + 7);
  EXPECT_EQ(kept.level, 40);
  EXPECT_EQ(kept.xp, 7);

  const PlayerXpGain later = at.gain(900);
  EXPECT_EQ(at.level, 40);
  EXPECT_EQ(at.xp, last_step);
  EXPECT_EQ(later.xp_earned, 900);
  EXPECT_FALSE(later.level_rose());
  EXPECT_TRUE(later.reward_texts.empty());
}

TEST(PlayerLevels, RawRunXpCountsWhatTheRunDid) {
  PlayerLevels::RunCounters run;
  EXPECT_EQ(PlayerLevels::raw_run_xp(run, false), 20) << "12 + 8 for a failure";
  EXPECT_EQ(PlayerLevels::raw_run_xp(run, true), 42) << "12 + 30 for an extraction";
  run.elapsed_seconds = 61.9;  // 30
  run.highest_stage = 3;       // 36
  run.gate_stage = 2;          // 24
  run.run_sparks = 10;         // 20
  run.hazard_gates = 3;        // 12
  run.artifacts = 2;           // 20
  run.targets_destroyed = 1;   // 7
  run.boss_xp_bonus = 120;
  EXPECT_EQ(PlayerLevels::raw_run_xp(run, true), 12 + 30 + 36 + 24 + 20 + 12 + 20 + 7 + 30 + 120);
  PlayerLevels::RunCounters odd;
  odd.elapsed_seconds = -5.0;
  odd.highest_stage = 0;
  EXPECT_EQ(PlayerLevels::raw_run_xp(odd, false), 20) << "no negative time or stage";
}

TEST(PlayerLevels, EarnedXpIsAShareOfTheRawXpCappedByTheScoredDistance) {
  using game::VelithKitProgress;
  struct Case {
    std::int64_t raw;
    double scored;
    double seconds;
    std::int64_t flat;
    std::int64_t xp;
  };
  const Case cases[] = {
      {1000, 1500, 60, 42, 15},                         // the distance cap binds
      {1000, 200000, 60, 42, 335},                      // floor(0.35 x 958)
      {1000, 200000, 60, 20, 343},                      // floor(0.35 x 980)
      {1000, 0, 60, 42, 0},                             // no scored distance
      {1000, 5000, 0, 42, 0},                           // no time
      {1000, 5000, std::numeric_limits<double>::quiet_NaN(), 42, 0},
      {-1, 5000, 60, 42, 0},
      {30, 5000, 60, 42, 0},                            // below the flat part
  };
  for (const Case& c : cases)
    EXPECT_EQ(VelithKitProgress::earned_xp(c.raw, c.scored, c.seconds, c.flat), c.xp) << c.raw << " " << c.scored;
  // The start value and the end-reason term cancel against the flat part, so
  // an extracted and a failed run with the same counters earn the same.
  PlayerLevels::RunCounters run;
  run.elapsed_seconds = 120;
  run.highest_stage = 4;
  run.run_sparks = 40;
  const auto earned = [&](bool extracted) {
    return VelithKitProgress::earned_xp(PlayerLevels::raw_run_xp(run, extracted), 100000, run.elapsed_seconds,
                                        extracted ? PlayerLevels::EXTRACTED_FLAT_XP : PlayerLevels::FAILED_FLAT_XP);
  };
  EXPECT_EQ(earned(true), earned(false));
  EXPECT_EQ(earned(true), 67) << "floor(0.35 x (60 + 54 + 80))";
}

}  // namespace
