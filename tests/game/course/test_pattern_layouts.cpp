// Every layout at a fixed anchor with jitter off: which entities it lays, in
// which order, where (offsets and lanes), and how many draws of the encounter
// source it takes. The lanes are the late stages' five (145, 252, 360, 468,
// 575), the cluster lane index 1, the cluster index 4, the seed 1234, the
// craft at full health with full ammo; a row's roll is read from a generator
// seeded the same way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/course/course_entities.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"
#include "platform/random.h"
#include "tests/game/course/spawner_test.h"

using namespace game;
using game::testing::SpawnerTest;
using Lines = std::vector<std::string>;

namespace {

struct Layouts : SpawnerTest {
  // A clean spawner in the given state; answers the first draw the next
  // layout will see.
  double prepare(const char* tier, std::int64_t stage) {
    spawner->reset_spawner();
    app.step(1);
    spawner->set_lanes({145, 252, 360, 468, 575});
    BuildProfile p = profile(tier);
    p.difficulty_arena_min_y = 145;
    p.difficulty_arena_max_y = 575;
    spawner->set_build_profile(p);
    spawner->set_stage(stage);
    spawner->set_run_distance(20000);
    spawner->set_layout_jitter_enabled(false);
    spawner->set_run_seed(1234);
    spawner->spawn_index = 4;
    spawner->cluster_lane_index = 1;
    plat::Rng probe(1234);
    return probe.randf();
  }
};

}  // namespace

