// The streaming driver: laying up to the look-ahead, freeing what the craft
// left behind, hazard gates, the boss suspension and restart, and the
// stationary pressure's lane laser.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/course/lock_on_sweeper.h"
#include "tests/game/course/spawner_test.h"

using namespace game;
using game::testing::SpawnerTest;

namespace {

struct Streaming : SpawnerTest {
  void SetUp() override {
    // The base SetUp runs first because it supplies the spawner that the next line configures.
    SpawnerTest::SetUp();
    spawner->set_build_profile(profile("normal"));
  }
  // Steps the stationary watch with the craft held at y.
  bool hold(double seconds, float y = 360) {
    // A hit is latched, so the result says whether the laser fired at some step of the hold, not
    // whether the last step fired.
    bool fired = false;
    // The 1e-9 slack absorbs the rounding of repeated 1/60 sums, so that 3.0 s means 180 steps and
    // not 181.
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
      craft->set_position({craft->position().x, y});
      // The update stands left of the || so that it still runs on every step after one has fired;
      // swapped, the short circuit would stop the clock.
      fired = spawner->update_stationary_pressure(1.0 / 60.0, true) || fired;
    }
    return fired;
  }
  int sweepers() const {
    int n = 0;
    // A node queued for deletion stays in the child list for a while, so the count leaves out
    // those already on their way out.
    for (const auto& c : spawner->children())
      if (ProceduralSpawner::kind_of(c.get()) == CourseKind::sweeper && !ProceduralSpawner::pending_deletion(c.get())) ++n;
    return n;
  }
};

}  // namespace

TEST_F(Streaming, LaysToTheLookAheadFreesBehindAndRaisesGatesInOrder) {
  int gates = 0;
  // Connected before the first update, so a gate raised while laying would count towards the total
  // as well.
  spawner->hazard_gate_passed.connect_untargeted([&] { ++gates; });
  craft->set_position({2000, 360});
  spawner->update_spawner();
  EXPECT_GE(spawner->next_spawn_x, 2000 + spawner->spawn_ahead);
  EXPECT_GT(spawner->spawn_index, 1) << "a craft that outran the anchors gets several clusters in one step";
  const std::size_t gates_waiting = spawner->pending_hazard_gate_x.size();
  // Stops the test here when no gate waits, since back() below needs a non-empty list.
  ASSERT_GT(gates_waiting, 0u);
  EXPECT_TRUE(std::is_sorted(spawner->pending_hazard_gate_x.begin(), spawner->pending_hazard_gate_x.end()));
  // The list is ascending, so one unit past its last entry is past all of them, and a single
  // update has to raise every gate.
  craft->set_position({static_cast<float>(spawner->pending_hazard_gate_x.back() + 1), 360});
  const double far_x = craft->position().x;
  spawner->update_spawner();
  EXPECT_EQ(gates, static_cast<int>(gates_waiting));
  for (const auto& c : spawner->children()) {
    const auto* item = dynamic_cast<const plat::Node2D*>(c.get());
    // Only the far side of the limit is checked: items more than 420 behind must be queued, nearer
    // ones may be in either state.
    if (item->position().x < far_x - 420) {
      EXPECT_TRUE(c->is_queued_for_deletion()) << c->name();
    }
  }
}

TEST_F(Streaming, BossSuspensionHoldsTheCourseAndItsRestartScriptsIt) {
  craft->set_position({2000, 360});
  spawner->update_spawner();
  const std::int64_t laid = spawner->spawn_index;
  int gates = 0;
  spawner->hazard_gate_passed.connect_untargeted([&] { ++gates; });
  // The cut lies 120 before the encounter's start, at 1880. The loop below checks both sides of
  // it: children beyond are queued, those at or before it stay.
  spawner->prepare_exclusive_encounter(2000, 900);
  EXPECT_TRUE(spawner->is_generation_suspended());
  EXPECT_TRUE(spawner->pending_hazard_gate_x.empty());
  for (const auto& c : spawner->children()) {
    const auto* item = dynamic_cast<const plat::Node2D*>(c.get());
    EXPECT_EQ(c->is_queued_for_deletion(), item->position().x > 2000 - 120) << c->name();
  }
  // 7000 units further on, a running spawner would lay new clusters, so an unchanged index shows
  // that the suspension holds.
  craft->set_position({9000, 360});
  spawner->update_spawner();
  EXPECT_EQ(spawner->spawn_index, laid) << "suspended";
  EXPECT_EQ(gates, 0) << "gates of cleared clusters are never raised";
  EXPECT_FALSE(spawner->update_stationary_pressure(10, true));
  spawner->stabilize_after_boss_exit(9000, 1120);
  EXPECT_FALSE(spawner->is_generation_suspended());
  // The restart leaves at least 1120 free units after the exit at 9000, so the next anchor is at
  // 10120 or later.
  EXPECT_GE(spawner->next_spawn_x, 9000 + 1120);
  EXPECT_DOUBLE_EQ(spawner->spawn_gap, 1.18 * 440);
  EXPECT_EQ(spawner->post_boss_stabilizer_clusters, 4);
}

