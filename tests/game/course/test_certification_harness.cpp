// The offline certification harness on a spawner of its own, outside a run:
// the guards and reason codes, the fallbacks, the measurements, the layout
// signature, the lone rotor and sweeper checks, the planned sequence, and a
// sweep over every pattern and tier that prints what certifies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/course/certification_harness.h"
#include "game/course/course_entities.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/offline_harness.h"
#include "game/course/procedural_spawner.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"
#include "game/meta/difficulty_tiers.h"
#include "platform/backend/headless/headless_app.h"

namespace game {
namespace {

using Policy = CindralEncounterPolicy;
using Lone = OfflineHarness;  // the lone rotor and sweeper checks

// Drives the certification harness against a real spawner and checks the reports it returns and
// the state it leaves behind. Window and sequence checks first test their arguments, then clear
// the spawner's children, lay the named patterns and certify the hazards found there; the tests
// read the same spawner afterwards to measure again. The lone rotor and sweeper checks are static
// and lay nothing. The spawner's pattern counter runs on from one window or sequence to the next,
// so the order of calls within a test matters, while a planned sequence resets it. The last test
// prints a table of outcomes and asserts only the rules that hold whatever certifies.
const std::vector<double> kStageFiveLanes = {145, 252, 360, 468, 575};
const std::vector<double> kThreeLanes = {270, 360, 450};
constexpr double kPi = 3.14159265358979323846;

// A spawner with no craft, as a harness outside the game holds it.
struct HarnessTest : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so every test starts with a new spawner and its
  // pattern counter at the beginning. Expectations on exact spawn indexes rely on that.
  void SetUp() override {
    spawner = app.tree().root()->make_child<ProceduralSpawner>("ProceduralSpawner");
    spawner->configure(nullptr);
  }

  // Each call makes a new harness around the same spawner. Whatever carries over between two
  // calls, such as laid children, lanes and the pattern counter, therefore lives in the spawner.
  OfflineHarness harness() { return OfflineHarness(*spawner); }

  std::size_t count_of(CourseKind kind) const {
    std::size_t n = 0;
    for (const auto& child : spawner->children())
      if (ProceduralSpawner::kind_of(child.get()) == kind) ++n;
    return n;
  }

  // Builds a tier as the sequence check wants it: speed cap, density and safe gap come from the
  // game's own tables, so a balance change reaches these tests. The vertical speed is the same 325
  // for every tier. Tests that need a broken or stuck craft overwrite single fields of the
  // returned copy.
  static HarnessTierProfile tier_profile(std::string_view id) {
    const DifficultyTierData& row = difficulty_tier_data(id);
    HarnessTierProfile p;
    p.id = std::string(id);
    p.forward_speed_scale = difficulty_speed_cap(id);
    p.density_multiplier = row.density;
    p.effective_vertical_speed = 325.0;
    p.safe_gap_multiplier = row.safe_gap;
    return p;
  }

  // The schema chooses the route model: "zq_balance_tier_matrix_v2" runs the stateful one, the
  // default the grid form. Seed and lanes come last here but sit in the middle of the harness
  // call, so take care when passing them by position.
  SevereSequenceReport sequence(const std::vector<std::string>& names, const HarnessTierProfile& tier,
                                std::string_view schema = "zq_balance_tier_matrix_v1",
                                const HarnessPlayerState& state = {}, std::int64_t seed = 7,
                                const std::vector<double>& lanes = kStageFiveLanes) {
    return harness().debug_certify_severe_sequence(names, tier, state, seed, lanes, schema, "base-commit", "player-v1");
  }

