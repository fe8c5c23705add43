// Pattern selection: the opening sequences per content tier, the first
// cluster, the beginner branch, the post-boss scripts, guided introductions,
// the signature preview, the route obligation; and the stage weights, build
// multipliers and the extras' chances.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/course/spawner_test.h"

using namespace game;
using game::testing::SpawnerTest;
using Names = std::vector<std::string>;

namespace {

using Policy = CindralEncounterPolicy;

// Two ways to run a sequence of clusters: lay() really places them, plan() only selects and
// records. Tests that check flags or the choice itself use plan() or call _select_pattern
// directly.
struct Selection : SpawnerTest {
  // Lays `count` clusters through the driver's own cluster step.
  Names lay(int count) {
    Names out;
    for (int i = 0; i < count; ++i) {
      // Anchors stand 600 apart by cluster index: index 0 lands at 2000, index 3 at 3800. The loop
      // does not raise spawn_index itself and leaves that to the cluster step.
      spawner->_spawn_cluster(2000.0 + 600.0 * static_cast<double>(spawner->spawn_index));
      out.emplace_back(spawner->current_pattern_name());
    }
    return out;
  }
  // Selections and their records, without laying (what a planner does).
  Names plan(int count, bool hazards = true) {
    Names out;
    for (int i = 0; i < count; ++i) {
      const PatternId p = spawner->_select_pattern();
      out.emplace_back(Policy::pattern_name(p));
      // Nothing is laid here that could show whether the cluster holds a hazard, so the flag is
      // set by hand, before the record is made.
      spawner->actual_cluster_has_hazard = hazards;
      spawner->_record_encounter_selection(p);
      spawner->last_pattern = p;
      // The index rises last, so that the record still belongs to the cluster just selected.
      ++spawner->spawn_index;
    }
    return out;
  }
};

}  // namespace

// Each block resets the spawner and then sets its profile, so that every tier starts from the
// first cluster. At "easy" the second cluster is left unchecked.
TEST_F(Selection, OpeningSequencesByContentTier) {
  spawner->set_build_profile(profile("normal"));
  EXPECT_EQ(lay(6), (Names{"Safe Shard Line", "Risk Cluster", "Breather Gap", "Spike Gate", "Safe Shard Line",
                           "Risk Cluster"}));
  // At "easy" cluster 2 is the target practice when the filter takes it.
  spawner->reset_spawner();
  spawner->set_build_profile(profile("easy"));
  const Names easy = lay(3);
  EXPECT_EQ(easy[0], "Safe Shard Line");
  EXPECT_EQ(easy[2], "Target Practice");
  // "beginner" opens on its signature, a Spike Gate.
  spawner->reset_spawner();
  spawner->set_build_profile(profile("beginner"));
  EXPECT_EQ(lay(1), (Names{"Spike Gate"}));
}

// Selections are made without the record step, so the test sets the streak, the index and the
// target's history itself.
TEST_F(Selection, BeginnerBranchBreathesAfterThreeInARow) {
  spawner->set_build_profile(profile("beginner"));
  spawner->spawn_index = 3;
  spawner->consecutive_non_recovery = 3;
  EXPECT_EQ(spawner->_select_pattern(), PatternId::breather_gap);
  // The target practice is refused by the same limit and passes on.
  spawner->spawn_index = 2;
  EXPECT_EQ(spawner->_select_pattern(), PatternId::breather_gap);
  // A gentle mover from the fourth cluster on.
  spawner->consecutive_non_recovery = 0;
  // With the streak cleared, the breather is no longer forced. The target practice is marked as
  // met one cluster ago, at index 3 against 4, so that the mover gets its turn.
  spawner->spawn_index = 4;
  spawner->simple_target_introduced = true;
  spawner->last_simple_target_spawn_index = 3;
  spawner->set_run_distance(2000);
  EXPECT_EQ(spawner->_select_pattern(), PatternId::moving_wall);
}