TEST_F(Layouts, EveryPatternAtAFixedAnchor) {
  struct Row {
    PatternId pattern;
    const char* tier;
    std::int64_t stage;
    std::uint64_t draws;
    std::function<Lines(double)> expect;  // from the layout's first draw
  };
  const auto fixed = [](Lines lines) { return [lines](double) { return lines; }; };
  const Row rows[] = {
      {PatternId::safe_shard_line, "impossible", 5, 0,
       fixed({"shard 1840 360", "shard 1910 360", "shard 1980 360", "static_hazard 2110 252"})},
      {PatternId::risk_cluster, "impossible", 5, 1,
       [](double u) {
         Lines l{"shard 1880 360", "shard 1960 252", "shard 2042 468", "static_hazard 2010 252"};
         if (u < 0.73) l.push_back("cracked_target 2170 468");  // 0.58 + 0.15 from stage 4
         l.push_back("moving_hazard 2135 360");
         return l;
       }},
      {PatternId::risk_cluster, "easy", 5, 0,  // below "normal": no target and no draw
       fixed({"shard 1880 360", "shard 1960 252", "shard 2042 468", "static_hazard 2010 252", "moving_hazard 2135 360"})},
      {PatternId::spike_gate, "impossible", 5, 0,  // gap lane 1, four spikes on the other lanes, 58 apart
       fixed({"static_hazard 2000 145", "static_hazard 2058 360", "static_hazard 2116 468", "static_hazard 2174 575",
              "shard 1930 252", "shard 2115 252"})},
      {PatternId::target_practice, "impossible", 5, 0, fixed({"ammo 1740 360", "cracked_target 2000 360"})},
      {PatternId::moving_wall, "impossible", 5, 0,
       fixed({"shard 1880 468", "moving_hazard 2000 252", "moving_hazard 2140 360"})},
      {PatternId::moving_wall, "beginner", 5, 0, fixed({"moving_hazard 2000 408"})},  // odd lane index: mid + 48
      {PatternId::breather_gap, "impossible", 5, 0, fixed({"shard 1880 145", "shard 1960 252", "shard 2040 360"})},
      {PatternId::storm_mix, "impossible", 5, 0,
       fixed({"shard 1865 360", "shard 2075 468", "static_hazard 1995 252", "moving_hazard 2145 360"})},
      {PatternId::diagonal_drift, "impossible", 5, 0,
       fixed({"shard 1850 468", "shard 2080 575", "moving_hazard 2020 252", "static_hazard 2170 575"})},
      {PatternId::split_path, "easy", 5, 0,
       fixed({"shard 1855 252", "shard 2090 252", "shard 1870 360", "shard 1950 360", "shard 2030 360",
              "static_hazard 2105 360", "static_hazard 2020 468", "moving_hazard 2165 468"})},
      {PatternId::tactical_split, "impossible", 5, 1,  // chance 1.0: the roll in [0, 1) always passes
       fixed({"shard 1880 360", "shard 2120 360", "ammo 1810 468", "cracked_target 1980 468", "shard 2078 468",
              "shard 2150 468", "static_hazard 2045 575", "moving_hazard 2185 575"})},
      {PatternId::shard_temptation, "impossible", 5, 0,
       fixed({"shard 1870 575", "shard 1940 575", "shard 2010 575", "shard 1920 468", "shard 2060 468",
              "static_hazard 2110 575", "moving_hazard 2030 145"})},
      {PatternId::ammo_line, "impossible", 5, 0, fixed({"shard 1840 468", "shard 2120 575"})},
      {PatternId::cracked_blocker_choice, "impossible", 5, 0,  // plan (1234, 4, 5): safe 3, shoot 1, pressure 2
       fixed({"ammo 1700 252", "cracked_target 2000 252", "moving_hazard 2112 252", "shard 1870 468",
              "shard 2090 468", "shard 1940 360", "static_hazard 2150 360"})},
      {PatternId::burden_bait, "impossible", 5, 1,
       fixed({"shard 1850 252", "shard 1940 252", "shard 1810 360", "shard 1900 360", "shard 2150 360",
              "shard 2240 360", "burden 2050 360", "static_hazard 2170 468"})},
      {PatternId::hazard_passage, "impossible", 5, 0,  // gap lane 1; lane 2 follows it and stays open at x + 90
       fixed({"static_hazard 2000 145", "static_hazard 2090 145", "static_hazard 2000 360", "static_hazard 2000 468",
              "static_hazard 2090 468", "static_hazard 2000 575", "static_hazard 2090 575", "shard 1820 252"})},
      {PatternId::dense_pressure_wave, "impossible", 5, 0,  // safe lane 3; the mover takes lane 0, farthest from it
       fixed({"static_hazard 1970 145", "static_hazard 2040 145", "static_hazard 1970 252", "static_hazard 2040 252",
              "static_hazard 1970 360", "static_hazard 2040 360", "shard 2000 468", "static_hazard 1970 575",
              "static_hazard 2040 575", "moving_hazard 2100 145"})},
      {PatternId::recovery_lane, "impossible", 5, 1,
       [](double u) {
         Lines l{"shard 1870 468", "shard 1940 468", "shard 2020 468", "shard 2090 468"};
         if (u < 0.45) l.push_back("ammo 2150 468");
         return l;
       }},
      {PatternId::recovery_lane, "impossible", 1, 0,
       fixed({"shard 1870 468", "shard 1940 468", "shard 2020 468", "shard 2090 468"})},
      {PatternId::timing_rotor, "impossible", 5, 0, fixed({"rotor 2000 360", "shard 1740 145", "shard 1740 575"})},
      {PatternId::phase_rotor, "impossible", 5, 0,  // the follow-up spike of the "impossible" tier
       fixed({"rotor 2000 360", "static_hazard 1660 575", "shard 1720 145", "shard 1720 575"})},
      {PatternId::lock_on_sweeper, "impossible", 5, 0, fixed({"sweeper 2000 468"})},  // first exposure: no reward
  };
  for (const Row& r : rows) {
    const double u = prepare(r.tier, r.stage);
    const std::size_t first = spawner->child_count();
    const std::uint64_t draws = spawner->encounter_rng.draw_count();
    spawner->_lay_pattern(r.pattern, 2000, first);
    const std::string what = std::string(CindralEncounterPolicy::pattern_name(r.pattern)) + " at " + r.tier +
                             " stage " + std::to_string(r.stage);
    EXPECT_EQ(entities_from(first), r.expect(u)) << what;
    EXPECT_EQ(spawner->encounter_rng.draw_count() - draws, r.draws) << what;
    EXPECT_EQ(spawner->current_pattern, r.pattern) << what << " was laid itself";
  }
}

TEST_F(Layouts, JitterTakesTwoDrawsPerEntityAndExactEntriesStillTakeThem) {
  prepare("impossible", 5);
  spawner->set_layout_jitter_enabled(true);
  const std::size_t first = spawner->child_count();
  const std::uint64_t draws = spawner->encounter_rng.draw_count();
  spawner->_spawn_cracked_blocker_choice(2000);
  // Seven entities, each jittered (the exact target and linked mover too).
  EXPECT_EQ(spawner->encounter_rng.draw_count() - draws, 14u);
  const Lines laid = entities_from(first);
  ASSERT_EQ(laid.size(), 7u);
  EXPECT_EQ(laid[1], "cracked_target 2000 252") << "put back on its point after the jitter";
  EXPECT_EQ(laid[2], "moving_hazard 2112 252");
  auto* linked = dynamic_cast<MovingHazard*>(spawner->child(first + 2));
  ASSERT_NE(linked, nullptr);
  EXPECT_DOUBLE_EQ(linked->origin_y, 252) << "its swing is centred on the lane";
  EXPECT_DOUBLE_EQ(linked->amplitude, 42);
  EXPECT_DOUBLE_EQ(linked->horizontal_amplitude, 0);
  EXPECT_EQ(linked->motion_mode, "diagonal");
  EXPECT_NE(linked->find_child("RouteOpeningShootMark"), nullptr);
  EXPECT_NE(spawner->child(first + 1)->find_child("RouteOpeningSilhouette"), nullptr);
}