  plat::HeadlessApp app;
  // Borrowed: the node belongs to the tree inside app and must not be deleted here.
  ProceduralSpawner* spawner = nullptr;
};

// ---------------------------------------------------------------------------
// What the children are to the certifier.

TEST_F(HarnessTest, LayoutSignatureOfAStaticHazardReadsAsDocumented) {
  // Placement jitter would move the hazard off 1600, 260, and the signature below spells the
  // position to two decimals.
  spawner->set_layout_jitter_enabled(false);
  spawner->_spawn_static_hazard({1600, 260});
  const std::vector<CertificationSpec> specs = OfflineHarness::certification_specs_for_children(*spawner);
  ASSERT_EQ(specs.size(), 1u);
  // The fields are kind, x, y, motion, speed, phase, base angle, swing amplitude, radius, half
  // width and half height. Positions and sizes have two decimals, the motion values three. For the
  // mover below, a phase of pi reads 3.142 and a swing of 0.907571 reads 0.908.
  EXPECT_EQ(OfflineHarness::_hazard_layout_signature(specs),
            "rect|1600.00|260.00|static|0.000|0.000|0.000|0.000|0.00|20.00|27.00");
  // Joined by ";" in list order; amplitudes and orbit radii take no part.
  CertificationSpec mover;
  mover.kind = HazardShape::circle;
  mover.origin = {10.5f, -3.25f};
  mover.motion_mode = HazardMotion::rotor_segment;
  mover.speed = -1.5;
  mover.phase = kPi;
  mover.base_angle = 0.25;
  mover.swing_amplitude = 0.907571;
  mover.radius = 13;
  mover.amplitude = 99;
  mover.orbit_radius = 72;
  EXPECT_EQ(OfflineHarness::_hazard_layout_signature({specs[0], mover}),
            "rect|1600.00|260.00|static|0.000|0.000|0.000|0.000|0.00|20.00|27.00;"
            "circle|10.50|-3.25|rotor_segment|-1.500|3.142|0.250|0.908|13.00|0.00|0.00");
  EXPECT_EQ(OfflineHarness::_hazard_layout_signature({}), "");
}

TEST_F(HarnessTest, ChildrenSpecsFollowTheirKinds) {
  BuildProfile hard;
  hard.difficulty_tier_id = hard.encounter_tier_id = "hard";  // diagonal movers
  spawner->set_build_profile(hard);
  spawner->set_layout_jitter_enabled(false);
  spawner->_spawn_shard({900, 300});
  spawner->_spawn_static_hazard({1000, 300});
  spawner->_spawn_destroyable_target({1100, 320});
  MovingHazard* mover = spawner->_spawn_moving_hazard({1200, 340}, "diagonal", 0.5, true);
  // The spawn call can return null, and the mover is dereferenced below, so the test has to stop
  // here rather than carry on.
  ASSERT_NE(mover, nullptr);
  spawner->_spawn_ammo_pickup({1250, 300});
  spawner->_spawn_negative_artifact({1300, 300});
  spawner->_spawn_health_pack({1350, 300});
  const std::vector<CertificationSpec> specs = OfflineHarness::certification_specs_for_children(*spawner);
  // The specs come in child order with the pickups left out, which is why index 0 is the static
  // hazard, 1 the target and 2 the mover.
  ASSERT_EQ(specs.size(), 3u) << "pickups, Burdens and health packs give none";
  EXPECT_EQ(specs[0].origin, plat::Vec2(1000, 300));
  EXPECT_EQ(specs[0].half_extents, plat::Vec2(20, 27));
  EXPECT_EQ(specs[0].motion_mode, HazardMotion::still);
  EXPECT_EQ(specs[1].origin, plat::Vec2(1100, 320));
  EXPECT_EQ(specs[1].half_extents, plat::Vec2(31, 31));
  EXPECT_EQ(specs[2].kind, HazardShape::rect);
  // The mover's place and motion are read back from the node, so these checks say that the spec
  // copies the entity, whatever values the spawn call settled on.
  EXPECT_EQ(specs[2].origin, mover->position());
  EXPECT_EQ(specs[2].half_extents, plat::Vec2(25, 25));
  EXPECT_EQ(specs[2].motion_mode, HazardMotion::diagonal);
  EXPECT_EQ(specs[2].amplitude, mover->amplitude);
  EXPECT_EQ(specs[2].horizontal_amplitude, mover->horizontal_amplitude);
  EXPECT_EQ(specs[2].speed, mover->speed);
  EXPECT_EQ(specs[2].phase, 0.5);
  // An ammo pickup and a health pack were both laid, yet the count is 1, so the two kinds do not
  // both count as recovery.
  EXPECT_EQ(OfflineHarness::_recovery_pickup_count(*spawner), 1);
  EXPECT_EQ(OfflineHarness::_maximum_active_motion_frequency(*spawner), mover->speed);
}

// No step runs between the clear and the count, so the children must be gone when the call
// returns. A deferred removal would leave old hazards among those laid next, and they would be
// certified with them.
TEST_F(HarnessTest, ClearingCertificationChildrenFreesThemAtOnce) {
  spawner->debug_spawn_pattern("Spike Gate", 2000);
  ASSERT_GT(spawner->child_count(), 0u);
  OfflineHarness::_clear_certification_children(*spawner);
  EXPECT_EQ(spawner->child_count(), 0u);
  EXPECT_TRUE(OfflineHarness::certification_specs_for_children(*spawner).empty());
}

TEST_F(HarnessTest, AnchorIntervalIsTheClosestPairOverTheSpeed) {
  EXPECT_EQ(OfflineHarness::_minimum_actual_anchor_interval_seconds({}, 220), 0.0);
  EXPECT_EQ(OfflineHarness::_minimum_actual_anchor_interval_seconds({1600}, 220), 0.0);
  // The anchors need not be sorted: in order they are 1600, 2200, 3000 and 4000, the closest pair
  // is 600 apart, and 600 / 200 = 3 seconds. With fewer than two anchors there is no pair and the
  // answer is 0, which reads as no time at all rather than unlimited time.
  EXPECT_DOUBLE_EQ(OfflineHarness::_minimum_actual_anchor_interval_seconds({3000, 1600, 2200, 4000}, 200), 3.0);
}

// With jitter on, the lane is drawn before the name is looked up, so a failed call still moves the
// random stream by one. What is laid afterwards then differs from a run that never made the call.
// With jitter off nothing is drawn.
TEST_F(HarnessTest, NamedSpawnOfAnUnknownNameLaysNothingButDrawsTheLane) {
  for (const bool jitter : {true, false}) {
    spawner->set_layout_jitter_enabled(jitter);
    const std::uint64_t draws = spawner->encounter_rng.draw_count();
    const std::size_t children = spawner->child_count();
    const std::int64_t index = spawner->spawn_index;
    EXPECT_FALSE(spawner->debug_spawn_pattern("Spike Wall", 2000));
    EXPECT_EQ(spawner->child_count(), children);
    EXPECT_EQ(spawner->spawn_index, index);
    EXPECT_EQ(spawner->encounter_rng.draw_count(), draws + (jitter ? 1 : 0)) << "jitter " << jitter;
  }
}

// ---------------------------------------------------------------------------
// The pattern window.

TEST_F(HarnessTest, PatternWindowRefusesAnInvalidPlan) {
  struct Case {
    const char* what;
    const char* pattern;
    std::vector<double> lanes;
  };
  // The last two rows need a check of their own beside the order check. Comparisons with NaN are
  // false, so a search for a falling pair finds none, and 270, 360, infinity really does ascend.
  const Case cases[] = {
      {"unknown name", "Spike Wall", kThreeLanes},
      {"no lanes", "Spike Gate", {}},
      {"two lanes", "Spike Gate", {300, 400}},
      {"unsorted lanes", "Spike Gate", {360, 270, 450}},
      {"a lane that is not a number", "Spike Gate", {270, std::nan(""), 450}},
      {"an infinite lane", "Spike Gate", {270, 360, INFINITY}},
  };
  for (const Case& c : cases) {
    // Gives the spawner something to lose. An unchanged child count then shows that the plan was
    // refused before the clearing step, not merely that nothing was laid.
    spawner->debug_spawn_pattern("Recovery Lane", 5000);
    const std::size_t before = spawner->child_count();
    const PatternWindowReport r = harness().debug_certify_pattern_window(c.pattern, 2, "normal", 5, c.lanes, 260, 325);
    EXPECT_FALSE(r.certified) << c.what;
    EXPECT_EQ(r.reason, "invalid_pattern_window") << c.what;
    EXPECT_EQ(spawner->child_count(), before) << c.what << ": nothing laid or cleared";
    // A refusal holds just these three keys. Comparing the whole object catches measurements that
    // slip into a report for which nothing was measured.
    EXPECT_EQ(r.to_json(), plat::Json::parse(std::string(R"({"certified":false,"reason":"invalid_pattern_window","pattern":")") +
                                             c.pattern + "\"}"))
        << c.what;
  }
  // Three ascending lanes, or equal neighbours, make a window.
  EXPECT_NE(harness().debug_certify_pattern_window("Spike Gate", 2, "normal", 5, {270, 360, 360}, 260, 325).reason,
            "invalid_pattern_window");
}

TEST_F(HarnessTest, PatternWindowLaysThePatternBetweenTwoRecoveryLanesOnAClearedSpawner) {
  // An old wall across every lane inside the window: it would make the window impassable.
  spawner->set_layout_jitter_enabled(false);
  // Thirteen hazards from y 100 to 580, each 27 high to either side of its centre. At 40 apart
  // they overlap, since 40 is less than 54, and they close everything from 73 to 607, well beyond
  // the lanes at 220 to 505.
  for (double y = 100; y <= 600; y += 40) spawner->_spawn_static_hazard({1300, static_cast<float>(y)});
  const PatternWindowReport r =
      harness().debug_certify_pattern_window("Spike Gate", 2, "normal", 11, {220, 315, 410, 505}, 240, 325);
  EXPECT_EQ(r.reason, "certified");
  EXPECT_TRUE(r.certified);
  EXPECT_EQ(r.laid_pattern, "Spike Gate");
  // The report gives the index the pattern itself was laid at: Recovery Lane 0, Spike Gate 1,
  // Recovery Lane 2. The spawner's counter has then moved on to 3.
  EXPECT_EQ(r.spawn_index, 1) << "after the first Recovery Lane";
  EXPECT_EQ(spawner->spawn_index, 3);
  for (const CertificationSpec& s : OfflineHarness::certification_specs_for_children(*spawner))
    EXPECT_NE(s.origin.x, 1300.0f) << "the earlier wall is gone";
  // The spawner keeps what the window set.
  EXPECT_EQ(spawner->lanes, (std::vector<double>{220, 315, 410, 505}));
  EXPECT_EQ(spawner->current_stage, 2);
  EXPECT_EQ(spawner->run_distance, 2600);
  EXPECT_EQ(spawner->current_run_seed, 11);
  // The test switched jitter off above, so this shows that the window turns it on by itself and
  // leaves it on.
  EXPECT_TRUE(spawner->layout_jitter_enabled);
  EXPECT_EQ(spawner->difficulty, 1.0);
  EXPECT_EQ(spawner->build_profile.difficulty_tier_id, "normal");
  // The window takes one tier and uses it both as the starting tier and as the content tier that
  // decides which patterns may be laid.
  EXPECT_EQ(spawner->build_profile.encounter_tier_id, "normal");
  EXPECT_EQ(spawner->build_profile.difficulty_density_multiplier, 0.72);
  EXPECT_EQ(spawner->build_profile.difficulty_safe_gap_multiplier, 1.3);
  EXPECT_EQ(spawner->effective_forward_speed(), 240);
  EXPECT_EQ(spawner->last_pattern, PatternId::recovery_lane);
  // The pattern counter is not reset: the next window lays from index 4, and says so.
  EXPECT_EQ(harness().debug_certify_pattern_window("Spike Gate", 2, "normal", 11, {220, 315, 410, 505}, 240, 325)
                .spawn_index,
            4);
}

TEST_F(HarnessTest, PatternWindowReportsAPatternThatWasNotLaid) {
  // The content tier refuses the pattern: only the two Recovery Lanes stand.
  const PatternWindowReport refused =
      harness().debug_certify_pattern_window("Lock-on Sweeper", 5, "beginner", 3, kStageFiveLanes, 220, 325);
  EXPECT_FALSE(refused.certified);
  EXPECT_EQ(refused.reason, "pattern_window_fell_back");
  EXPECT_EQ(refused.failed_pattern, "Lock-on Sweeper");
  EXPECT_EQ(refused.laid_pattern, "");
  EXPECT_EQ(spawner->spawn_index, 2) << "two Recovery Lanes";
  EXPECT_EQ(count_of(CourseKind::sweeper), 0u);
  // The route over what was laid is still worked out, and the fallback then decides the verdict. A
  // reader of the report must look at certified and reason, since having steps does not mean
  // success.
  EXPECT_TRUE(refused.steps.has_value()) << "the window was still certified as laid";
  // A sweeper on a band narrower than 140 declines its placement: a Recovery
  // Lane takes its anchor.
  const PatternWindowReport declined =
      harness().debug_certify_pattern_window("Lock-on Sweeper", 5, "impossible", 3, {300, 330, 360}, 220, 325);
  EXPECT_FALSE(declined.certified);
  EXPECT_EQ(declined.reason, "pattern_window_fell_back");
  EXPECT_EQ(declined.laid_pattern, "Recovery Lane");
  EXPECT_EQ(count_of(CourseKind::sweeper), 0u);
  EXPECT_EQ(spawner->spawn_index, 5) << "three clusters laid";
  const plat::Json j = declined.to_json();
  EXPECT_EQ(j["failed_pattern"], "Lock-on Sweeper");
  EXPECT_EQ(j["laid_pattern"], "Recovery Lane");
  EXPECT_TRUE(j.contains("reachable_exit_y"));
}

// ---------------------------------------------------------------------------
// The sequence check.

TEST_F(HarnessTest, SequenceGuardsAnswerInOrder) {
  HarnessPlayerState slow;
  slow.slow_pulse_active = true;
  const HarnessPlayerState plain;  // named: gcc 12 at -O3 misreads a braced one in the table
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string tier;
    HarnessPlayerState state;
    std::vector<double> lanes;
    const char* reason;
  };
  // Rows with two faults fix the order of the guards: the plan's shape comes first, then slow
  // pulse, then the names. Three lanes with slow pulse answer for the plan, and slow pulse with an
  // unknown name answers for slow pulse. Three lanes are enough for a pattern window but not for a
  // sequence.
  const std::vector<Case> cases = {
      {"unknown tier", {"Spike Gate"}, "brutal", plain, kStageFiveLanes, "invalid_severe_sequence_plan"},
      {"empty tier", {"Spike Gate"}, "", plain, kStageFiveLanes, "invalid_severe_sequence_plan"},
      {"empty sequence", {}, "normal", plain, kStageFiveLanes, "invalid_severe_sequence_plan"},
      {"three lanes", {"Spike Gate"}, "normal", plain, kThreeLanes, "invalid_severe_sequence_plan"},
      {"three lanes and slow pulse", {"Spike Gate"}, "normal", slow, kThreeLanes, "invalid_severe_sequence_plan"},
      {"slow pulse", {"Spike Gate"}, "normal", slow, kStageFiveLanes, "slow_pulse_assumption_not_allowed"},
      {"slow pulse before names", {"Nope"}, "normal", slow, kStageFiveLanes, "slow_pulse_assumption_not_allowed"},
      {"unknown name", {"Spike Gate", "Nope"}, "normal", plain, kStageFiveLanes, "unknown_sequence_pattern"},
  };
  for (const Case& c : cases) {
    spawner->debug_spawn_pattern("Recovery Lane", 5000);
    const std::size_t before = spawner->child_count();
    HarnessTierProfile tier = tier_profile("normal");
    // Only the id is replaced and the numbers stay those of "normal", so a refusal can come from
    // nothing but the name.
    tier.id = c.tier;
    const SevereSequenceReport r = sequence(c.names, tier, "v1", c.state, 7, c.lanes);
    EXPECT_FALSE(r.certified) << c.what;
    EXPECT_EQ(r.reason, c.reason) << c.what;
    EXPECT_EQ(r.evidence_label, "policy_safe") << c.what;
    EXPECT_EQ(spawner->child_count(), before) << c.what << ": nothing cleared or laid";
    EXPECT_EQ(r.to_json(), plat::Json::parse(std::string(R"({"certified":false,"reason":")") + c.reason +
                                             R"(","evidence_label":"policy_safe"})"))
        << c.what;
  }
}

