// The boss stage's rules without a scene: the schedule per starting tier, the
// due test at a stage change, the wave timetable and the bolt's aim.
#include <gtest/gtest.h>

#include <vector>

#include "game/course/encounter_policy.h"
#include "game/run/boss_stage_rules.h"

namespace game {
namespace {

// Feeds fixed numbers to the boss rule functions and compares what they return, with no state
// carried from one test to the next. A tier name yields health, a first stage and, once a fight
// has ended, the next stage and the run time that must be reached. The due test weighs the same
// kind of pair against the current stage and clock. After that the turn number drives the fight:
// its remainders choose between wave and bolt, the wave type and the lanes.
TEST(BossSchedule, FirstBossHealthAndReturnByTier) {
  struct Row {
    const char* tier;
    std::int64_t health, first_stage, after_defeat, after_escape;
  };
  // An unlisted tier gets the same numbers as "normal", so a misspelt name still yields a playable
  // schedule. The last two columns are stages to add to the stage where the fight ended, not
  // absolute stage numbers.
  const Row rows[] = {
      {"beginner", 2, 6, 6, 4}, {"easy", 3, 5, 5, 3},   {"normal", 3, 5, 5, 3},     {"hard", 4, 5, 5, 3},
      {"expert", 4, 5, 5, 3},   {"master", 5, 5, 5, 3}, {"impossible", 6, 5, 5, 3}, {"no_such_tier", 3, 5, 5, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tier);
    EXPECT_EQ(boss_max_health_for_tier(r.tier), r.health);
    EXPECT_EQ(boss_first_stage_for_tier(r.tier), r.first_stage);
    // A defeat at stage 5 at 140 s of run time, and an escape there.
    const NextBoss won = boss_schedule_after(r.tier, true, 5, 140.0);
    EXPECT_EQ(won.stage, 5 + r.after_defeat);
    // The wait after a defeat is 90 s in every tier: 140 + 90 = 230. Only the stage gap varies, so
    // "beginner" returns at stage 5 + 6 = 11 and the others at 10.
    EXPECT_DOUBLE_EQ(won.eligible_run_seconds, 230.0);
    const NextBoss fled = boss_schedule_after(r.tier, false, 5, 140.0);
    EXPECT_EQ(fled.stage, 5 + r.after_escape);
    // An escape shortens both waits: 54 s here (140 + 54 = 194), and a smaller stage gap than
    // after a defeat.
    EXPECT_DOUBLE_EQ(fled.eligible_run_seconds, 194.0);
  }
}

TEST(BossSchedule, DueTestAtAStageChange) {
  struct Row {
    const char* what;
    BossDueInputs in;
    BossDue want;
  };
  // At 120 s the stage clock enters stage 5 ("normal": the first boss stage).
  const auto at = [](std::int64_t stage, double seconds) {
    BossDueInputs in;
    in.current_stage = stage;
    in.next_stage = 5;
    in.run_seconds = seconds;
    // Well below the 119 and 120 s used here, so the cooldown is already over in each row except
    // the one that raises it.
    in.next_eligible_run_seconds = 70.0;
    return in;
  };
  BossDueInputs window = at(5, 120.0), offer = at(5, 120.0), active = at(5, 120.0), pending = at(5, 120.0),
                too_soon = at(5, 120.0);
  window.bank_window_open = true;
  offer.offer_open = true;
  active.active = true;
  pending.pending = true;
  // Half a second beyond the clock's 120 s, which is enough to refuse the start.
  too_soon.next_eligible_run_seconds = 120.5;
  // The two refusals differ: pending means the boss is due but an open window or offer holds it
  // back, while not_due means nothing is owed at this change.
  const Row rows[] = {
      {"stage 4 is too early", at(4, 119.0), BossDue::not_due},
      {"stage 5, nothing open", at(5, 120.0), BossDue::start},
      {"the stage's bank window holds it", window, BossDue::pending},
      {"the upgrade offer holds it", offer, BossDue::pending},
      {"one runs already", active, BossDue::not_due},
      {"one waits already", pending, BossDue::not_due},
      {"run time short of the cooldown: wait for the next change", too_soon, BossDue::not_due},
  };
  for (const Row& r : rows) EXPECT_EQ(boss_due_at_stage_change(r.in), r.want) << r.what;
}

std::vector<int> types(std::string_view tier) { return CindralEncounterPolicy::boss_wave_types(tier); }

TEST(BossWaves, TurnsAlternateWavesAndBoltsThroughTheTiersTypes) {
  const std::vector<double> lanes = {145, 252, 360, 468, 575};
  struct Row {
    const char* tier;
    std::vector<int> wave_types;  // of the even turns 0, 2, 4, 6, 8, 10, 12, 14
  };
  const Row rows[] = {
      {"beginner", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"normal", {0, 1, 0, 1, 0, 1, 0, 1}},
      {"hard", {0, 1, 3, 0, 1, 3, 0, 1}},
      {"impossible", {0, 1, 2, 3, 0, 1, 2, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tier);
    const std::vector<int> allowed = types(r.tier);
    // Sixteen turns give eight waves and eight bolts. Wave types advance once per wave, not per
    // turn: for "hard", turn 6 is wave 3, and 3 mod 3 types wraps back to type 0.
    for (std::int64_t index = 0; index < 16; ++index) {
      const BossWaveTurn turn = boss_wave_turn(index, allowed, lanes, 1000.0);
      EXPECT_TRUE(turn.thrown);
      EXPECT_EQ(turn.bolt, index % 2 == 1) << index;
      if (!turn.bolt) {
        EXPECT_EQ(turn.wave_type, r.wave_types[static_cast<std::size_t>(index / 2)]) << index;
      }
    }
  }
  EXPECT_FALSE(boss_wave_turn(0, types("normal"), {}, 1000.0).thrown) << "no lanes, no turn";
}

TEST(BossWaves, WhereEachWaveTypePlacesItsSpawns) {
  const std::vector<double> five = {145, 252, 360, 468, 575};
  // Triangles: every lane but the free one (index mod 5), 44 apart from craft x + 860.
  for (const auto& [index, free_lane] : std::vector<std::pair<std::int64_t, std::size_t>>{{0, 0}, {2, 2}, {4, 4}, {6, 1}, {8, 3}}) {
    const BossWaveTurn turn = boss_wave_turn(index, types("beginner"), five, 1000.0);
    // Stops the test here on a wrong count, because the loop below indexes the spawns directly.
    ASSERT_EQ(turn.spawns.size(), 4u) << index;
    std::size_t k = 0;
    for (std::size_t lane = 0; lane < 5; ++lane) {
      if (lane == free_lane) continue;
      // The x offset follows the lane number, not k, so the free lane leaves a gap in x as well.
      // With turn 2 the spawns stand at 1860, 1904, 1992 and 2036.
      EXPECT_EQ(turn.spawns[k], (BossSpawnOrder{BossSpawnKind::red_triangle, {1860.0f + 44.0f * lane, static_cast<float>(five[lane])}}))
          << "index " << index << " lane " << lane;
      ++k;
    }
  }
  // A vertical mover in lane index mod n; a diagonal one in (index + 1) mod n.
  const std::vector<double> three = {270, 360, 450};
  // Turn 2 is wave 1, the second type of "normal". Lane 2 mod 3 = 2 gives y 450, and craft x 0
  // gives x 860.
  EXPECT_EQ(boss_wave_turn(2, types("normal"), three, 0.0).spawns,
            (std::vector<BossSpawnOrder>{{BossSpawnKind::vertical_mover, {860.0f, 450.0f}}}));
  // Turn 4 is wave 2, the third type of "hard". Lane (4 + 1) mod 3 = 2 is again y 450.
  EXPECT_EQ(boss_wave_turn(4, types("hard"), three, 0.0).spawns,
            (std::vector<BossSpawnOrder>{{BossSpawnKind::diagonal_mover, {860.0f, 450.0f}}}));
  // Shards: every lane but (index + 1) mod n, 58 apart.
  EXPECT_EQ(boss_wave_turn(4, types("master"), three, 0.0).spawns,
            (std::vector<BossSpawnOrder>{{BossSpawnKind::small_red_shard, {860.0f, 270.0f}},
                                         {BossSpawnKind::small_red_shard, {918.0f, 360.0f}}}));
}

TEST(BossBolts, AimAtTheCraftHeldInsideTheLanes) {
  const std::vector<double> lanes = {145, 252, 360, 468, 575};
  // The aim leads the craft by 24 in x, and y is kept between the first and last lane.
  EXPECT_EQ(boss_bolt_aim_point({500, 300}, lanes), (plat::Vec2{524, 300}));
  EXPECT_EQ(boss_bolt_aim_point({500, 590}, lanes), (plat::Vec2{524, 575})) << "below the bottom lane";
  EXPECT_EQ(boss_bolt_aim_point({500, 100}, lanes), (plat::Vec2{524, 145}));
  // The direction is (-476, 215), scaled to a speed of 520 whatever the distance.
  const plat::Vec2 v = boss_bolt_velocity({1000, 360}, {524, 575});
  EXPECT_NEAR(v.length(), 520.0f, 1e-3f);
  EXPECT_NEAR(v.y / v.x, (575.0f - 360.0f) / (524.0f - 1000.0f), 1e-5f);
  EXPECT_EQ(boss_bolt_velocity({10, 10}, {10, 10}), (plat::Vec2{-520, 0})) << "no direction: straight back";
}

TEST(BossAmmo, CapsuleLaneFollowsTheWaveIndexAndTheAmmoHeld) {
  // The rows fit (wave index + ammo held + 1) mod lane count: 1 mod 5 = 1, 6 mod 5 = 1 and 5 mod 3
  // = 2. With no lanes the result is 0 and no remainder is taken.
  EXPECT_EQ(boss_ammo_lane_index(0, 0, 5), 1u);
  EXPECT_EQ(boss_ammo_lane_index(3, 2, 5), 1u);
  EXPECT_EQ(boss_ammo_lane_index(4, 0, 3), 2u);
  EXPECT_EQ(boss_ammo_lane_index(4, 0, 0), 0u);
}

}  // namespace
}  // namespace game
