// The safety net of every cluster: tier enforcement removes what the content
// tier does not allow, at once, and writes the census; the named-pattern spawn
// runs it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/course/course_entities.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"
#include "platform/clock.h"
#include "tests/game/course/spawner_test.h"

using namespace game;
using game::testing::SpawnerTest;

namespace {

// Fixture for judging hand-made clusters. A test reads child_count(), lays children with add(),
// then calls enforcement with that earlier count, so the index marks where the cluster begins. It
// also serves as the base of the admission fixture below.
struct TierEnforcement : SpawnerTest {
  // A child of the given kind laid straight under the spawner (no factory
  // gate), as a layout of a higher tier would have left it.
  plat::Node* add(std::string_view what, float x, float y = 360) {
    // Held as Node2D so that the position can be set once, after the branches. A word that matches
    // no branch becomes an AmmoPickup, so a misspelt kind lays ammo without failing here.
    std::unique_ptr<plat::Node2D> node;
    if (what == "spike") node = std::make_unique<Hazard>();
    else if (what == "mover") node = std::make_unique<MovingHazard>();
    else if (what == "diagonal") {
      // motion_mode is set while the pointer still has its concrete type; after the move into node
      // only the base type is at hand.
      auto m = std::make_unique<MovingHazard>();
      m->motion_mode = "diagonal";
      node = std::move(m);
    } else if (what == "target") node = std::make_unique<DestroyableTarget>();
    else if (what == "burden") node = std::make_unique<NegativeArtifact>();
    else if (what == "timing") node = std::make_unique<CindralTimingRotor>();
    else if (what == "phase") {
      auto r = std::make_unique<CindralTimingRotor>();
      r->variant_id = "phase";
      node = std::move(r);
    } else if (what == "followup") {
      // Only the tag sets this apart from a plain spike. Its role still reads static_hazard, yet
      // the "master" row expects it removed and the "impossible" row expects it kept.
      node = std::make_unique<Hazard>();
      node->set_tag("rotor_followup_pressure", true);
    } else node = std::make_unique<AmmoPickup>();
    node->set_position({x, y});
    // The spawner takes ownership. The returned pointer is only borrowed and must not be used once
    // enforcement or admission may have removed the child.
    return spawner->add_child(std::move(node));
  }

  // Turns roles into words so that the tables can be written as strings and a failed comparison
  // prints readable names.
  static std::vector<std::string> names(const std::vector<HostileRole>& roles) {
    std::vector<std::string> out;
    for (HostileRole r : roles) out.emplace_back(hostile_role_name(r));
    return out;
  }
};

}  // namespace