TEST_F(Layouts, BeginnerGateCoversHalfTheArena) {
  struct Row {
    std::int64_t gates_so_far;
    Lines expect;
  } rows[] = {
      {0, {"static_hazard 2000 360", "static_hazard 2000 398.333", "static_hazard 2000 436.667",
           "static_hazard 2000 475", "shard 1900 269", "shard 2095 269"}},
      {1, {"static_hazard 2000 245", "static_hazard 2000 283.333", "static_hazard 2000 321.667",
           "static_hazard 2000 360", "shard 1900 451", "shard 2095 451"}},
  };
  for (const Row& r : rows) {
    prepare("beginner", 1);
    BuildProfile p = profile("beginner");
    spawner->set_build_profile(p);  // arena 245 to 475
    spawner->set_run_seed(10);      // even: the first gate opens the upper half
    spawner->beginner_gate_count = r.gates_so_far;
    const std::size_t first = spawner->child_count();
    spawner->_spawn_spike_gate(2000);
    EXPECT_EQ(entities_from(first), r.expect) << r.gates_so_far;
    EXPECT_EQ(spawner->child(first)->tag_string("beginner_gate_opening"), r.gates_so_far == 0 ? "upper" : "lower");
  }
}

TEST_F(Layouts, SpikeGateCountRotatesOverTheOpenLanes) {
  prepare("normal", 1);
  spawner->set_lanes({270, 360, 450});
  spawner->spawn_index = 7;
  std::size_t first = spawner->child_count();
  spawner->_spawn_spike_gate(2000);  // gap lane 2; two spikes: lane 1 at x, lane 0 at x + 58
  EXPECT_EQ(entities_from(first), (Lines{"static_hazard 2000 360", "static_hazard 2058 270", "shard 1930 450"}));
  spawner->spawn_index = 5;
  first = spawner->child_count();
  spawner->_spawn_spike_gate(3000);  // before the sixth cluster: one spike, on lane 1
  EXPECT_EQ(entities_from(first), (Lines{"static_hazard 3000 360", "shard 2930 450"}));
}

TEST_F(Layouts, RouteOpeningPlans) {
  prepare("impossible", 5);
  struct Row {
    std::vector<double> lanes;
    std::int64_t seed, segment, stage;
    std::int64_t safe, shoot, pressure;
  } rows[] = {
      {{145, 252, 360, 468, 575}, 10, 3, 4, 1, 2, 3},
      {{220, 315, 410, 505}, 10, 3, 4, 3, 0, 1},
      {{270, 360, 450}, 7, 0, 3, 1, 2, 0},
      {{270, 360, 450}, -7, 0, 0, 2, 0, 1},  // a negative seed still picks a lane
  };
  for (const Row& r : rows) {
    spawner->set_lanes(r.lanes);
    const RouteOpeningPlan plan = spawner->_route_opening_tactical_plan(r.seed, r.segment, r.stage);
    ASSERT_TRUE(plan.held);
    EXPECT_EQ(plan.safe_lane, r.safe) << r.seed;
    EXPECT_EQ(plan.shoot_lane, r.shoot) << r.seed;
    EXPECT_EQ(plan.pressure_lane, r.pressure) << r.seed;
  }
  spawner->set_lanes({300, 400});
  EXPECT_FALSE(spawner->_route_opening_tactical_plan(1, 1, 1).held);
  const std::size_t first = spawner->child_count();
  spawner->_spawn_cracked_blocker_choice(2000);  // two lanes: a Safe Shard Line's rows instead
  EXPECT_EQ(entities_from(first), (Lines{"shard 1840 300", "shard 1910 300", "shard 1980 300", "static_hazard 2110 400"}));
}

TEST_F(Layouts, DensePressureWaveWithOneLaneLaysNoMover) {
  prepare("impossible", 5);
  spawner->set_lanes({360});
  const std::size_t first = spawner->child_count();
  spawner->_spawn_dense_pressure_wave(2000);
  EXPECT_EQ(entities_from(first), (Lines{"shard 2000 360"}));
}
