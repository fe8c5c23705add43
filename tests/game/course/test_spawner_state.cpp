// The spawner's configuration: the spawn gap and look-ahead for a table of
// profiles, the footprints anchors skip, the forced health pack, content-tier
// changes, lanes, the reset, what it reads of its profile and the kinds of
// its entities.
#include <gtest/gtest.h>

#include <cmath>

#include "game/course/course_entities.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/shard.h"
#include "game/course/spawner_fields.h"
#include "game/course/timing_rotor.h"
#include "platform/log.h"
#include "tests/game/course/spawner_test.h"

using namespace game;
using game::testing::SpawnerTest;

// Each row sets one configuration and states the spawn gap and look-ahead it must give. The
// look-ahead is 3.5 s of travel but at least 1900: speed 600 gives 2100, while 400 would give 1400
// and stays at 1900.
TEST_F(SpawnerTest, SpawnGapAndLookAheadForProfiles) {
  struct Row {
    const char* what;
    const char* tier;
    std::int64_t stage;
    double difficulty, speed, density, safe_gap;
    const char* modifier;
    std::int64_t control, risk, burst;
    double stage_pressure;
    double gap, ahead;
  } rows[] = {
      {"the plain first stage", "beginner", 1, 0, 220, 1, 1, "", 0, 0, 0, 0, 468.0, 1900},
      {"3.5 s of travel at speed 600", "normal", 1, 0, 600, 1, 1, "", 0, 0, 0, 0, 600.0, 2100},
      {"the anchor interval floor wins", "normal", 3, 1, 220, 1.8, 0.68, "ember_pressure", 10, 10, 10, 4, 220.0, 1900},
      {"quiet start widens stage 2", "normal", 2, 0.5, 220, 1, 1, "quiet_start", 0, 0, 0, 1, 376.8307888353153, 1900},
      {"quiet start is over at stage 3", "normal", 3, 0.5, 220, 1, 1, "quiet_start", 0, 0, 0, 2, 354.8802456208752, 1900},
      {"ember pressure shortens the least gap", "normal", 2, 1, 220, 1, 1, "ember_pressure", 0, 0, 0, 1,
       296.8385753485348, 1900},
      {"a beginner gap spans at most 2.7 s", "beginner", 1, 0, 220, 1, 2, "", 0, 0, 0, 0, 594.0, 1900},
      {"low density meets the same cap", "beginner", 1, 0, 220, 0.5, 1, "", 2, 0, 0, 0, 594.0, 1900},
      {"late impossible stage", "impossible", 6, 1, 400, 1.8, 0.68, "", 0, 5, 4, 20, 312.0, 1900},
  };
  for (const Row& r : rows) {
    // Every row starts from a reset, so no stage, profile or difficulty carries over from the row
    // before.
    spawner->reset_spawner();
    BuildProfile p = profile(r.tier);
    p.difficulty_effective_run_speed = r.speed;
    // 220 is the base speed, so the multiplier always agrees with the row's speed: 600 gives about
    // 2.73.
    p.difficulty_speed_multiplier = r.speed / 220.0;
    p.difficulty_density_multiplier = r.density;
    p.difficulty_safe_gap_multiplier = r.safe_gap;
    p.run_modifier_id = r.modifier;
    p.control = r.control;
    p.risk_reward = r.risk;
    p.mobility_burst = r.burst;
    p.stage_pressure_progress = r.stage_pressure;
    spawner->set_stage(r.stage);
    spawner->set_build_profile(p);
    spawner->set_difficulty(r.difficulty);
    // The gap depends on stage, profile and difficulty together, so it is read only after all
    // three are set. It gets a small tolerance because some expected values are long decimals; the
    // look-ahead is compared as a plain double.
    EXPECT_NEAR(spawner->spawn_gap, r.gap, 1e-9) << r.what;
    EXPECT_DOUBLE_EQ(spawner->spawn_ahead, r.ahead) << r.what;
    // This holds for every row whatever its expected gap: two anchors are never closer in time
    // than the tier's least interval.
    EXPECT_GE(spawner->spawn_gap, r.speed * CindralEncounterPolicy::minimum_anchor_interval(r.tier)) << r.what;
  }
}