// Children are judged in the order laid, and both result lists keep that order. In the first
// "hard" row the mover and the diagonal fill a cap of two, so the third child goes although its
// role is allowed there.
TEST_F(TierEnforcement, KeepsWhatTheContentTierAllowsAndRemovesTheRestAtOnce) {
  struct Case {
    const char* tier;
    std::vector<const char*> laid;
    // Role names, not the words given to add(). Ammo has no role and appears in neither list: the
    // first row lays three children, keeps two roles, removes none, and still ends with three
    // children.
    std::vector<std::string> kept;
    std::vector<std::string> removed;
  };
  const std::vector<Case> cases = {
      {"beginner", {"spike", "ammo", "target"}, {"static_hazard", "breakable_target"}, {}},
      {"beginner", {"diagonal", "spike"}, {"static_hazard"}, {"diagonal_mover"}},
      // One mover per cluster up to "normal": the second goes.
      {"normal", {"mover", "mover", "spike"}, {"single_axis_mover", "static_hazard"}, {"single_axis_mover"}},
      // A mover the role refuses still counts toward the cap.
      {"normal", {"diagonal", "mover"}, {}, {"diagonal_mover", "single_axis_mover"}},
      {"hard", {"mover", "diagonal", "mover"}, {"single_axis_mover", "diagonal_mover"}, {"single_axis_mover"}},
      {"hard", {"timing", "burden"}, {}, {"timing_rotor", "optional_burden"}},
      {"expert", {"timing", "phase"}, {"timing_rotor"}, {"phase_rotor"}},
      {"master", {"phase", "burden", "followup"}, {"phase_rotor", "optional_burden"}, {"static_hazard"}},
      {"impossible", {"phase", "followup"}, {"phase_rotor", "static_hazard"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tier);
    // The first argument is the selected tier and the second the content tier. Keeping the first
    // at "beginner" shows that enforcement follows the content tier, while the census reports
    // both.
    spawner->set_build_profile(profile("beginner", c.tier));
    // The spawner is not reset between rows, so survivors of earlier rows stay below this index.
    // It must be read before the first add().
    const std::size_t first = spawner->child_count();
    float x = 3000;
    for (const char* what : c.laid) add(what, x += 100);
    // Set by hand because no driver chose a pattern here; the census copies it from this field.
    spawner->current_pattern = PatternId::storm_mix;
    spawner->_enforce_tier_children(first);

    const TierCensus& census = spawner->last_tier_census;
    EXPECT_TRUE(census.held);
    EXPECT_EQ(census.tier, c.tier);
    EXPECT_EQ(census.selected_tier, "beginner");
    EXPECT_EQ(census.pattern, PatternId::storm_mix);
    EXPECT_EQ(names(census.roles), c.kept);
    EXPECT_EQ(names(census.removed_roles), c.removed);
    // The removed are gone now, not at the end of the frame; the kept carry their role.
    std::vector<std::string> tagged;
    std::size_t left = 0;
    for (std::size_t i = first; i < spawner->child_count(); ++i) {
      ++left;
      const plat::Node* child = spawner->child(i);
      EXPECT_FALSE(child->is_queued_for_deletion());
      // Children without a role carry no tag, so they count in left but not in tagged.
      if (child->has_tag("tier_role")) tagged.push_back(child->tag_string("tier_role"));
    }
    // Holds with ammo in the row too, since enforcement leaves it alone. The third row gives 3 - 1
    // = 2.
    EXPECT_EQ(left, c.laid.size() - c.removed.size());
    EXPECT_EQ(tagged, c.kept);
  }
}

TEST_F(TierEnforcement, OnlyTheNewChildrenAreJudged) {
  spawner->set_build_profile(profile("beginner", "hard"));
  add("diagonal", 2500);
  // Read after the diagonal is laid, which puts that mover just below the range to be judged.
  const std::size_t first = spawner->child_count();
  add("spike", 2600);
  // The tier drops to one that would refuse a diagonal mover, so its survival can only come from
  // the index limit.
  spawner->set_build_profile(profile("beginner", "beginner"));
  spawner->_enforce_tier_children(first);
  EXPECT_EQ(spawner->child_count(), first + 1) << "the older diagonal mover is not this cluster's";
  EXPECT_TRUE(spawner->last_tier_census.removed_roles.empty());
}

TEST_F(TierEnforcement, EveryClusterOfTheDriverAndEveryNamedSpawnWritesTheCensus) {
  spawner->set_build_profile(profile("normal"));
  craft->set_position({2000, 360});
  spawner->update_spawner();
  // A reference to the spawner's own record, not a copy: after the named spawn below, the same
  // name reads the new cluster's census.
  const TierCensus& census = spawner->last_tier_census;
  ASSERT_TRUE(census.held);
  EXPECT_EQ(census.tier, "normal");
  EXPECT_EQ(census.selected_tier, "normal");
  EXPECT_EQ(census.delivered_pattern, spawner->current_pattern);
  EXPECT_EQ(census.roles, census.delivered_roles) << "nothing was refused or replaced";

  ASSERT_TRUE(spawner->debug_spawn_pattern("Spike Gate", 6000));
  EXPECT_EQ(census.pattern, PatternId::spike_gate);
  EXPECT_EQ(census.delivered_pattern, PatternId::spike_gate);
  // Without this, an empty list would let the loop below pass with nothing checked.
  ASSERT_FALSE(census.roles.empty());
  for (HostileRole r : census.roles) EXPECT_EQ(r, HostileRole::static_hazard);
  EXPECT_TRUE(census.removed_roles.empty());
}

// ---- Runtime admission ------------------------------------------------------

namespace {

using plat::SteppingClock;

// Calls admission directly, without tier enforcement before it, so the result depends on the
// geometry, the craft and the clock alone.
struct Admission : TierEnforcement {
  void SetUp() override {
    // The base set-up comes first because the lines after it already use the spawner and the
    // craft.
    TierEnforcement::SetUp();
    spawner->set_build_profile(profile("normal"));
    spawner->set_layout_jitter_enabled(false);
    craft->set_position({1000, 360});
  }
  // Admits the children from `first` on as the cluster at anchor x.
  const RuntimeAdmission& admit(std::size_t first, double anchor_x, PatternId laid = PatternId::spike_gate) {
    // Must be set before the call: the record takes its pattern from here, and a refusal then
    // overwrites this field with recovery_lane.
    spawner->current_pattern = laid;
    spawner->_enforce_runtime_admission(anchor_x, first);
    // Refers to the spawner's latest record, so the next admission overwrites what the caller
    // holds.
    return spawner->last_runtime_admission;
  }
  // Lists the kinds in child order and also checks that nothing in the range is merely waiting to
  // be freed.
  std::vector<std::string> kinds_from(std::size_t first) const {
    std::vector<std::string> out;
    for (std::size_t i = first; i < spawner->child_count(); ++i) {
      EXPECT_FALSE(spawner->child(i)->is_queued_for_deletion());
      out.emplace_back(course_kind_name(ProceduralSpawner::kind_of(spawner->child(i))));
    }
    return out;
  }
};

}  // namespace

TEST_F(Admission, ThePlanStartsAtTheLiveCraftAndHoldsEveryLiveHazard) {
  BuildProfile p = profile("normal");
  p.difficulty_certification_forward_speed = 260;
  // This hazard belongs to the profile and is no child of the spawner. The plan lists it ahead of
  // the children's hazards.
  HazardEnvelope scene_hazard;
  scene_hazard.origin = {700, 300};
  scene_hazard.half_extents = {20, 27};
  p.difficulty_external_hazard_envelopes = {scene_hazard};
  spawner->set_build_profile(p);
  craft->set_position({1000, 330});
  craft->velocity.y = -120;
  add("spike", 1500, 270);
  add("ammo", 1550, 360);
  add("spike", 1600, 450)->queue_free();  // waits to be freed: no longer a hazard

  const EncounterPlan plan = spawner->runtime_admission_plan(2000);
  EXPECT_EQ(plan.start_x, 1000);
  EXPECT_EQ(plan.end_x, 2000);
  EXPECT_EQ(plan.forward_speed, spawner->certification_forward_speed());
  EXPECT_EQ(plan.forward_speed, 260) << "the tier's speed cap, above the present speed";
  EXPECT_EQ(plan.vertical_speed, spawner->actual_vertical_speed());
  EXPECT_EQ(plan.vertical_acceleration, spawner->actual_vertical_acceleration());
  EXPECT_EQ(plan.vertical_deceleration, spawner->actual_vertical_deceleration());
  EXPECT_EQ(plan.arena_min_y, 245);
  EXPECT_EQ(plan.arena_max_y, 475);
  // An entry state pairs height with vertical speed: 330 from the craft's position and -120 from
  // its velocity.
  EXPECT_EQ(plan.entry_states, (std::vector<PlanPoint>{PlanPoint(330.0f, -120.0f)}));
  // The comparison covers order and repeats; 360 stands in the list twice.
  EXPECT_EQ(plan.target_y_values, (std::vector<double>{245, 475, 360, 270, 360, 450}));
  EXPECT_EQ(plan.player_half_extents, plat::Vec2(16, 16));
  EXPECT_EQ(plan.clearance, 6.0);
  // Of the three children only the first spike counts, since ammo is no hazard and the second
  // spike is queued for deletion. With the profile's hazard that makes two. The assertion guards
  // the indexing below.
  ASSERT_EQ(plan.hazards.size(), 2u);
  EXPECT_EQ(plan.hazards[0], scene_hazard);
  EXPECT_EQ(plan.hazards[1].origin, plat::Vec2(1500, 270));
  EXPECT_EQ(plan.max_states, 64);
  EXPECT_EQ(plan.max_transition_checks, 90000);
  EXPECT_EQ(plan.action_frames, 10);
  EXPECT_EQ(plan.max_wall_usec, 8000);
  EXPECT_EQ(plan.max_steps, 1800) << "the certifier's own default";
  EXPECT_FALSE(plan.route_targets.has_value());

  // With no craft the plan still builds, starting at 0 with no entry states.
  spawner->player = nullptr;
  const EncounterPlan alone = spawner->runtime_admission_plan(2000);
  EXPECT_EQ(alone.start_x, 0);
  EXPECT_TRUE(alone.entry_states.empty());
}

// Runs admission through each outcome: three early exits that need no proof, two proved clusters
// and one refusal. Reason, flags, counters and JSON must agree in each.
TEST_F(Admission, EachFormOfTheRecordAndItsCount) {
  struct Case {
    const char* name;
    std::vector<const char*> laid;
    bool craft;
    bool sweeper_lives;
    const char* reason;
    bool kept;
    // In the order accepted, recovery, isolated_sweeper. An empty {} expects all zeroes: a run
    // without a craft and a cluster of pickups move no counter.
    RuntimeAdmissionCounts counts;
  };
  const std::vector<Case> cases = {
      {"no craft", {"spike"}, false, false, "no_live_player_for_runtime_admission", true, {}},
      {"a live sweeper", {"spike"}, true, true, "isolated_reactive_escape_policy", true, {0, 0, 1}},
      {"pickups only", {"ammo", "ammo"}, true, false, "recovery_contains_no_new_collision_hazards", true, {}},
      {"a passable spike", {"spike", "ammo"}, true, false, "exact_keyboard_witness", true, {1, 0, 0}},
      {"a lone Burden is proved too", {"burden"}, true, false, "exact_keyboard_witness", true, {1, 0, 0}},
      {"a spike on the craft", {"spike"}, true, false, "unreachable_entry", false, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are compared as absolute numbers for one row, so each row needs a fresh
    // spawner. The profile is then set again.
    spawner->reset_spawner();
    spawner->set_build_profile(profile("normal"));
    spawner->player = c.craft ? craft : nullptr;
    if (c.sweeper_lives) {
      // The lane laser of a craft that held its line (nothing lies ahead yet).
      bool fired = false;
      // Steps at 60 per second for at most 400 steps, about 6.7 seconds, and stops as soon as the
      // laser fires.
      for (int i = 0; i < 400 && !fired; ++i) fired = spawner->update_stationary_pressure(1.0 / 60.0, true);
      ASSERT_TRUE(spawner->_has_live_reactive_sweeper());
    }
    // Read after the sweeper has fired, so anything that step added stays outside the cluster.
    const std::size_t first = spawner->child_count();
    // The refused row lies at x 1000, right on the craft. The others lie at 1800, which leaves 800
    // units in which to steer clear.
    for (const char* what : c.laid) add(what, std::string_view(c.reason) == "unreachable_entry" ? 1000 : 1800);
    const RuntimeAdmission& r = admit(first, 1800);
    EXPECT_TRUE(r.held);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(r.certified, std::string_view(c.reason) == "exact_keyboard_witness");
    // A proof record exists whenever the certifier ran, also when it refused. The three early
    // exits leave it empty.
    EXPECT_EQ(r.proof.has_value(), std::string_view(c.reason) == "exact_keyboard_witness" || !c.kept);
    EXPECT_EQ(r.fell_back, !c.kept);
    EXPECT_EQ(spawner->runtime_admission_counts.accepted, c.counts.accepted);
    EXPECT_EQ(spawner->runtime_admission_counts.recovery, c.counts.recovery);
    EXPECT_EQ(spawner->runtime_admission_counts.isolated_sweeper, c.counts.isolated_sweeper);
    const plat::Json json = r.to_json();
    EXPECT_EQ(json["reason"], c.reason);
    if (c.sweeper_lives) {
      EXPECT_EQ(json["evidence_label"], "policy_safe");
      EXPECT_DOUBLE_EQ(json["lock_hold_seconds"].get<double>(), spawner->_reactive_escape_hold_seconds());
    }
    if (r.proof) {
      EXPECT_EQ(json["model"], "keyboard_exact_all_phase_envelopes_v1");
      EXPECT_EQ(json["pattern"], "Spike Gate");
      EXPECT_TRUE(json.contains("elapsed_usec"));
      EXPECT_EQ(json.contains("fallback"), !c.kept);
      if (!c.kept) {
        EXPECT_EQ(json["fallback"], "Recovery Lane");
      }
    }
    // Only a kept cluster has a predictable count; a refused one is replaced by whatever the
    // Recovery Lane lays.
    if (c.kept) {
      EXPECT_EQ(spawner->child_count() - first, c.laid.size()) << "the cluster stays as laid";
    }
  }
}

TEST_F(Admission, AProvedClusterCarriesItsModelAndAmmoLineFindsItsShootable) {
  const std::size_t first = spawner->child_count();
  add("target", 1800, 270);
  add("ammo", 1700, 360);
  EXPECT_FALSE(spawner->_nearby_shootable(1900)) << "not proved yet";
  ASSERT_TRUE(admit(first, 1800).certified);
  // The tags go on all children of the proved cluster, the ammo included, not only on those that
  // can collide.
  for (std::size_t i = first; i < spawner->child_count(); ++i) {
    EXPECT_EQ(spawner->child(i)->tag_string("admission_model"), "keyboard_exact_all_phase_envelopes_v1");
    EXPECT_EQ(spawner->child(i)->tag_string("admission_scope"), "spawn_time_geometry_and_movement_capability");
  }
  // Only the admission lies between this call and the first one, so it is the proof that makes the
  // target count as shootable.
  EXPECT_TRUE(spawner->_nearby_shootable(1900));
}

TEST_F(Admission, ARefusedClusterLeavesNoTraceAndARecoveryLaneTakesItsAnchor) {
  const std::size_t first = spawner->child_count();
  add("spike", 1002, 362);  // on the craft: no entry state survives
  add("mover", 1800, 270);
  add("ammo", 1700, 360);
  // One impossible hazard refuses the whole cluster: the mover and the ammo, harmless to the
  // entry, must go as well. The record keeps the pattern that was laid, while current_pattern
  // names its replacement.
  const RuntimeAdmission& r = admit(first, 1800, PatternId::moving_wall);
  EXPECT_FALSE(r.certified);
  EXPECT_EQ(r.reason, "unreachable_entry");
  EXPECT_EQ(r.pattern, PatternId::moving_wall);
  EXPECT_EQ(spawner->current_pattern, PatternId::recovery_lane);
  // Only the Recovery Lane's own entities remain, laid now, about the same anchor.
  const std::vector<std::string> left = kinds_from(first);
  ASSERT_FALSE(left.empty());
  for (std::size_t i = first; i < spawner->child_count(); ++i) {
    const auto* item = dynamic_cast<const plat::Node2D*>(spawner->child(i));
    EXPECT_NE(ProceduralSpawner::kind_of(item), CourseKind::moving_hazard);
    EXPECT_NE(ProceduralSpawner::kind_of(item), CourseKind::static_hazard);
    EXPECT_GE(item->position().x, 1800 - 400);
    EXPECT_LE(item->position().x, 1800 + 400);
    EXPECT_FALSE(item->has_tag("admission_model")) << "a Recovery Lane is not proved";
  }
}

TEST_F(Admission, TheDriverDeliversAReplacedClusterAsARecoveryLane) {
  // A spike on the craft from before: no cluster with a hazard can be proved.
  spawner->set_build_profile(profile("beginner"));
  // Laid before first is read, so it is not part of the new cluster and is not removed with it.
  // The plan still counts it as a live hazard, which blocks the entry.
  add("spike", 1000, 360);
  int gates = 0;
  spawner->hazard_gate_passed.connect_untargeted([&] { ++gates; });
  spawner->next_spawn_x = 1800;
  // The craft stands at 1000, so the reach of 1900 takes in the anchor at 1800. The check on
  // spawn_index confirms that no second cluster followed.
  spawner->spawn_ahead = 900;  // one cluster
  const std::size_t first = spawner->child_count();
  spawner->update_spawner();
  ASSERT_EQ(spawner->spawn_index, 1);
  const TierCensus& census = spawner->last_tier_census;
  EXPECT_EQ(census.pattern, PatternId::spike_gate) << "a beginner run opens on its gate";
  EXPECT_EQ(census.delivered_pattern, PatternId::recovery_lane);
  EXPECT_EQ(census.admission_reason, "unreachable_entry");
  // roles holds what tier enforcement kept before admission, and delivered_roles what remains
  // after the replacement. A Recovery Lane has no hostile roles, so only the second is empty.
  EXPECT_FALSE(census.roles.empty());
  EXPECT_TRUE(census.delivered_roles.empty());
  EXPECT_EQ(spawner->last_pattern, PatternId::recovery_lane);
  EXPECT_FALSE(spawner->actual_cluster_has_hazard);
  EXPECT_TRUE(spawner->pending_hazard_gate_x.empty()) << "no gate for a replaced cluster";
  EXPECT_EQ(spawner->runtime_admission_counts.recovery, 1);
  for (const std::string& k : kinds_from(first)) EXPECT_TRUE(k == "shard" || k == "health_pack" || k == "ammo") << k;
  EXPECT_DOUBLE_EQ(spawner->next_spawn_x, 1800 + spawner->spawn_gap) << "no spacing bonus, no jitter";
}

TEST_F(Admission, ASpentWallClockBudgetRefusesTheCluster) {
  // Every reading moves the clock on by 9 ms; the certifier reads it again
  // once its frames have done 4096 units of work, and finds its 8 ms spent.
  SteppingClock slow(9000);
  // Declared after the clock so that it is destroyed first; the clock must outlive its lease.
  plat::ClockLease lease(slow);
  const std::size_t first = spawner->child_count();
  // Well ahead of the craft, so the entry is free and the refusal comes from the clock.
  add("spike", 1800, 270);
  const RuntimeAdmission& r = admit(first, 1800);
  EXPECT_FALSE(r.certified);
  EXPECT_EQ(r.reason, "time_budget_exceeded");
  EXPECT_TRUE(r.fell_back);
  // Two readings around the certifier already lie at least 9000 apart, which is over the 8000
  // allowed.
  EXPECT_GT(r.elapsed_usec, 8000) << "measured around the certifier on the same clock";
  EXPECT_EQ(spawner->current_pattern, PatternId::recovery_lane);
  EXPECT_EQ(spawner->runtime_admission_counts.recovery, 1);
  for (const std::string& k : kinds_from(first)) EXPECT_NE(k, "static_hazard");
}

TEST_F(Admission, ARefusedClusterGivesBackTheHealthPackItTook) {
  // The cluster took the owed pack (as a forced pack does), then was refused.
  spawner->spawn_index = 5;
  // The "before" pair is the state the refusal must restore: a pack owed and no cooldown. The two
  // fields after it show the pack as already taken.
  spawner->cluster_health_recovery_needed_before = true;
  spawner->cluster_health_cooldown_before = 0;
  spawner->health_recovery_needed = false;
  spawner->health_recovery_cooldown_clusters = ProceduralSpawner::HEALTH_RECOVERY_COOLDOWN_CLUSTERS;
  const std::size_t first = spawner->child_count();
  // Laid after first is read, so it belongs to the cluster and is removed with it.
  spawner->_spawn_health_pack({1960, 270});
  add("spike", 1000, 360);
  ASSERT_FALSE(admit(first, 1800, PatternId::breather_gap).certified);
  const std::vector<std::string> left = kinds_from(first);
  // Exactly one: none would mean the debt was lost with the cluster, two that the refused pack had
  // stayed.
  EXPECT_EQ(std::count(left.begin(), left.end(), "health_pack"), 1) << "the Recovery Lane lays the owed pack";
  // These end values match those set before the call, but by a longer way: the refusal restores
  // the debt, then the Recovery Lane pays it and starts the cooldown again.
  EXPECT_FALSE(spawner->health_recovery_needed);
  EXPECT_EQ(spawner->health_recovery_cooldown_clusters, ProceduralSpawner::HEALTH_RECOVERY_COOLDOWN_CLUSTERS);
}