TEST_F(HarnessTest, SequenceStopsAtAPatternThatFellBack) {
  // Below "expert" the content tier refuses the timing rotor.
  const SevereSequenceReport refused = sequence({"Spike Gate", "Timing Rotor", "Moving Wall"}, tier_profile("normal"));
  EXPECT_FALSE(refused.certified);
  EXPECT_EQ(refused.reason, "sequence_pattern_fell_back");
  EXPECT_EQ(refused.failed_pattern, "Timing Rotor");
  EXPECT_EQ(refused.evidence_label, "policy_safe");
  EXPECT_EQ(spawner->last_pattern, PatternId::spike_gate) << "what was laid stays";
  EXPECT_EQ(refused.to_json()["failed_pattern"], "Timing Rotor");
  // A sweeper on a band narrower than 140 declines and a Recovery Lane takes its place.
  const SevereSequenceReport declined =
      sequence({"Recovery Lane", "Lock-on Sweeper"}, tier_profile("impossible"), "v1", {}, 7, {300, 330, 360, 390});
  // Four lanes get past the plan guard, while the band of 390 - 300 = 90 is still too narrow for
  // the sweeper. That way the fallback is reached instead of an argument refusal.
  EXPECT_EQ(declined.reason, "sequence_pattern_fell_back");
  EXPECT_EQ(declined.failed_pattern, "Lock-on Sweeper");
  EXPECT_EQ(spawner->current_pattern, PatternId::recovery_lane);
  EXPECT_EQ(count_of(CourseKind::sweeper), 0u);
}

