// The upgrade cycle: what each offer asks for on each starting tier, the
// traversal clock that only runs in live play, and the trigger that opens
// the offer from a handler or at the end of a step.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "platform/scene_tree.h"
#include "tests/game/scene_test.h"

using game::HolvarNodeId;
using game::RunScene;

namespace {

// Puts a tier on the scene without starting a run. The id and the two bonuses are separate fields,
// so all three are set together; a scene reused for several tiers would otherwise hold one tier's
// id with another's bonuses.
void start_on_tier(RunScene& s, std::string_view tier_id) {
  const game::DifficultyTierData& tier = game::difficulty_tier_data(tier_id);
  s.active_difficulty_tier_id = std::string(tier.id);
  s.difficulty_upgrade_shard_bonus = tier.upgrade_shards;
  s.difficulty_upgrade_gate_bonus = tier.upgrade_gates;
}

struct Cycle : game::testing::LiveRunTest {
  // Everything the first offer needs but its seconds.
  void meet_sparks_and_gates() {
    // The scene is asked for its own figures at the next offer's index, so the counts are exactly
    // enough on whatever tier the fixture runs. The clock is left alone: a test sets it itself or
    // watches it grow from 0.
    scene->upgrade_cycle_shards = scene->_upgrade_cycle_shard_requirement(scene->next_upgrade_index);
    scene->upgrade_cycle_gates = scene->_upgrade_cycle_gate_requirement(scene->next_upgrade_index);
  }
  void step(int n) { app.step(n); }
};

}  // namespace

TEST(UpgradeCycleRequirements, ByStartingTierAndOffer) {
  struct Row {
    const char* tier;
    std::int64_t sparks, gates;
    double first_seconds, second_seconds, eighth_seconds;
  };
  // Seconds grow by 10 from the first offer to the second, then by 5 an offer up to index 7. For
  // beginner that is 35, 45, 50 and so on to 45 + 6 * 5 = 75.
  const Row rows[] = {
      {"beginner", 7, 2, 35, 45, 75},  {"easy", 7, 2, 40, 50, 80},   {"normal", 8, 4, 45, 55, 85},
      {"hard", 9, 4, 50, 60, 90},      {"expert", 9, 5, 55, 65, 95}, {"master", 10, 5, 60, 70, 100},
      {"impossible", 11, 6, 65, 75, 105},
  };
  RunScene s;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tier);
    start_on_tier(s, r.tier);
    EXPECT_EQ(s._upgrade_cycle_shard_requirement(0), r.sparks);
    EXPECT_EQ(s._upgrade_cycle_gate_requirement(0), r.gates);
    // Each later offer: 4 more Sparks and 1 more gate.
    EXPECT_EQ(s._upgrade_cycle_shard_requirement(3), r.sparks + 12);
    EXPECT_EQ(s._upgrade_cycle_gate_requirement(3), r.gates + 3);
    EXPECT_DOUBLE_EQ(s._upgrade_cycle_seconds_requirement(0), r.first_seconds);
    EXPECT_DOUBLE_EQ(s._upgrade_cycle_seconds_requirement(1), r.second_seconds);
    EXPECT_DOUBLE_EQ(s._upgrade_cycle_seconds_requirement(2), r.second_seconds + 5);
    EXPECT_DOUBLE_EQ(s._upgrade_cycle_seconds_requirement(7), r.eighth_seconds);
    EXPECT_DOUBLE_EQ(s._upgrade_cycle_seconds_requirement(50), r.eighth_seconds);  // stops growing from index 7
  }
  // A tier named explicitly, and one outside the table.
  start_on_tier(s, "beginner");
  // The named tier wins over the active one: master's 60, not beginner's 35.
  EXPECT_DOUBLE_EQ(s._upgrade_cycle_seconds_requirement(0, "master"), 60.0);
  EXPECT_DOUBLE_EQ(s._upgrade_cycle_seconds_requirement(0, "legendary"), 35.0);
  // A negative index counts as the first offer.
  EXPECT_DOUBLE_EQ(s._upgrade_cycle_seconds_requirement(-3), 35.0);
}

TEST(UpgradeCycleRequirements, BoardNodesLowerTheFirstOffer) {
  RunScene s;
  using game::set_holvar_node_unlocked;
  set_holvar_node_unlocked(s.holvar_board_unlocks, HolvarNodeId::wayfinder_node, true);
  set_holvar_node_unlocked(s.holvar_board_unlocks, HolvarNodeId::gate_memory, true);
  // Compared with the plain table, the two nodes together take off 2 Sparks and 1 gate: normal
  // drops from 8 and 4 to 6 and 3. Beginner already asks for only 2 gates and stays there.
  const std::tuple<const char*, std::int64_t, std::int64_t> rows[] = {
      {"beginner", 5, 2}, {"normal", 6, 3}, {"impossible", 9, 5}};
  for (const auto& [tier, sparks, gates] : rows) {
    start_on_tier(s, tier);
    EXPECT_EQ(s._upgrade_cycle_shard_requirement(0), sparks) << tier;
    EXPECT_EQ(s._upgrade_cycle_gate_requirement(0), gates) << tier;  // never below 2
    // The floor of 2 holds before the growth per offer is added, so beginner's second offer asks
    // for 2 + 1 = 3 gates. Applied after the growth, it would leave 2 - 1 + 1 = 2.
    EXPECT_EQ(s._upgrade_cycle_gate_requirement(1), gates + 1) << tier;
  }
}