TEST_F(Selection, PostBossScripts) {
  struct Row {
    const char* tier;
    Names script;
  } rows[] = {
      {"easy", {"Recovery Lane", "Recovery Lane", "Safe Shard Line", "Spike Gate"}},
      {"normal", {"Recovery Lane", "Ammo Line", "Safe Shard Line", "Tactical Split"}},
      {"impossible", {"Recovery Lane", "Ammo Line", "Safe Shard Line", "Tactical Split"}},
  };
  for (const Row& r : rows) {
    spawner->reset_spawner();
    spawner->set_build_profile(profile(r.tier));
    spawner->set_stage(4);
    // Index 30 is far past the opening clusters, so the names that follow come from the boss exit
    // and not from an opening sequence.
    spawner->spawn_index = 30;
    spawner->stabilize_after_boss_exit(5000, 1120);
    EXPECT_EQ(plan(4), r.script) << r.tier;
  }
  // A deferred sweeper does not cut in: the exit clears it with the rest.
  spawner->reset_spawner();
  spawner->set_build_profile(profile("impossible"));
  // The flag is raised by hand, as a blocked road would leave it, to show that the boss exit drops
  // it.
  spawner->reactive_isolation_pending = true;
  spawner->stabilize_after_boss_exit(5000, 1120);
  EXPECT_FALSE(spawner->reactive_isolation_pending);
  // A content-tier rise comes first without using up the script.
  spawner->reset_spawner();
  spawner->set_build_profile(profile("normal"));
  spawner->set_stage(4);
  spawner->stabilize_after_boss_exit(5000, 1120);
  // The content tier rises after the exit has set up its script. The rise adds one Recovery Lane
  // in front and the four scripted clusters follow whole, which makes five.
  spawner->set_build_profile(profile("normal", "hard"));
  EXPECT_EQ(plan(5), (Names{"Recovery Lane", "Recovery Lane", "Ammo Line", "Safe Shard Line", "Tactical Split"}));
}

// With the signature marked as introduced and a Spike Gate as the last pattern, the rotor's
// introduction must put a recovery in front of itself.
TEST_F(Selection, GuidedIntroductionLaysARecoveryFirst) {
  spawner->set_build_profile(profile("master"));
  spawner->set_stage(2);
  spawner->set_run_distance(3200);
  spawner->spawn_index = 12;
  spawner->tier_signature_introduced = true;  // the phase rotor's preview is behind
  spawner->last_pattern = PatternId::spike_gate;
  EXPECT_EQ(plan(2), (Names{"Recovery Lane", "Timing Rotor"}));
  EXPECT_TRUE(spawner->timing_rotor_introduced);
  EXPECT_FALSE(spawner->timing_rotor_intro_pending);
  // The recovery is recorded at index 12 and the rotor at 13, because plan() raises the index
  // after each record.
  EXPECT_EQ(spawner->timing_rotor_last_spawn_index, 13);
}

TEST_F(Selection, SignaturePreviewAndRouteObligation) {
  // "expert": the timing rotor is previewed from 2400, at stage 1 too once the opening is over.
  spawner->set_build_profile(profile("expert"));
  spawner->spawn_index = 6;
  spawner->set_run_distance(2400);
  EXPECT_EQ(spawner->_select_pattern(), PatternId::timing_rotor);
  // The first selection was not recorded, so the test changes nothing but the distance between the
  // two calls. 2400 is the first distance that previews the rotor, and 2399 is one short of it.
  spawner->set_run_distance(2399);
  EXPECT_NE(spawner->_select_pattern(), PatternId::timing_rotor);
  // A route obligation with a recovery owed waits one cluster.
  spawner->reset_spawner();
  spawner->set_build_profile(profile("normal"));
  // The signature counts as shown, so its preview cannot take the cluster that the route
  // obligation is meant to get.
  spawner->tier_signature_introduced = true;
  spawner->set_stage(3);
  spawner->set_run_distance(5200);
  spawner->spawn_index = 5;
  spawner->recovery_required = true;
  EXPECT_EQ(spawner->_select_pattern(), PatternId::recovery_lane);
  EXPECT_TRUE(spawner->mandatory_route_pending);
  // The debt is cleared by hand in place of a recorded recovery. The next selection then pays the
  // route obligation and takes its pending flag down by itself, without a record.
  spawner->recovery_required = false;
  EXPECT_EQ(spawner->_select_pattern(), PatternId::cracked_blocker_choice);
  EXPECT_FALSE(spawner->mandatory_route_pending);
}