TEST_F(HarnessTest, SequenceMeasuresTheBudgetsItLeavesThePlayer) {
  const HarnessTierProfile tier = tier_profile("hard");
  HarnessPlayerState state;
  state.id = "steady";
  state.ammo = 4;
  state.health = 40;
  state.control_level = 2;
  const SevereSequenceReport r =
      sequence({"Spike Gate", "Recovery Lane", "Moving Wall"}, tier, "zq_balance_tier_matrix_v1", state, 19);
  const double v = 220 * tier.forward_speed_scale;
  ASSERT_EQ(r.anchor_positions.size(), 3u);
  const double spacing = r.anchor_positions[1] - r.anchor_positions[0];
  EXPECT_DOUBLE_EQ(r.anchor_positions[0], 1600);
  // The wider of two distances wins: the spawner's own gap plus 360, or the tier's minimum
  // interval at this speed plus 1240. Either way the anchors are at least 1240 / v seconds further
  // apart than that minimum interval.
  EXPECT_DOUBLE_EQ(spacing, std::max(spawner->spawn_gap + 360, v * Policy::minimum_anchor_interval("hard") + 1240));
  EXPECT_DOUBLE_EQ(r.measured_budgets.anchor_interval_seconds, spacing / v);
  // The player cannot see further ahead than the spawn distance, nor use more time than lies
  // between two anchors, so the smaller one counts. With no sweeper in the plan, the telegraph is
  // the full spawn distance over the speed.
  EXPECT_DOUBLE_EQ(r.measured_budgets.lookahead_seconds, std::min(spawner->spawn_ahead / v, spacing / v));
  EXPECT_DOUBLE_EQ(r.measured_budgets.telegraph_seconds, spawner->spawn_ahead / v);
  EXPECT_DOUBLE_EQ(r.measured_budgets.recognition_seconds,
                   std::min(r.measured_budgets.lookahead_seconds, r.measured_budgets.telegraph_seconds));
  EXPECT_EQ(r.required_budgets.anchor_interval_seconds, Policy::certification_budgets("hard").anchor_interval_seconds);
  // The spawner as the check set it.
  EXPECT_EQ(spawner->current_stage, 5);
  EXPECT_EQ(spawner->run_distance, 7800);
  // Unlike the pattern window, the sequence check lays without jitter, so the anchors and the
  // signature follow from the plan and the counter.
  EXPECT_FALSE(spawner->layout_jitter_enabled);
  EXPECT_EQ(spawner->build_profile.control, 2);
  EXPECT_EQ(spawner->effective_vertical_speed(), 325);
  EXPECT_EQ(r.recovery_pickups, 1) << "40 of 100 health: the Recovery Lane brings a pack";
  // The report's keys.
  EXPECT_EQ(r.tier_id, "hard");
  EXPECT_EQ(r.player_state_id, "steady");
  EXPECT_EQ(r.seed, 19);
  EXPECT_EQ(r.sequence, (std::vector<std::string>{"Spike Gate", "Recovery Lane", "Moving Wall"}));
  // The children are still on the spawner after the check, so the count, the signature and the
  // pickups can be measured again and compared with the report.
  EXPECT_EQ(r.hazard_count, static_cast<std::int64_t>(OfflineHarness::certification_specs_for_children(*spawner).size()));
  EXPECT_EQ(r.hazard_layout_signature,
            OfflineHarness::_hazard_layout_signature(OfflineHarness::certification_specs_for_children(*spawner)));
  EXPECT_EQ(r.recovery_pickups, OfflineHarness::_recovery_pickup_count(*spawner));
  EXPECT_EQ(r.dynamic_motion_intensity, spawner->_dynamic_motion_intensity());
  EXPECT_GT(r.maximum_mover_frequency, 0.0) << "the moving wall's movers";
  const plat::Json j = r.to_json();
  EXPECT_EQ(j["evidence_id"], "zq_balance_tier_matrix_v1");
  EXPECT_EQ(j["matrix_schema"], "zq_balance_tier_matrix_v1");
  EXPECT_EQ(j["source_base_commit"], "base-commit");
  EXPECT_EQ(j["player_version_label"], "player-v1");
  EXPECT_EQ(j["input_ammo"], 4);
  EXPECT_EQ(j["input_health"], 40);
  EXPECT_EQ(j["ability_assumptions"], plat::Json::array());
  EXPECT_EQ(j["ammo_required"], false);
  EXPECT_EQ(j["slow_pulse_active"], false);
  EXPECT_FALSE(j.contains("scope")) << "the grid form has no scope";
  for (const char* key : {"anchor_interval_seconds", "lookahead_seconds", "recognition_seconds", "telegraph_seconds"}) {
    EXPECT_TRUE(j["measured_budgets"].contains(key)) << key;
    EXPECT_TRUE(j["required_budgets"].contains(key)) << key;
  }
  EXPECT_EQ(r.evidence_label, r.certified ? "offline_seed_sweep" : "policy_safe");
}