TEST_F(SpawnerTest, FirstAnchorLiesALookAheadBeyondTheResetCraft) {
  // The craft starts at x 120, so the first anchor is at 2020.
  EXPECT_DOUBLE_EQ(spawner->initial_spawn_origin_x, 120);
  EXPECT_DOUBLE_EQ(spawner->next_spawn_x, 120 + 1900);
  spawner->set_build_profile(profile());
  spawner->update_spawner();
  EXPECT_EQ(spawner->spawn_index, 0) << "the anchor is exactly a look-ahead away: not due yet";
  // From 121 the look-ahead reaches 2021, past the anchor at 2020. One unit is enough because the
  // comparison is strict.
  craft->set_position({121, 360});
  spawner->update_spawner();
  EXPECT_EQ(spawner->spawn_index, 1);
  EXPECT_EQ(spawner->current_pattern, PatternId::spike_gate) << "a beginner content tier opens on a Spike Gate";
  // A faster craft pushes the first anchor out while nothing is laid.
  spawner->reset_spawner();
  BuildProfile fast = profile("normal");
  fast.difficulty_effective_run_speed = 600;
  spawner->set_build_profile(fast);
  // The reset measures from where the craft now stands, 121. The profile then replaces the 1900
  // look-ahead with 3.5 x 600 = 2100, which is allowed because no cluster has been laid yet.
  EXPECT_DOUBLE_EQ(spawner->next_spawn_x, 121 + 2100);
}

// A footprint is a centre with a half width, and its ends belong to it. The first covers [770,
// 1230], so 770 and 1230 are pushed on while 769.9 and 1230.1 stay.
TEST_F(SpawnerTest, AnchorsSkipReservedFootprintsEndsIncluded) {
  spawner->register_reserved_footprint(1000, 230);
  // Centres this close, 0.005 apart, count as one entry. The narrower 100 does not replace 230, so
  // the order of registration cannot shrink a footprint.
  spawner->register_reserved_footprint(1000.005, 100);  // the same centre: the wider stays
  spawner->register_reserved_footprint(1400, -50);      // a negative half width counts as 0
  ASSERT_EQ(spawner->reserved_spawn_footprints.size(), 2u);
  EXPECT_DOUBLE_EQ(spawner->reserved_spawn_footprints[0].half_width, 230);
  EXPECT_DOUBLE_EQ(spawner->reserved_spawn_footprints[1].half_width, 0);
  // The same merge seen from the other side: the wider 100 replaces the 0 already stored, and the
  // list does not grow.
  spawner->register_reserved_footprint(1400, 100);  // widens the second to [1300, 1500]
  ASSERT_EQ(spawner->reserved_spawn_footprints.size(), 2u);
  struct Row {
    double candidate, pushed;
  } rows[] = {
      {769.9, 769.9}, {770, 1711},  // past the first, then past the second it landed in
      {1230, 1711},   {1230.1, 1230.1}, {1300, 1711}, {1500, 1711}, {1500.1, 1500.1},
  };
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(spawner->_advance_past_reserved_footprints(r.candidate), r.pushed) << r.candidate;
  spawner->reset_spawner();
  EXPECT_EQ(spawner->reserved_spawn_footprints.size(), 2u) << "a reset keeps the footprints";
}

// The flag has a dead band: at or below half health it sets, at full health it clears, and in
// between it keeps its value. Rows two and three send the same 51 and differ only in the flag they
// start from.
TEST_F(SpawnerTest, ForcedHealthPackArmsAtHalfHealth) {
  struct Row {
    std::int64_t cooldown, current;
    bool before, after;
  } rows[] = {
      {0, 50, false, true},   // exactly half arms it
      {0, 51, false, false},  // one point above does not
      {0, 51, true, true},    // nor does it disarm
      {0, 100, true, false},  // full health disarms
      {2, 10, false, false},  // while the cooldown runs nothing arms
  };
  for (const Row& r : rows) {
    // Cooldown and flag are written directly before the call, because the call decides from both
    // as well as from the health.
    spawner->health_recovery_cooldown_clusters = r.cooldown;
    spawner->health_recovery_needed = r.before;
    spawner->set_player_health_state(r.current, 100);
    EXPECT_EQ(spawner->health_recovery_needed, r.after) << r.current;
  }
  // A maximum of 0 is raised to 1 first and the current health is then held to it, so 5 becomes 1
  // and not 0.
  spawner->set_player_health_state(5, 0);
  EXPECT_EQ(spawner->player_health_maximum, 1);
  EXPECT_EQ(spawner->player_health_current, 1);
}