// The pattern depends on the draw, so the test checks what must hold for any result: one draw, a
// row of the weight table, and a pattern the policy allows.
TEST_F(Selection, WeightedPickDrawsOnceAndAnswersAcceptedRows) {
  spawner->set_build_profile(profile("normal"));
  spawner->tier_signature_introduced = true;
  spawner->set_stage(2);
  spawner->set_run_distance(3000);
  spawner->spawn_index = 9;
  const std::uint64_t before = spawner->encounter_rng.draw_count();
  const PatternId p = spawner->_select_pattern();
  EXPECT_EQ(spawner->encounter_rng.draw_count(), before + 1);
  bool listed = false;
  // The table is built again after the pick, with no record in between, so it is read at the same
  // stage, distance and index as the pick.
  for (const WeightedPattern& row : spawner->_weighted_patterns_for_stage()) listed = listed || row.name == p;
  EXPECT_TRUE(listed);
  EXPECT_TRUE(Policy::candidate_allowed(p, spawner->_planner_context()));
}

TEST_F(Selection, StageOneWeightsWithTheBuild) {
  BuildProfile p = profile("normal");
  p.starter_kit_id = "balanced_runner";
  p.run_modifier_id = "shard_surge";
  spawner->set_build_profile(p);
  const std::vector<WeightedPattern> rows = spawner->_weighted_patterns_for_stage();
  // The rows are compared in order. This build multiplies the two shard-heavy rows by 1.22: 4.2
  // becomes 5.124 and 3.4 becomes 4.148, while the others keep their weight.
  const std::vector<std::pair<PatternId, double>> want = {
      {PatternId::safe_shard_line, 4.2 * 1.22}, {PatternId::breather_gap, 2.8}, {PatternId::spike_gate, 4.6},
      {PatternId::risk_cluster, 3.4 * 1.22},    {PatternId::recovery_lane, 1.6}, {PatternId::target_practice, 1.0}};
  // The loop indexes both lists by the same number, so a different size has to stop the test
  // before it reads past the end.
  ASSERT_EQ(rows.size(), want.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, want[i].first) << i;
    EXPECT_NEAR(rows[i].weight, want[i].second, 1e-12) << i;
  }
  // From this distance on the table gains a Moving Wall row, added at its end.
  spawner->set_run_distance(1600);
  EXPECT_EQ(spawner->_weighted_patterns_for_stage().back().name, PatternId::moving_wall);
  // A "beginner" start reads the beginner column whatever the content tier.
  spawner->set_build_profile(profile("beginner", "easy"));
  EXPECT_DOUBLE_EQ(spawner->_weighted_patterns_for_stage()[0].weight, 5.6);
}

TEST_F(Selection, SpecialRowsLateStagesAndMultipliers) {
  spawner->set_build_profile(profile("expert"));
  spawner->set_stage(2);
  spawner->set_run_distance(3200);
  spawner->timing_rotor_introduced = true;
  spawner->timing_rotor_last_spawn_index = 14;
  // Builds the table anew on each call, so it answers for the spawn index set just before.
  const auto has = [&](PatternId p) {
    for (const WeightedPattern& r : spawner->_weighted_patterns_for_stage())
      if (r.name == p) return true;
    return false;
  };
  // The rotor was last laid at index 14. Six clusters later, at 20, its row is still held back; at
  // 21, seven later, it returns.
  spawner->spawn_index = 20;
  EXPECT_FALSE(has(PatternId::timing_rotor));
  spawner->spawn_index = 21;
  EXPECT_TRUE(has(PatternId::timing_rotor));
  // From stage 6 the breaks shrink.
  spawner->set_stage(6);
  for (const WeightedPattern& r : spawner->_weighted_patterns_for_stage()) {
    if (r.name == PatternId::breather_gap) {
      EXPECT_DOUBLE_EQ(r.weight, 0.45);
    } else if (r.name == PatternId::recovery_lane) {
      EXPECT_DOUBLE_EQ(r.weight, 0.45 * 1.6);
    }
  }
  // The multiplier stays between 0.55 and 1.85. One point of mobility adds 0.16 to 1.83, and the
  // resulting 1.99 is cut to 1.85; a risk of 15 would bring the breather to 0.26, which is raised
  // to 0.55. The last two rows expect the weight to be left alone.
  struct Row {
    const char* kit;
    const char* modifier;
    std::int64_t stage, mobility, risk;
    PatternId pattern;
    double multiplier;
  } rows[] = {
      {"gunner", "fracture_field", 2, 0, 0, PatternId::tactical_split, 1.83},
      {"gunner", "fracture_field", 2, 1, 0, PatternId::tactical_split, 1.85},  // 1.99 clamped
      {"", "ember_pressure", 2, 0, 15, PatternId::breather_gap, 0.55},         // 0.26 clamped
      {"", "quiet_start", 3, 0, 0, PatternId::safe_shard_line, 1.0},
      {"", "fracture_field", 1, 0, 0, PatternId::split_path, 1.0},
  };
  for (const Row& r : rows) {
    // A fresh profile for each row, so that mobility or risk from one row does not carry into the
    // next.
    BuildProfile p = profile("normal");
    p.starter_kit_id = r.kit;
    p.run_modifier_id = r.modifier;
    p.mobility_burst = r.mobility;
    p.risk_reward = r.risk;
    spawner->set_build_profile(p);
    spawner->set_stage(r.stage);
    EXPECT_NEAR(spawner->_build_pattern_multiplier(r.pattern), r.multiplier, 1e-12) << r.modifier;
  }
}