// One anchor has no pair, so the interval is 0. The lookahead is the smaller of the two times and
// becomes 0, and the recognition time, which is no longer than the lookahead, follows it. The
// budgets then refuse a plan whose route was passable, so a sequence needs two patterns or more to
// certify.
TEST_F(HarnessTest, ALonePatternHasNoAnchorIntervalAndFailsItsBudgets) {
  const SevereSequenceReport r = sequence({"Recovery Lane"}, tier_profile("normal"));
  EXPECT_EQ(r.measured_budgets.anchor_interval_seconds, 0.0);
  EXPECT_EQ(r.measured_budgets.lookahead_seconds, 0.0);
  EXPECT_FALSE(r.certified);
  EXPECT_EQ(r.reason, "insufficient_recognition_budget");
  EXPECT_EQ(r.evidence_label, "policy_safe");
  EXPECT_EQ(r.reachable_exit_y.empty(), false) << "the route itself certified";
}

TEST_F(HarnessTest, ABlockedRouteWithFailedBudgetsReportsTheBudgets) {
  // A craft that cannot move vertically meets a spike on every lane.
  HarnessTierProfile tier = tier_profile("normal");
  tier.effective_vertical_speed = 1.0;
  // The single pattern also leaves the interval at 0, so budgets and route fail together. The
  // budget reason takes precedence, and the empty exit list is the only trace of the blocked route
  // here.
  const SevereSequenceReport r = sequence({"Spike Gate"}, tier, "zq_balance_tier_matrix_v1", {}, 7, {300, 301, 302, 303});
  EXPECT_FALSE(r.certified);
  EXPECT_EQ(r.reason, "insufficient_recognition_budget");
  EXPECT_TRUE(r.reachable_exit_y.empty()) << "the route failed too";
}

TEST_F(HarnessTest, TierMatrixSchemaRunsTheStatefulModelOnEnvelopes) {
  const SevereSequenceReport r =
      sequence({"Spike Gate", "Recovery Lane", "Moving Wall"}, tier_profile("normal"), "zq_balance_tier_matrix_v2");
  EXPECT_EQ(r.model, CindralRouteCertifier::STATEFUL_MODEL);
  EXPECT_EQ(r.scope, "offline_instantiated_geometry_fixture_at_current_tier_cap");
  const plat::Json j = r.to_json();
  EXPECT_EQ(j["scope"], "offline_instantiated_geometry_fixture_at_current_tier_cap");
  EXPECT_TRUE(j.contains("witness"));
  // A refusal keeps the offline scope as well.
  HarnessTierProfile stuck = tier_profile("normal");
  stuck.effective_vertical_speed = 1.0;
  // The craft is stuck again, but two patterns now give a real anchor interval, where a lone one
  // gives 0.
  const SevereSequenceReport blocked =
      sequence({"Spike Gate", "Spike Gate"}, stuck, "zq_balance_tier_matrix_v2", {}, 7, {300, 301, 302, 303});
  EXPECT_FALSE(blocked.certified);
  EXPECT_EQ(blocked.scope, "offline_instantiated_geometry_fixture_at_current_tier_cap");
}

// A sweeper gives its warning while it charges and holds, so a plan that contains one has that
// time as its telegraph instead of the spawn distance over the speed. The expected value is read
// from the laid node, which keeps the test true when the tier's timings change.
TEST_F(HarnessTest, SequenceTelegraphIsCutToASweepersChargeAndHold) {
  const SevereSequenceReport r = sequence({"Recovery Lane", "Lock-on Sweeper"}, tier_profile("impossible"));
  // Exactly one sweeper must stand, because the loop below keeps the last match and the telegraph
  // is compared with that one alone.
  ASSERT_EQ(count_of(CourseKind::sweeper), 1u) << r.reason;
  const CindralLockOnSweeper* sweeper = nullptr;
  for (const auto& child : spawner->children())
    if (auto* s = dynamic_cast<const CindralLockOnSweeper*>(child.get())) sweeper = s;
  ASSERT_NE(sweeper, nullptr);
  EXPECT_DOUBLE_EQ(r.measured_budgets.telegraph_seconds, sweeper->charge_duration + sweeper->lock_hold_duration);
}

