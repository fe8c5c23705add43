// Where the spawner lays its timed hazards and how they move, at fixed
// anchors of seed, cluster index and stage: the rotors' direction, phase and
// height and the phase rotor's follow-up spike, the sweeper's lock lane,
// timings and reward shards; the Burden roll's chance and the Burden id's
// thresholds, each pinned by draws just either side of it; and the run seed
// kept whole through its 64 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/course/lock_on_sweeper.h"
#include "game/course/timing_rotor.h"
#include "platform/random.h"
#include "tests/game/course/spawner_test.h"

using namespace game;
using game::testing::SpawnerTest;

namespace {

constexpr double kPi = 3.14159265358979323846;
const std::vector<double> kFiveLanes = {145, 252, 360, 468, 575};

struct Placement : SpawnerTest {
  // The spawner at one anchor, past every stage and distance minimum, with
  // the tier's signature already introduced (no preview).
  void at(std::string start, std::string content, std::int64_t seed, std::int64_t index, std::int64_t stage,
          const std::vector<double>& lanes) {
    spawner->set_build_profile(profile(std::move(start), std::move(content)));
    spawner->set_run_seed(seed);
    spawner->spawn_index = index;
    spawner->set_stage(stage);
    spawner->set_run_distance(9000);
    spawner->set_lanes(lanes);
    spawner->tier_signature_introduced = true;
  }
  template <class T>
  T* only(CourseKind kind, std::size_t first) const {
    T* found = nullptr;
    for (std::size_t i = first; i < spawner->child_count(); ++i)
      if (ProceduralSpawner::kind_of(spawner->child(i)) == kind) {
        EXPECT_EQ(found, nullptr) << "one " << course_kind_name(kind) << " only";
        found = dynamic_cast<T*>(spawner->child(i));
      }
    return found;
  }
};

// The first seed from 1 on whose first draw lies in [low, high).
std::uint64_t seed_drawing(double low, double high) {
  for (std::uint64_t seed = 1;; ++seed) {
    plat::Rng rng(seed);
    const double u = rng.randf();
    if (u >= low && u < high) return seed;
  }
}

}  // namespace

TEST_F(Placement, RotorsTurnAndStandAsTheirAnchorsSay) {
  struct Case {
    bool phase;
    const char* tier;
    std::int64_t seed, index, stage;
    int direction;
    double phase_offset;
    double spike_y;  // the phase rotor's follow-up spike at x - 340; 0 for none
  } cases[] = {
      {false, "expert", 4, 3, 2, +1, 3 * kPi / 2, 0},     // 4 + 15 + 2 odd; (4 + 9 + 2) mod 4 = 3
      {false, "expert", 5, 3, 2, -1, 0, 0},               // 5 + 15 + 2 even; (5 + 9 + 2) mod 4 = 0
      {false, "impossible", 4, 1, 3, -1, kPi, 0},         // 12 even; 10 mod 4 = 2
      {false, "master", 3, 1, 3, +1, kPi / 2, 0},         // 11 odd; 9 mod 4 = 1
      {true, "impossible", 10, 4, 5, +1, 3 * kPi / 2, 575},  // 43 odd; 35 mod 4 = 3; 19 odd: the bottom lane
      {true, "impossible", 11, 4, 5, -1, 0, 145},         // 44 even; 36 mod 4 = 0; 20 even: the top lane
      {true, "master", 10, 4, 5, +1, 3 * kPi / 2, 0},     // no follow-up below "impossible"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase ? "phase" : "timing") + " rotor, seed " + std::to_string(c.seed));
    spawner->reset_spawner();
    at(c.tier, c.tier, c.seed, c.index, c.stage, kFiveLanes);
    const std::size_t first = spawner->child_count();
    ASSERT_TRUE(c.phase ? spawner->_spawn_phase_rotor(3000) : spawner->_spawn_timing_rotor(3000));
    const CindralTimingRotor* rotor = only<CindralTimingRotor>(CourseKind::rotor, first);
    ASSERT_NE(rotor, nullptr);
    EXPECT_EQ(rotor->direction_sign, c.direction);
    EXPECT_DOUBLE_EQ(rotor->phase_offset, c.phase_offset);
    EXPECT_EQ(rotor->position(), plat::Vec2(3000, 360)) << "the midpoint of the top and bottom lanes";
    const plat::Node2D* spike = nullptr;
    for (std::size_t i = first; i < spawner->child_count(); ++i)
      if (spawner->child(i)->has_tag("rotor_followup_pressure")) spike = dynamic_cast<const plat::Node2D*>(spawner->child(i));
    if (c.spike_y == 0) {
      EXPECT_EQ(spike, nullptr);
    } else {
      ASSERT_NE(spike, nullptr);
      EXPECT_EQ(spike->position(), plat::Vec2(3000 - 340, static_cast<float>(c.spike_y)));
    }
  }
}