// The Risk Cluster's chance of a target climbs from 0.58 by 0.08 at stage 3 and by 0.15 from stage
// 4, while the Tactical Split's stays at 1.0 throughout.
TEST_F(Selection, ExtraChancesByStage) {
  struct Row {
    std::int64_t stage;
    double ammo_line_ammo, risk_cracked, tactical_cracked;
  } rows[] = {{2, 0.74, 0.58, 1.0}, {3, 0.7, 0.66, 1.0}, {4, 0.72, 0.73, 1.0}, {7, 0.72, 0.73, 1.0}};
  for (const Row& r : rows) {
    spawner->set_stage(r.stage);
    EXPECT_NEAR(spawner->_stage_ammo_chance(PatternId::ammo_line), r.ammo_line_ammo, 1e-12) << r.stage;
    EXPECT_NEAR(spawner->_stage_cracked_chance(PatternId::risk_cluster), r.risk_cracked, 1e-12) << r.stage;
    EXPECT_DOUBLE_EQ(spawner->_stage_cracked_chance(PatternId::tactical_split), r.tactical_cracked);
  }
  // The loop ends at stage 7, so this reads that stage's addition alone. The same 0.02 on a base
  // of 0.70 gives the Ammo Line its 0.72.
  EXPECT_DOUBLE_EQ(spawner->_stage_ammo_chance(PatternId::storm_mix), 0.02) << "a pattern outside the table has base 0";
  spawner->set_stage(5);
  spawner->spawn_index = 4;
  EXPECT_DOUBLE_EQ(spawner->_stage_burden_chance(PatternId::spike_gate), 0.0) << "never before cluster 5";
  spawner->spawn_index = 5;
  EXPECT_DOUBLE_EQ(spawner->_stage_burden_chance(PatternId::spike_gate), 0.085);
  // Stage 6 adds 0.03 to the Spike Gate's chance, but a pattern that takes no Burden stays at zero
  // there too.
  spawner->set_stage(6);
  EXPECT_DOUBLE_EQ(spawner->_stage_burden_chance(PatternId::spike_gate), 0.115);
  EXPECT_DOUBLE_EQ(spawner->_stage_burden_chance(PatternId::ammo_line), 0.0);
}

TEST_F(Selection, BurdenRollChanceAndIdDraws) {
  BuildProfile p = profile("impossible");
  p.run_modifier_id = "ember_pressure";
  spawner->set_build_profile(p);
  spawner->set_stage(4);
  spawner->spawn_index = 6;
  spawner->set_difficulty(0.5);
  // (0.085 + 0.026 x 0.5) + 0.036 + 0.014 = 0.148: one draw against it.
  const std::uint64_t before = spawner->encounter_rng.draw_count();
  // The answer depends on the draw and is ignored: what counts is how many draws are taken, since
  // one more or one fewer would shift every later roll of the encounter source.
  spawner->_should_spawn_negative_artifact(PatternId::risk_cluster);
  EXPECT_EQ(spawner->encounter_rng.draw_count(), before + 1);
  spawner->_should_spawn_negative_artifact(PatternId::safe_shard_line);
  EXPECT_EQ(spawner->encounter_rng.draw_count(), before + 1) << "a zero chance draws nothing";
  spawner->set_stage(2);
  // At stage 2 there is one possible id, yet each call still draws. Twenty calls on top of the one
  // roll above make 21.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(spawner->_choose_burden_id(), "heavy_core");
  EXPECT_EQ(spawner->encounter_rng.draw_count(), before + 21) << "the id's draw is taken at stage 2 too";
}