// profile takes the starting tier and then the content tier. A transition is a change of content
// tier under the same starting tier.
TEST_F(SpawnerTest, ContentTierRiseQueuesExactlyOneRecoveryLane) {
  spawner->set_build_profile(profile("normal"));
  EXPECT_FALSE(spawner->content_transition_recovery_pending) << "the first profile after a reset queues nothing";
  // Only the first of the five sends changes the tier. The other four must neither queue another
  // lane nor raise the count.
  for (int i = 0; i < 5; ++i) spawner->set_build_profile(profile("normal", "hard"));
  EXPECT_TRUE(spawner->content_transition_recovery_pending);
  EXPECT_EQ(spawner->content_transition_count, 1) << "however often the same profile is sent";
  EXPECT_EQ(spawner->last_content_transition_from, "normal");
  EXPECT_EQ(spawner->last_content_transition_to, "hard");
  // Moves the selection off the opening cluster, so the Recovery Lane comes from the queued
  // transition and not from the start of a run.
  spawner->spawn_index = 8;
  spawner->current_stage = 2;
  EXPECT_EQ(spawner->_select_pattern(), PatternId::recovery_lane);
  EXPECT_FALSE(spawner->content_transition_recovery_pending) << "the selection clears it";
  // A new starting tier is a new run's profile: no transition.
  spawner->set_build_profile(profile("expert"));
  EXPECT_FALSE(spawner->content_transition_recovery_pending);
  EXPECT_EQ(spawner->content_transition_count, 1);
}

// The array remembers, per content tier, whether its signature was delivered;
// tier_signature_introduced is the current tier's answer, reloaded when the tier changes.
TEST_F(SpawnerTest, ReturningToATierRestoresItsDeliveredSignature) {
  spawner->set_build_profile(profile("normal"));
  // Entry 2 belongs to the normal tier: it is hidden while the content is hard and read back on
  // the return to normal.
  spawner->introduced_content_signatures[2] = true;
  spawner->set_build_profile(profile("normal", "hard"));
  EXPECT_FALSE(spawner->tier_signature_introduced);
  spawner->set_build_profile(profile("normal", "normal"));
  EXPECT_TRUE(spawner->tier_signature_introduced);
}

TEST_F(SpawnerTest, EmptyLaneListKeepsTheLanesWithAWarning) {
  // The warning count is shared by the whole process, so it is cleared first; otherwise warnings
  // from earlier tests would be added in.
  plat::reset_warning_count();
  std::vector<std::string> logged;
  plat::set_log_sink([&](plat::LogLevel, std::string_view text) { logged.emplace_back(text); });
  spawner->set_lanes({});
  // The sink holds a reference to the local list, so it is removed before the list goes out of
  // scope.
  plat::set_log_sink({});
  EXPECT_EQ(spawner->lanes, (std::vector<double>{270, 360, 450}));
  EXPECT_EQ(plat::warning_count(), 1);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("Vuvevuvivod", 0), 0u);
  // Laying still works on the kept lanes.
  spawner->debug_spawn_pattern("Recovery Lane", 2000);
  EXPECT_GT(spawner->child_count(), 0u);
}

// The order of calls matters. Before a profile arrives the limits are the outermost lanes, 220 and
// 505; afterwards the profile's limits stay, whatever lanes are set.
TEST_F(SpawnerTest, ArenaFollowsTheLanesUntilAProfileHoldsIt) {
  spawner->reset_spawner();
  spawner->set_lanes({220, 315, 410, 505});
  EXPECT_DOUBLE_EQ(spawner->certification_arena_min_y(), 220);
  EXPECT_DOUBLE_EQ(spawner->certification_arena_max_y(), 505);
  BuildProfile p = profile();
  p.difficulty_arena_min_y = 300;
  p.difficulty_arena_max_y = 200;  // below the minimum: raised to it
  spawner->set_build_profile(p);
  // These lanes would give 170 and 550 if the arena still followed them, so the 300 read below can
  // only come from the profile.
  spawner->set_lanes({170, 265, 360, 455, 550});
  EXPECT_DOUBLE_EQ(spawner->certification_arena_min_y(), 300);
  EXPECT_DOUBLE_EQ(spawner->certification_arena_max_y(), 300);
}