// Both calls have the same names, tier and seed, but the second starts three patterns later in the
// counter and lands on other lanes. To compare two layouts, start each from a new spawner.
TEST_F(HarnessTest, RepeatedSequencesLayFromTheAdvancedPatternCounter) {
  const std::vector<std::string> names = {"Risk Cluster", "Spike Gate", "Risk Cluster"};
  const SevereSequenceReport first = sequence(names, tier_profile("normal"));
  const SevereSequenceReport second = sequence(names, tier_profile("normal"));
  EXPECT_EQ(second.spawn_index, first.spawn_index + 3);
  EXPECT_NE(first.hazard_layout_signature, second.hazard_layout_signature) << "the lanes follow the counter";
}

// ---------------------------------------------------------------------------
// The lone rotors and the sweeper.

TEST_F(HarnessTest, LoneHazardGates) {
  struct Case {
    const char* check;
    std::int64_t stage;
    std::vector<double> lanes;
    const char* reason;  // nullptr: passes the gate
  };
  // Each check has a row that fails on the stage, a row that fails on the lanes, and a row that
  // just passes. The timing rotor needs stage 2 and three lanes, the phase rotor stage 3 and four
  // lanes, the sweeper stage 4 and four lanes.
  const std::vector<Case> cases = {
      {"timing", 1, kStageFiveLanes, "rotor_stage_or_lane_gate"},
      {"timing", 2, {300, 400}, "rotor_stage_or_lane_gate"},
      {"timing", 2, kThreeLanes, nullptr},
      {"phase", 2, kStageFiveLanes, "phase_rotor_stage_or_lane_gate"},
      {"phase", 3, kThreeLanes, "phase_rotor_stage_or_lane_gate"},
      {"phase", 3, {220, 315, 410, 505}, nullptr},
      {"sweeper", 3, kStageFiveLanes, "lock_on_stage_or_lane_gate"},
      {"sweeper", 4, kThreeLanes, "lock_on_stage_or_lane_gate"},
      {"sweeper", 4, {220, 315, 410, 505}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string check = c.check;
    // The checks return different report types, and the branches of a conditional need a common
    // one. The cast copies only the shared base part, which holds all that is read below.
    const CertificationResult r =
        check == "timing"  ? static_cast<CertificationResult>(Lone::debug_certify_timing_rotor(c.stage, "expert", 1, c.lanes, 240, 325))
        : check == "phase" ? static_cast<CertificationResult>(Lone::debug_certify_phase_rotor(c.stage, "master", 1, c.lanes, 240, 325))
                           : static_cast<CertificationResult>(
                                 Lone::debug_certify_lock_on_sweeper(c.stage, "impossible", 1, c.lanes, 240, 325));
    if (c.reason) {
      EXPECT_FALSE(r.certified) << c.check << " stage " << c.stage;
      EXPECT_EQ(r.reason, c.reason) << c.check << " stage " << c.stage;
    } else {
      // Passing the gate is not the same as certifying. The presence of steps shows that the route
      // was worked out, whatever it concluded.
      EXPECT_TRUE(r.steps.has_value()) << c.check << " stage " << c.stage << ": certified, " << r.reason;
    }
  }
  EXPECT_EQ(spawner->child_count(), 0u) << "the lone checks lay nothing";
}

TEST_F(HarnessTest, LoneRotorPicksDirectionAndPhaseFromSeedAndStage) {
  // Written out from the rule: direction -1 when seed + stage is even;
  // phase index (seed + 3 stage) mod 4 for the timing rotor, (seed + 5 stage)
  // mod 4 for the phase rotor, never negative.
  const auto expect = [&](bool phase_rotor, std::int64_t seed, std::int64_t stage) {
    const RotorCheckReport r = phase_rotor ? Lone::debug_certify_phase_rotor(stage, "master", seed, kStageFiveLanes, 240, 325)
                                           : Lone::debug_certify_timing_rotor(stage, "expert", seed, kStageFiveLanes, 240, 325);
    const std::int64_t sum = seed + stage;
    // In C++ a remainder takes the sign of the left operand, so the second modulo is needed. Seed
    // -6 at stage 3 gives -3, whose remainder by 2 is -1; adding 2 and reducing again gives 1, so
    // the sum is odd and the direction is 1.
    EXPECT_EQ(r.direction, ((sum % 2) + 2) % 2 == 0 ? -1 : 1) << seed << " " << stage;
    const std::int64_t k = phase_rotor ? 5 : 3;
    // For seed 2 at stage 3 the timing rotor has (2 + 9) mod 4 = 3 and a phase of 3 pi / 2, while
    // the phase rotor has (2 + 15) mod 4 = 1 and a phase of pi / 2.
    const std::int64_t index = (((seed + k * stage) % 4) + 4) % 4;
    EXPECT_DOUBLE_EQ(r.phase, index * kPi / 2.0) << seed << " " << stage;
    EXPECT_EQ(r.anchor, plat::Vec2(1500, 360));
  };
  for (std::int64_t seed : std::vector<std::int64_t>{0, 1, 2, 3, -1, -6, -7, 1000001})
    for (std::int64_t stage : {3, 4, 5}) {
      expect(false, seed, stage);
      expect(true, seed, stage);
    }
  // Seeds at the ends of the range pick a valid phase too.
  const RotorCheckReport far = Lone::debug_certify_timing_rotor(4, "expert", INT64_MIN, kStageFiveLanes, 240, 325);
  EXPECT_GE(far.phase, 0.0);
  EXPECT_LT(far.phase, 2 * kPi);
  // Added as plain signed integers, seed + stage would overflow here, which is undefined behaviour
  // in C++. The result is not looked at; the call only has to come through.
  Lone::debug_certify_phase_rotor(INT64_MAX, "master", INT64_MAX, kStageFiveLanes, 240, 325);
}

TEST_F(HarnessTest, LoneSweeperLocksTheSeedsLaneAndWindsUpByTier) {
  for (std::int64_t seed : std::vector<std::int64_t>{0, 3, -1, -9, INT64_MIN}) {
    const SweeperCheckReport r = Lone::debug_certify_lock_on_sweeper(4, "master", seed, kStageFiveLanes, 240, 325);
    // The remainder is taken before anything is added, so INT64_MIN cannot overflow. Seed 0 gives
    // (0 + 5 + 3) mod 5 = 3 and lane 468; seed -9 has the remainder -4, which gives 4 and lane
    // 575.
    const std::int64_t index = ((seed % 5) + 5 + 28 % 5) % 5;
    EXPECT_EQ(r.locked_y, kStageFiveLanes[static_cast<std::size_t>(index)]) << seed;
    EXPECT_EQ(r.anchor, plat::Vec2(1500, static_cast<float>(r.locked_y)));
  }
  // Activation: at least 1200, else the travel over charge, hold and 0.55 s.
  EXPECT_DOUBLE_EQ(Lone::debug_certify_lock_on_sweeper(4, "normal", 0, kStageFiveLanes, 240, 325).activation_distance,
                   1200);
  EXPECT_DOUBLE_EQ(Lone::debug_certify_lock_on_sweeper(4, "normal", 0, kStageFiveLanes, 800, 325).activation_distance,
                   800 * (1.1 + 0.42 + 0.55));
  EXPECT_DOUBLE_EQ(
      Lone::debug_certify_lock_on_sweeper(4, "impossible", 0, kStageFiveLanes, 800, 325).activation_distance,
      800 * (0.8 + 0.34 + 0.55));
  const plat::Json j = Lone::debug_certify_lock_on_sweeper(4, "normal", 0, kStageFiveLanes, 240, 325).to_json();
  for (const char* key : {"certified", "reason", "reachable_exit_y", "locked_y", "anchor", "activation_distance"})
    EXPECT_TRUE(j.contains(key)) << key;
}

// ---------------------------------------------------------------------------
// The planned sequence.

TEST_F(HarnessTest, PlannedSequenceResetsAndReseedsEvenForNoPatterns) {
  // Leaves the spawner with a used counter, another tier and another seed, so the values checked
  // below can only come from the planner's own reset.
  harness().debug_certify_pattern_window("Moving Wall", 3, "hard", 5, kStageFiveLanes, 240, 325);
  ASSERT_GT(spawner->spawn_index, 0);
  EXPECT_TRUE(harness().debug_plan_sequence(4, 9000, "expert", 42, 0).empty());
  EXPECT_TRUE(harness().debug_plan_sequence(4, 9000, "expert", 42, -3).empty());
  EXPECT_EQ(spawner->spawn_index, 0);
  EXPECT_EQ(spawner->current_stage, 4);
  EXPECT_EQ(spawner->run_distance, 9000);
  EXPECT_EQ(spawner->current_pattern, PatternId::safe_shard_line);
  EXPECT_FALSE(spawner->last_pattern);
  EXPECT_TRUE(spawner->recent_encounter_families.empty());
  EXPECT_EQ(spawner->timing_rotor_last_spawn_index, -100);
  EXPECT_EQ(spawner->last_route_opening_spawn_index, -1);
  EXPECT_EQ(spawner->build_profile.difficulty_tier_id, "expert");
  EXPECT_EQ(spawner->build_profile.control, 0) << "the profile names the tier alone";
  EXPECT_EQ(spawner->current_run_seed, 42);
  EncounterRng fresh;
  fresh.seed(42);
  // Equal first draws show that the stream was seeded anew and that planning no patterns took
  // nothing from it. The comparison itself uses up a draw.
  EXPECT_EQ(spawner->encounter_rng.randi(), fresh.randi()) << "reseeded";
  // Stage and distance are raised to their lowest values, 0 to 1 and -5 to 0, even when no pattern
  // is asked for.
  EXPECT_EQ(harness().debug_plan_sequence(0, -5, "expert", 1, 0).size(), 0u);
  EXPECT_EQ(spawner->current_stage, 1);
  EXPECT_EQ(spawner->run_distance, 0);
}

TEST_F(HarnessTest, PlannedSequenceIsTheSelectionsOwnAndRepeatable) {
  const std::size_t children = spawner->child_count();
  // The harness is a temporary that is gone after this line, so the returned views must refer to
  // names that outlive it.
  const std::vector<std::string_view> first = harness().debug_plan_sequence(4, 9000, "expert", 42, 12);
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(spawner->child_count(), children) << "nothing is laid";
  // Planning moves the counter once per name although nothing is laid, so a spawner used for
  // planning does not continue where its laid course ended.
  EXPECT_EQ(spawner->spawn_index, 12);
  for (std::string_view name : first) EXPECT_TRUE(Policy::pattern_allowed_for_tier(name, "expert")) << name;
  // A spawner of the same history plans the same names.
  auto* twin = app.tree().root()->make_child<ProceduralSpawner>("TwinSpawner");
  twin->configure(nullptr);
  // The first spawner had no earlier calls either, so both plan from the same state; the views are
  // compared by their text.
  EXPECT_EQ(OfflineHarness(*twin).debug_plan_sequence(4, 9000, "expert", 42, 12), first);
}

// ---------------------------------------------------------------------------
// Every pattern and tier: the table of what certifies (printed), with the
// guards that must hold whatever the table says.

std::string budgets_text(const CertificationBudgets& b) {
  char text[96];
  // The order matches the heading printed above the sequence table. snprintf cuts the text at the
  // buffer's end instead of writing past it, and the return copies it into a string before the
  // buffer goes away.
  std::snprintf(text, sizeof text, "%.2f/%.2f/%.2f/%.2f", b.anchor_interval_seconds, b.lookahead_seconds,
                b.recognition_seconds, b.telegraph_seconds);
  return text;
}

// What certifies is printed, not asserted, so a balance change shows up in the table without
// failing the test. The assertions cover only what must hold for any outcome: refused patterns
// fall back, a certified window laid its pattern, and labels and budgets agree with the verdict.
TEST_F(HarnessTest, EveryPatternAndTierCertificationTable) {
  std::string table = "\nPattern windows (stage 5, five lanes; forward 220 x the tier's speed cap, vertical 325)\n";
  char line[256];
  std::snprintf(line, sizeof line, "%-24s", "pattern");
  table += line;
  for (std::string_view tier : Policy::TIER_ORDER) {
    // The format pads to 27 characters and also cuts there, so a long reason cannot push the
    // columns apart; "no pattern_window_fell_back" just fits. A string_view need not end in a null
    // character, hence the string made for %s.
    std::snprintf(line, sizeof line, " | %-27.27s", std::string(tier).c_str());
    table += line;
  }
  table += "\n";
  std::map<std::string, int> certified_per_tier;
  std::map<std::string, int> reasons;
  for (std::string_view name : ProceduralSpawner::developer_pattern_names()) {
    std::snprintf(line, sizeof line, "%-24s", std::string(name).c_str());
    table += line;
    for (std::string_view tier : Policy::TIER_ORDER) {
      const double forward = 220.0 * difficulty_speed_cap(tier);
      // All windows share one spawner. Each clears the last one's children, but the pattern
      // counter keeps running, so changing the order of the loops can change what the table shows.
      const PatternWindowReport r =
          harness().debug_certify_pattern_window(name, 5, tier, 17, kStageFiveLanes, forward, 325);
      // Whatever certifies, the pattern was laid; what the tier refuses never certifies.
      if (!Policy::pattern_allowed_for_tier(name, tier)) {
        EXPECT_EQ(r.reason, "pattern_window_fell_back") << name << " at " << tier;
        EXPECT_EQ(r.laid_pattern, "") << name << " at " << tier;
      }
      if (r.certified) {
        EXPECT_EQ(r.laid_pattern, name);
        EXPECT_EQ(r.reason, "certified");
        ++certified_per_tier[std::string(tier)];
      }
      ++reasons[r.reason];
      std::snprintf(line, sizeof line, " | %-27.27s", (r.certified ? std::string("yes") : "no " + r.reason).c_str());
      table += line;
    }
    table += "\n";
  }
  table += "certified per tier:";
  for (std::string_view tier : Policy::TIER_ORDER) {
    // Looking up a tier that never certified adds it with a count of 0, so it still prints. The 20
    // is written by hand and is not taken from the list of pattern names looped over above.
    std::snprintf(line, sizeof line, " %s %d/20", std::string(tier).c_str(), certified_per_tier[std::string(tier)]);
    table += line;
  }
  table += "\nreasons:";
  for (const auto& [reason, n] : reasons) table += " " + reason + " " + std::to_string(n);

  table += "\n\nLone rotors and sweeper (stage 5, five lanes, seed 17)\n";
  for (std::string_view tier : Policy::TIER_ORDER) {
    const double forward = 220.0 * difficulty_speed_cap(tier);
    const RotorCheckReport timing = Lone::debug_certify_timing_rotor(5, tier, 17, kStageFiveLanes, forward, 325);
    const RotorCheckReport phase = Lone::debug_certify_phase_rotor(5, tier, 17, kStageFiveLanes, forward, 325);
    const SweeperCheckReport sweeper =
        Lone::debug_certify_lock_on_sweeper(5, tier, 17, kStageFiveLanes, forward, 325);
    // Pointers to the shared base let one loop read three report types without copying them; the
    // reports outlive the loop.
    for (const CertificationResult* r : {static_cast<const CertificationResult*>(&timing),
                                         static_cast<const CertificationResult*>(&phase),
                                         static_cast<const CertificationResult*>(&sweeper)})
      EXPECT_TRUE(r->steps.has_value()) << tier << ": the gates pass at stage 5 on five lanes";
    std::snprintf(line, sizeof line, "%-11s timing %-22s phase %-22s sweeper %-22s (locked y %.0f)\n",
                  std::string(tier).c_str(), timing.reason.c_str(), phase.reason.c_str(), sweeper.reason.c_str(),
                  sweeper.locked_y);
    table += line;
  }

  table += "\nSequences (Safe Shard Line, Spike Gate, <tier's signature>, Recovery Lane, Moving Wall; seed 17)\n";
  table += "measured and required: anchor/lookahead/recognition/telegraph s\n";
  for (const char* schema : {"zq_balance_tier_matrix_v1", "zq_balance_tier_matrix_v2"}) {
    for (std::string_view tier : Policy::TIER_ORDER) {
      // Each tier is tried with its own signature pattern in the middle, between patterns common
      // to all tiers, so the rows differ in that one pattern and in the tier's numbers.
      const std::vector<std::string> names = {"Safe Shard Line", "Spike Gate",
                                              std::string(Policy::pattern_name(Policy::tier_signature_pattern(tier))),
                                              "Recovery Lane", "Moving Wall"};
      HarnessPlayerState state;
      state.id = "baseline";
      const SevereSequenceReport r = sequence(names, tier_profile(tier), schema, state, 17);
      if (r.certified) {
        EXPECT_TRUE(certification_budgets_pass(r.measured_budgets, r.required_budgets)) << tier << " " << schema;
        EXPECT_EQ(r.evidence_label, "offline_seed_sweep");
      } else {
        EXPECT_EQ(r.evidence_label, "policy_safe");
      }
      // A report refused by the guards has no model and no hazard count to check, so these
      // comparisons apply only when the patterns were laid and measured.
      if (!r.refused) {
        EXPECT_EQ(r.is_stateful(), std::string(schema) == "zq_balance_tier_matrix_v2") << tier << " " << schema;
        EXPECT_EQ(r.hazard_count, static_cast<std::int64_t>(OfflineHarness::certification_specs_for_children(*spawner).size()));
      }
      // std::int64_t is a different built-in type from one platform to another, so the count is
      // cast to match %lld.
      std::snprintf(line, sizeof line, "%-26s %-11s %-5s %-32s hazards %3lld measured %s required %s\n", schema,
                    std::string(tier).c_str(), r.certified ? "yes" : "no", r.reason.c_str(),
                    static_cast<long long>(r.hazard_count), budgets_text(r.measured_budgets).c_str(),
                    budgets_text(r.required_budgets).c_str());
      table += line;
    }
  }
  // The table is built up in full and printed with one call, so messages from failed expectations
  // appear before it and not between its rows.
  std::printf("%s\n", table.c_str());
}

}  // namespace
}  // namespace game