TEST_F(Selection, DeclinedSweeperRetryEndsButABlockedRoadKeepsIt) {
  spawner->set_build_profile(profile("impossible"));
  spawner->set_stage(4);
  spawner->set_run_distance(9000);
  spawner->set_lanes({145, 252, 360, 468, 575});
  spawner->_spawn_static_hazard({600, 360});  // ahead of the craft
  // Cleared first, so that the flag found afterwards can only have been raised by the decline
  // itself.
  spawner->reactive_isolation_pending = false;
  EXPECT_FALSE(spawner->_spawn_lock_on_sweeper(2000));
  EXPECT_TRUE(spawner->reactive_isolation_pending) << "a blocked road owes the sweeper";
  // Another decline (three lanes, without a preview) ends the retry.
  spawner->tier_signature_introduced = true;
  // The hazard still stands on the road, so the refusal for the lanes has to win over the blocked
  // road; otherwise the retry would stay pending.
  spawner->set_lanes({270, 360, 450});
  EXPECT_FALSE(spawner->_spawn_lock_on_sweeper(2000));
  EXPECT_FALSE(spawner->reactive_isolation_pending);
  // A sweeper laid by the driver moves the next anchor a full look-ahead on.
  spawner->reset_spawner();
  // The step lets the reset take effect, so the old hazard no longer blocks the road for the
  // second half.
  app.step(1);
  spawner->set_build_profile(profile("impossible"));
  spawner->set_stage(4);
  spawner->set_run_distance(9000);
  spawner->set_lanes({145, 252, 360, 468, 575});
  spawner->reactive_isolation_pending = true;
  // The anchor lies 200 ahead of the craft, well within the look-ahead, so the next update lays a
  // cluster, and the pending flag makes it the sweeper.
  spawner->next_spawn_x = 400;
  craft->set_position({200, 360});
  spawner->update_spawner();
  // Everything below needs a live sweeper, so the test stops here if another pattern was laid.
  ASSERT_EQ(spawner->current_pattern, PatternId::lock_on_sweeper);
  ASSERT_TRUE(spawner->_has_live_reactive_sweeper());
  EXPECT_EQ(spawner->spawn_index, 1) << "the sweeper ends the loop";
  for (const auto& child : spawner->children())
    if (ProceduralSpawner::kind_of(child.get()) == CourseKind::sweeper) child->queue_free();
  // The step carries out the queued removal. The child count is read after it, so that the index
  // marks where new entities begin.
  app.step(1);
  const std::size_t first = spawner->child_count();
  spawner->update_spawner();
  EXPECT_GE(spawner->next_spawn_x, craft->position().x + spawner->spawn_ahead);
  // Nothing is laid in view (1280 units wide) in the step the sweeper goes,
  // where the sweeper's own spacing left the anchor, nor once the craft
  // moves on and the course resumes.
  const auto none_in_view = [&](std::size_t from) {
    for (const std::string& e : entities_from(from)) {
      char kind[32] = {};
      double x = 0.0, y = 0.0;
      ASSERT_EQ(std::sscanf(e.c_str(), "%31s %lf %lf", kind, &x, &y), 3) << e;
      EXPECT_GE(x - craft->position().x, 1280.0) << "laid in view: " << e;
    }
  };
  none_in_view(first);
  // Moving the craft on by 100 carries the look-ahead past the anchor, so the next update has
  // something to lay.
  craft->set_position({300, 360});
  const std::size_t resumed = spawner->child_count();
  spawner->update_spawner();
  // Without this check the last one could pass on an empty list and prove nothing.
  ASSERT_GT(spawner->child_count(), resumed) << "the course goes on";
  none_in_view(resumed);
}