TEST_F(SpawnerTest, TheDriverReadsTheMotionEnvelopeAndMultipliersFromTheProfile) {
  // What the course reads of its profile, by the driver's names, after a
  // reset (the tuned craft) and under a profile with values out of range.
  struct Row {
    const char* name;
    double after_reset;
    double under_profile;
  };
  BuildProfile p = profile();
  p.stage_pressure_progress = -2.0;                      // read as 0
  p.difficulty_density_multiplier = 0.5;
  p.difficulty_speed_multiplier = 1.25;
  p.difficulty_safe_gap_multiplier = 1.1;
  p.difficulty_negative_artifact_multiplier = 0.75;
  p.difficulty_effective_run_speed = 0.25;               // raised to 1
  p.difficulty_effective_vertical_speed = 410.0;
  p.difficulty_actual_vertical_speed = 0.5;              // raised to 1
  p.difficulty_effective_vertical_acceleration = 1800.0;
  p.difficulty_effective_vertical_deceleration = -3.0;   // raised to 1
  // The forward speed is itself raised from 0.25 to 1, so 0.75 is lifted to 1 as well.
  p.difficulty_certification_forward_speed = 0.75;       // never below the forward speed
  const Row rows[] = {
      {"stage_pressure_progress", 0.0, 0.0},
      {"density_multiplier", 1.0, 0.5},
      {"speed_multiplier", 1.0, 1.25},
      {"safe_gap_multiplier", 1.0, 1.1},
      {"negative_artifact_multiplier", 1.0, 0.75},
      {"effective_forward_speed", CRAFT_RUN_SPEED, 1.0},
      {"effective_vertical_speed", CRAFT_VERTICAL_SPEED, 410.0},
      {"actual_vertical_speed", CRAFT_VERTICAL_SPEED, 1.0},
      {"actual_vertical_acceleration", CRAFT_VERTICAL_ACCELERATION, 1800.0},
      {"actual_vertical_deceleration", CRAFT_VERTICAL_DECELERATION, 1.0},
      {"certification_forward_speed", CRAFT_RUN_SPEED, 1.0},
      {"certification_arena_min_y", 270.0, 245.0},
      {"certification_arena_max_y", 450.0, 475.0},
  };
  spawner->set_build_profile(p);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::optional<plat::Json> v = spawner_field_json(*spawner, r.name);
    // The lookup returns an optional, so it is checked before use. The second loop can skip this
    // check because it runs only if every name was found here.
    ASSERT_TRUE(v.has_value());
    EXPECT_DOUBLE_EQ(v->get<double>(), r.under_profile);
  }
  // The reset comes after the profile, so the second loop shows that none of the profile's values
  // survive it.
  spawner->reset_spawner();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_DOUBLE_EQ(spawner_field_json(*spawner, r.name)->get<double>(), r.after_reset);
  }
}

TEST(CourseKinds, EachEntityClassAnswersItsOwnKindAndNothingElseDoes) {
  plat::Node2D parent("Course");
  // An ordinary area whose tag alone makes it a health pack. The "PlainArea" row is the same class
  // without the tag and must answer other.
  auto tagged_pack = std::make_unique<plat::Area2D>("HealthPack");
  tagged_pack->set_tag("cindral_health_pack", true);
  struct Row {
    plat::Node* node;
    CourseKind kind;
  };
  // The parent owns the nodes and the rows hold plain pointers to them, valid as long as the
  // parent lives.
  const Row rows[] = {
      {parent.add(std::make_unique<Shard>()), CourseKind::shard},
      {parent.add(std::make_unique<Hazard>()), CourseKind::static_hazard},
      {parent.add(std::make_unique<MovingHazard>()), CourseKind::moving_hazard},
      {parent.add(std::make_unique<AmmoPickup>()), CourseKind::ammo},
      {parent.add(std::make_unique<DestroyableTarget>()), CourseKind::cracked_target},
      {parent.add(std::make_unique<NegativeArtifact>()), CourseKind::burden},
      {parent.add(std::make_unique<CindralTimingRotor>()), CourseKind::rotor},
      {parent.add(std::make_unique<CindralLockOnSweeper>()), CourseKind::sweeper},
      {parent.add(std::move(tagged_pack)), CourseKind::health_pack},
      {parent.add(std::make_unique<plat::Area2D>("PlainArea")), CourseKind::other},
      {parent.add(std::make_unique<plat::Node2D>("Splash")), CourseKind::other},
      {nullptr, CourseKind::other},
  };
  for (const Row& r : rows) {
    // One row holds a null node, which kind_of must accept, so the label cannot read the name
    // without checking.
    SCOPED_TRACE(r.node ? r.node->name() : "null");
    EXPECT_EQ(ProceduralSpawner::kind_of(r.node), r.kind);
  }
}

TEST_F(SpawnerTest, ResetFreesTheCourseAtTheEndOfTheFrameAndScansSkipIt) {
  spawner->set_build_profile(profile("impossible"));
  spawner->set_stage(4);
  spawner->set_run_distance(9000);
  spawner->debug_spawn_pattern("Lock-on Sweeper", 2000);
  // Shows that the scan does find a sweeper before the reset; without this, the false expected
  // afterwards would prove nothing.
  ASSERT_TRUE(spawner->_has_live_reactive_sweeper());
  spawner->reset_spawner();
  // Between the reset and the end of the frame the old children still exist and are counted, so
  // each scan has to pass over those waiting to be freed.
  EXPECT_GT(spawner->child_count(), 0u) << "freed at the end of the frame";
  EXPECT_FALSE(spawner->_has_live_reactive_sweeper());
  EXPECT_TRUE(spawner->runtime_hazard_envelopes().empty());
  // The step ends the frame, and only then does the child list empty.
  app.step(1);
  EXPECT_EQ(spawner->child_count(), 0u);
  EXPECT_EQ(spawner->current_pattern, PatternId::safe_shard_line);
  EXPECT_FALSE(spawner->last_pattern);
}