TEST_F(Cycle, GateRunnerCountsAsGates) {
  scene->_set_upgrade_level(game::UpgradeId::gate_runner, 2);
  EXPECT_EQ(scene->_effective_upgrade_cycle_gate_count(), 2);
  // The run's gate count takes the same bonus as the cycle's: 3 gates passed and 2 from the
  // upgrade level make 5.
  scene->hazard_gates_passed = 3;
  EXPECT_EQ(scene->_effective_upgrade_gate_count(), 5);
}

TEST_F(Cycle, TheFirstOfferWaitsForItsSecondsThenOpensAtTheStepsEnd) {
  hold_the_course();
  // Starting Sparks count toward the first offer; a beginner run needs 7 and 2 gates.
  for (int i = 0; i < 7; ++i) scene->_on_shard_collected();
  scene->_on_hazard_gate_passed();
  scene->_on_hazard_gate_passed();
  EXPECT_FALSE(scene->upgrade_choice_active);  // no seconds yet
  // A step is 1/60 s, so 2099 steps make about 34.98 s, just short of 35. The two steps below
  // bring it to about 35.02; the spare one leaves room for rounding in a sum of so many small
  // parts.
  step(2099);
  EXPECT_FALSE(scene->upgrade_choice_active);
  EXPECT_GT(scene->_upgrade_cycle_seconds_remaining(), 0.0);
  step(2);
  EXPECT_TRUE(scene->upgrade_choice_active);
  EXPECT_FALSE(scene->running);
  EXPECT_GE(scene->upgrade_cycle_active_seconds, 35.0);
  // The clock is already past 35 here, and the remainder is held at 0 instead of going negative.
  EXPECT_DOUBLE_EQ(scene->_upgrade_cycle_seconds_remaining(), 0.0);
  EXPECT_TRUE(app.tree().is_paused());
}

TEST_F(Cycle, ASparkThatCompletesTheCycleOpensTheOfferFromItsHandler) {
  scene->upgrade_cycle_active_seconds = 40.0;
  scene->upgrade_cycle_gates = 2;
  // One Spark short of beginner's 7, with seconds and gates already met. A further gate must
  // therefore open nothing, and the seventh Spark opens the offer with no step taken.
  scene->upgrade_cycle_shards = 6;
  scene->_on_hazard_gate_passed();
  EXPECT_FALSE(scene->upgrade_choice_active);
  scene->_on_shard_collected();
  EXPECT_TRUE(scene->upgrade_choice_active);
  EXPECT_NE(std::find(scene->operation_trace.begin(), scene->operation_trace.end(), "_show_upgrade_choice"),
            scene->operation_trace.end());
}

TEST_F(Cycle, ThePauseHoldsADueOfferUntilTheFirstStepAfterResuming) {
  meet_sparks_and_gates();
  // 100 s is more than any tier asks for a first offer, so only the two flags can hold the offer
  // back. Each is tested alone, and the progress made so far survives both.
  scene->upgrade_cycle_active_seconds = 100.0;
  scene->paused = true;
  EXPECT_FALSE(scene->_should_offer_upgrade());
  scene->paused = false;
  scene->running = false;
  EXPECT_FALSE(scene->_should_offer_upgrade());
  scene->running = true;
  EXPECT_TRUE(scene->_should_offer_upgrade());
}

TEST_F(Cycle, TheClockStandsStillWhileTheRampRunsAndInTheStepItEnds) {
  meet_sparks_and_gates();
  // Two and a half steps of ramp left: it reaches 0 in the third step.
  scene->post_upgrade_ramp_timer = 2.5 / 60.0;
  // The ramp goes 2.5, 1.5, 0.5, then 0, held there instead of passing below. The third step
  // counts for neither clock, although the ramp ends partway through it; the fourth is the first
  // to count, and counts whole.
  step(3);
  EXPECT_DOUBLE_EQ(scene->post_upgrade_ramp_timer, 0.0);
  EXPECT_DOUBLE_EQ(scene->upgrade_cycle_active_seconds, 0.0);
  EXPECT_DOUBLE_EQ(scene->artifact_traversal_seconds, 0.0);
  step(1);
  EXPECT_DOUBLE_EQ(scene->upgrade_cycle_active_seconds, 1.0 / 60.0);
  // Requirements met during a boss stage or its exit recovery open nothing.
  scene->upgrade_cycle_active_seconds = 100.0;
  scene->boss_exit_recovery_timer = 1.0;
  EXPECT_FALSE(scene->_should_offer_upgrade());
  // Cleared before the boss flag is set, so that each of the two blocks is seen to work alone.
  scene->boss_exit_recovery_timer = 0.0;
  scene->boss_stage_active = true;
  EXPECT_FALSE(scene->_should_offer_upgrade());
  scene->boss_stage_active = false;
  EXPECT_TRUE(scene->_should_offer_upgrade());
}

TEST_F(Cycle, TheResetStartsTheNextCycleFromNothing) {
  scene->upgrade_cycle_shards = 30;
  scene->upgrade_cycle_gates = 9;
  scene->upgrade_cycle_active_seconds = 80.0;
  // Both clocks start at the same 80, so the different values afterwards can only come from the
  // reset.
  scene->artifact_traversal_seconds = 80.0;
  scene->_reset_upgrade_cycle_progress();
  EXPECT_EQ(scene->upgrade_cycle_shards, 0);
  EXPECT_EQ(scene->upgrade_cycle_gates, 0);
  EXPECT_DOUBLE_EQ(scene->upgrade_cycle_active_seconds, 0.0);
  EXPECT_DOUBLE_EQ(scene->artifact_traversal_seconds, 80.0);  // the run's own clock is never reset
}