// The sweeper's timings follow the starting tier's motion intensity: charge
// lerp(1.1, 0.68, r), sweep lerp(1.0, 0.68, r), the hold at least the craft's
// escape time (0.645 s with its default motion), r the intensity over 1.75.
TEST_F(Placement, TheSweeperLocksItsLaneAndTimesItsBeamByTheStartingTier) {
  struct Case {
    const char* start;
    double charge, hold, sweep;
  } cases[] = {
      {"impossible", 0.776, 0.645, 0.753142857},  // intensity 1.35, r 0.771429
      {"normal", 1.016, 0.645, 0.936},            // intensity 0.35, r 0.2
      {"beginner", 1.1, 0.645, 1.0},              // intensity 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    spawner->reset_spawner();
    at(c.start, "impossible", 10, 4, 5, kFiveLanes);
    spawner->lock_on_sweeper_introduced = true;
    spawner->layout_jitter_enabled = false;
    const std::size_t first = spawner->child_count();
    ASSERT_TRUE(spawner->_spawn_lock_on_sweeper(3000));
    const CindralLockOnSweeper* sweeper = only<CindralLockOnSweeper>(CourseKind::sweeper, first);
    ASSERT_NE(sweeper, nullptr);
    EXPECT_EQ(sweeper->position(), plat::Vec2(3000, 575)) << "lane (10 + 44 + 35) mod 5 = 4";
    EXPECT_NEAR(sweeper->charge_duration, c.charge, 1e-6);
    EXPECT_NEAR(sweeper->lock_hold_duration, c.hold, 1e-3);
    EXPECT_NEAR(sweeper->sweep_duration, c.sweep, 1e-6);
    EXPECT_DOUBLE_EQ(sweeper->activation_distance, 1200.0) << "220 units/s over the timings is less";
    // The reward shards on the lane farthest from the lock, the top one.
    std::vector<std::string> shards;
    for (const std::string& e : entities_from(first))
      if (e.rfind("shard", 0) == 0) shards.push_back(e);
    EXPECT_EQ(shards, (std::vector<std::string>{"shard 2680 145", "shard 2755 145"}));
  }
}

// (0.085 + 0.026 x 0.5) x 1 + 0.036 ("impossible") + 0.014 ("ember_pressure")
// = 0.148 at stage 4 for a Risk Cluster: a draw just below it rolls a Burden,
// one just above it does not.
TEST_F(Placement, TheBurdenRollDrawsAgainstItsChance) {
  BuildProfile p = profile("impossible");
  p.run_modifier_id = "ember_pressure";
  spawner->set_build_profile(p);
  spawner->set_stage(4);
  spawner->spawn_index = 6;
  spawner->set_difficulty(0.5);
  const struct {
    double low, high;
    bool rolls;
  } draws[] = {{0.1478, 0.1479, true}, {0.1481, 0.1482, false}};
  for (const auto& d : draws) {
    spawner->encounter_rng.seed(seed_drawing(d.low, d.high));
    EXPECT_EQ(spawner->_should_spawn_negative_artifact(PatternId::risk_cluster), d.rolls) << "a draw in " << d.low;
  }
}

// From stage 3 the id's draw splits at 0.55, 0.8 and 0.95; up to stage 2
// every draw is a heavy core.
TEST_F(Placement, TheBurdenIdSplitsItsDrawFromStageThree) {
  const struct {
    std::int64_t stage;
    double low, high;
    const char* id;
  } cases[] = {
      {3, 0.5495, 0.5499, "heavy_core"}, {3, 0.5501, 0.5505, "slow_step"},  {3, 0.7995, 0.7999, "slow_step"},
      {3, 0.8001, 0.8005, "magnet_jam"}, {3, 0.9495, 0.9499, "magnet_jam"}, {3, 0.9501, 0.9505, "heavy_core"},
      {2, 0.9001, 0.9005, "heavy_core"}, {7, 0.9001, 0.9005, "magnet_jam"},
  };
  for (const auto& c : cases) {
    spawner->set_stage(c.stage);
    spawner->encounter_rng.seed(seed_drawing(c.low, c.high));
    EXPECT_EQ(spawner->_choose_burden_id(), c.id) << "stage " << c.stage << ", a draw in " << c.low;
  }
}

// The run seed is a 64-bit number: seeds that share their low 32 bits lay
// different courses, both in the draws and in the anchors' arithmetic.
TEST_F(Placement, TheRunSeedKeepsAllSixtyFourBits) {
  constexpr std::int64_t kHigh = std::int64_t{1} << 32;
  spawner->set_run_seed(kHigh + 10);
  EXPECT_EQ(spawner->current_run_seed, kHigh + 10);
  plat::Rng whole(static_cast<std::uint64_t>(kHigh + 10));
  plat::Rng low(10);
  bool differs = false;
  for (int k = 0; k < 8; ++k) {
    const double u = spawner->encounter_rng.randf();
    EXPECT_EQ(u, whole.randf()) << "draw " << k;
    differs |= u != low.randf();
  }
  EXPECT_TRUE(differs) << "the high bits must reach the encounter draws";
  // (2^32 + 10 + 44 + 35) mod 5 is 0 where (10 + 44 + 35) mod 5 is 4.
  at("impossible", "impossible", kHigh + 10, 4, 5, kFiveLanes);
  const std::size_t first = spawner->child_count();
  ASSERT_TRUE(spawner->_spawn_lock_on_sweeper(3000));
  const CindralLockOnSweeper* sweeper = only<CindralLockOnSweeper>(CourseKind::sweeper, first);
  ASSERT_NE(sweeper, nullptr);
  EXPECT_EQ(sweeper->position(), plat::Vec2(3000, 145));
}