TEST_F(Streaming, StationaryWatchCountsOnlyAStillCraft) {
  craft->set_position({120, 360});
  spawner->reset_stationary_pressure();
  hold(3.0);
  craft->set_position({120, 383.9f});
  spawner->update_stationary_pressure(1.0 / 60.0, true);
  EXPECT_GT(spawner->stationary_seconds, 3.0) << "23.9 units is still in place";
  // This is only 0.1 from the step before but 24 from the 360 where the watch began: drift is
  // measured from that start, so slow creeping cannot keep the count alive.
  craft->set_position({120, 384});
  spawner->update_stationary_pressure(1.0 / 60.0, true);
  EXPECT_DOUBLE_EQ(spawner->stationary_seconds, 0.0) << "24 units is a move";
  hold(3.0, 384);
  spawner->update_stationary_pressure(1.0 / 60.0, false);
  EXPECT_DOUBLE_EQ(spawner->stationary_seconds, 0.0) << "an ineligible step restarts the watch";
  spawner->update_stationary_pressure(10.0, true);
  EXPECT_DOUBLE_EQ(spawner->stationary_seconds, 0.25) << "a long frame counts a quarter second";
}

TEST_F(Streaming, LaneLaserWaitsForAClearRoadFiresOnceAndCoolsDown) {
  // Without jitter the hazard stands at exactly 300, which the half-unit checks below depend on.
  spawner->set_layout_jitter_enabled(false);
  craft->set_position({120, 360});
  spawner->reset_stationary_pressure();
  spawner->_spawn_static_hazard({300, 270});  // ahead of the craft
  EXPECT_FALSE(hold(6.0));
  EXPECT_TRUE(spawner->stationary_pending);
  craft->set_position({400, 360});
  spawner->update_spawner();
  EXPECT_EQ(spawner->spawn_index, 0) << "no cluster while the warning waits: the course ahead runs dry";
  // The hazard's right edge falls exactly 80 behind the craft: still ahead.
  craft->set_position({300 + 20 + 80, 360});
  EXPECT_FALSE(spawner->update_stationary_pressure(1.0 / 60.0, true));
  // 80 behind 400.5 is 320.5, just past the hazard's right edge at 320, so the road counts as
  // clear.
  craft->set_position({300 + 20 + 80.5f, 360});
  EXPECT_TRUE(spawner->update_stationary_pressure(1.0 / 60.0, true));
  EXPECT_EQ(sweepers(), 1);
  EXPECT_EQ(spawner->stationary_warnings_spawned, 1);
  auto* warning = dynamic_cast<CindralLockOnSweeper*>(spawner->find_child("StationaryLaneWarning"));
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->state, CindralLockOnSweeper::STATE_LOCKED) << "it locks the craft's lane at once";
  EXPECT_FLOAT_EQ(warning->position().x, 400.5f + 1040);
  EXPECT_NEAR(warning->lock_hold_duration, 1.6, 1e-12) << "the larger of 1.6 s and the escape time + 0.35";
  EXPECT_FALSE(spawner->update_stationary_pressure(1.0 / 60.0, true)) << "true exactly once";
  // Gone, the next anchor is pushed a full look-ahead beyond the craft.
  warning->queue_free();
  // queue_free only marks the warning; a frame has to pass before the spawner is asked to lay
  // again.
  app.step(1);
  spawner->update_spawner();
  EXPECT_GE(spawner->next_spawn_x, 400.5 + spawner->spawn_ahead);
  // The cooldown: 5.5 s in place fires nothing until 7 s have passed.
  EXPECT_FALSE(hold(5.6, 360));
  EXPECT_GT(spawner->stationary_cooldown, 0.0);
  EXPECT_TRUE(hold(1.6, 360)) << "the first eligible step after the cooldown";
}

TEST_F(Streaming, ARefusedTimedHazardGetsNoSpacingBonus) {
  spawner->set_build_profile(profile("expert"));
  spawner->set_stage(2);
  spawner->set_run_distance(3300);
  spawner->set_lanes({300, 400});  // too few lanes: the rotor declines
  spawner->set_layout_jitter_enabled(false);
  spawner->tier_signature_introduced = true;
  const std::size_t first = spawner->child_count();
  spawner->_lay_pattern(PatternId::timing_rotor, 3000, first);
  EXPECT_EQ(spawner->current_pattern, PatternId::recovery_lane);
  // The bonus is looked up by the pattern really laid, not the one asked for, so the fallback to a
  // recovery lane adds no empty road.
  EXPECT_DOUBLE_EQ(ProceduralSpawner::_pattern_spacing_bonus(spawner->current_pattern), 0.0);
  EXPECT_DOUBLE_EQ(ProceduralSpawner::_pattern_spacing_bonus(PatternId::phase_rotor), 260.0);
}
