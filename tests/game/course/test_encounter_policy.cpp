// The encounter policy as pure functions: tier gates, content tiers, boss
// waves, the signature preview and the candidate filter over a table of
// planner contexts.
#include "game/course/encounter_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using game::CindralEncounterPolicy;
using game::HostileRole;
using game::PatternId;
using game::PlannerContext;
using Policy = CindralEncounterPolicy;

// Pins down the encounter policy's static functions, which answer from their arguments alone, so
// no scene or app is needed. Tier ids lead to content tiers, caps, role gates and boss waves, and
// pattern names convert to ids and back. The later tests bring these rules together in
// candidate_allowed, which judges one pattern against a planner context, and check the signature
// preview that can lift a pattern's minimum stage and distance.
TEST(EncounterPolicy, ContentTierRisesWithTheClearDistances) {
  struct Row {
    const char* start;
    std::int64_t distance;
    const char* tier;
  } rows[] = {
      {"beginner", 0, "beginner"},        {"beginner", 49999, "beginner"}, {"beginner", 50000, "easy"},
      {"beginner", 114999, "easy"},       {"beginner", 115000, "normal"},  {"impossible", 0, "impossible"},
      {"master", 140000, "impossible"},   {"nonsense", 50000, "easy"},     {"", 0, "beginner"},
  };
  // The distance bounds are inclusive: from a beginner start, 49999 is still beginner, 50000 is
  // easy and 115000 is normal. A higher start climbs from its own tier, so master reaches
  // impossible at 140000. Unknown and empty ids are treated as beginner.
  for (const Row& r : rows) EXPECT_EQ(Policy::content_tier_for(r.start, r.distance), r.tier) << r.start << " " << r.distance;
}

TEST(EncounterPolicy, TierGatesAndCaps) {
  EXPECT_TRUE(Policy::pattern_allowed_for_tier("Split Path", "easy"));
  EXPECT_FALSE(Policy::pattern_allowed_for_tier("Tactical Split", "easy"));
  EXPECT_FALSE(Policy::pattern_allowed_for_tier("Burden Bait", "expert"));
  EXPECT_TRUE(Policy::pattern_allowed_for_tier("Burden Bait", "master"));
  // The two kinds of unknown input differ. An unknown pattern is refused even at the top tier,
  // while an unknown tier is read as beginner, where Recovery Lane is allowed.
  EXPECT_FALSE(Policy::pattern_allowed_for_tier("No Such Pattern", "impossible"));
  EXPECT_TRUE(Policy::pattern_allowed_for_tier("Recovery Lane", "unknown tier"));
  EXPECT_FALSE(Policy::hostile_role_allowed(HostileRole::diagonal_mover, "normal"));
  EXPECT_TRUE(Policy::hostile_role_allowed(HostileRole::diagonal_mover, "hard"));
  EXPECT_FALSE(Policy::hostile_role_allowed(HostileRole::optional_burden, "expert"));
  // The none role is not a hostile that can be placed, so even the highest tier refuses it.
  EXPECT_FALSE(Policy::hostile_role_allowed(HostileRole::none, "impossible"));
  EXPECT_EQ(Policy::max_moving_hazards("normal"), 1);
  EXPECT_EQ(Policy::max_moving_hazards("hard"), 2);
  EXPECT_FALSE(Policy::rotor_followup_allowed("master"));
  EXPECT_TRUE(Policy::rotor_followup_allowed("impossible"));
  EXPECT_EQ(Policy::normalize_tier("Hard"), "beginner") << "ids are lower case";
  // The same limit of 5 decides the rows on consecutive non-recovery patterns in the candidate
  // table.
  EXPECT_EQ(Policy::maximum_non_recovery("hard"), 5);
  EXPECT_DOUBLE_EQ(Policy::minimum_anchor_interval("beginner"), 1.15);
  EXPECT_DOUBLE_EQ(Policy::certification_budgets("impossible").telegraph_seconds, 0.7);
}

TEST(EncounterPolicy, BossWaveTypesByRank) {
  EXPECT_EQ(Policy::boss_wave_types("beginner"), (std::vector<int>{0}));
  EXPECT_EQ(Policy::boss_wave_types("normal"), (std::vector<int>{0, 1}));
  // Type 3 arrives before type 2: expert has 0, 1 and 3, and 2 joins at impossible. The list stays
  // in ascending order, so 2 is inserted in the middle and not appended.
  EXPECT_EQ(Policy::boss_wave_types("expert"), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(Policy::boss_wave_types("impossible"), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Policy::boss_wave_types("?"), (std::vector<int>{0}));
}

TEST(EncounterPolicy, CatalogueAndSafeFallback) {
  ASSERT_EQ(Policy::pattern_names().size(), 20u);
  EXPECT_EQ(Policy::pattern_names().front(), "Safe Shard Line");
  EXPECT_EQ(Policy::pattern_names().back(), "Lock-on Sweeper");
  EXPECT_EQ(Policy::pattern_names_with_evidence().size(), 20u);
  // Each catalogue name must survive the trip to an id and back. The ASSERT stops the test before
  // an empty optional could be dereferenced on the following line.
  for (std::string_view name : Policy::pattern_names()) {
    const std::optional<PatternId> id = Policy::pattern_from_name(name);
    ASSERT_TRUE(id) << name;
    EXPECT_EQ(Policy::pattern_name(*id), name);
  }
  // Matching is case sensitive, as it is for tier ids.
  EXPECT_FALSE(Policy::pattern_from_name("safe shard line"));
  EXPECT_EQ(Policy::safe_fallback(), PatternId::recovery_lane);
  // A context in which recovery is owed and the non-recovery run is far over any limit. The
  // fallback must still pass the filter here, so that a planner can use it when other patterns are
  // refused.
  PlannerContext hostile;
  hostile.recovery_required = true;
  hostile.consecutive_non_recovery = 99;
  EXPECT_EQ(Policy::safe_fallback(hostile), PatternId::recovery_lane);
  EXPECT_TRUE(Policy::candidate_allowed(Policy::safe_fallback(hostile), hostile));
}

// One base context and a change per row; the pattern and the answer.
TEST(EncounterPolicy, CandidateFilterTable) {
  // Builds a fresh context for each row, so a change made in one cannot leak into another. The
  // base lets spike_gate through, as the "plain" row shows, which ties a refusal in the other
  // spike_gate rows to the field they change.
  const auto ctx = [](auto change) {
    PlannerContext c;
    c.stage = 3;
    c.distance = 6000;
    c.tier = "hard";
    // Kept apart from tier because it sets the limit on consecutive non-recovery patterns, while
    // tier gates the content. With tier hard, a count of 3 is refused under a beginner recovery
    // tier, but 4 passes under hard. When the field is reset, tier supplies the limit, and 5 is
    // refused.
    c.recovery_tier = "hard";
    // Marks the signature as already shown, which turns the preview off so that the ordinary stage
    // and distance minima apply unless a row changes this.
    c.signature_introduced = true;
    change(c);
    return c;
  };
  const auto same = [](PlannerContext&) {};
  // In the preview rows, cracked_blocker_choice at normal tier and stage 1 passes at distance 1800
  // and fails at 1799. An absent signature_introduced is not the same as false: once reset, even
  // 90000 does not open the preview.
  struct Row {
    const char* what;
    PatternId pattern;
    PlannerContext context;
    bool allowed;
  } rows[] = {
      {"plain", PatternId::spike_gate, ctx(same), true},
      {"tier gate", PatternId::dense_pressure_wave, ctx([](PlannerContext& c) { c.stage = 9; c.distance = 99999; }), false},
      {"stage minimum", PatternId::burden_bait, ctx([](PlannerContext& c) { c.tier = "master"; }), false},
      {"distance minimum", PatternId::storm_mix, ctx([](PlannerContext& c) { c.distance = 5199; }), false},
      {"signature preview lifts the minima",
       PatternId::cracked_blocker_choice,
       ctx([](PlannerContext& c) { c.tier = "normal"; c.stage = 1; c.distance = 1800; c.signature_introduced = false; }),
       true},
      {"one unit short of the preview",
       PatternId::cracked_blocker_choice,
       ctx([](PlannerContext& c) { c.tier = "normal"; c.stage = 1; c.distance = 1799; c.signature_introduced = false; }),
       false},
      {"no introduced key, no preview",
       PatternId::cracked_blocker_choice,
       ctx([](PlannerContext& c) { c.tier = "normal"; c.stage = 1; c.distance = 90000; c.signature_introduced.reset(); }),
       false},
      {"Ammo Line still needs stage 2", PatternId::ammo_line,
       ctx([](PlannerContext& c) { c.tier = "normal"; c.stage = 1; }), false},
      {"recovery bypasses the rhythm", PatternId::recovery_lane,
       ctx([](PlannerContext& c) {
         // Each of these three settings would stop an ordinary pattern: recovery owed, a run of 9
         // against a limit of 5, and a repeat of the last pattern. The recovery lane passes them
         // all.
         c.recovery_required = true;
         c.consecutive_non_recovery = 9;
         c.last_pattern = PatternId::recovery_lane;
       }),
       true},
      {"recovery owed", PatternId::spike_gate, ctx([](PlannerContext& c) { c.recovery_required = true; }), false},
      {"beginner start keeps the limit of 3", PatternId::spike_gate,
       ctx([](PlannerContext& c) { c.consecutive_non_recovery = 3; c.recovery_tier = "beginner"; }), false},
      {"hard start's limit is 5", PatternId::spike_gate,
       ctx([](PlannerContext& c) { c.consecutive_non_recovery = 4; }), true},
      {"limit falls back to the content tier", PatternId::spike_gate,
       ctx([](PlannerContext& c) { c.consecutive_non_recovery = 5; c.recovery_tier.reset(); }), false},
      {"two dynamics in a row", PatternId::moving_wall, ctx([](PlannerContext& c) { c.primary_dynamic_active = true; }),
       false},
      {"no repeat", PatternId::spike_gate, ctx([](PlannerContext& c) { c.last_pattern = PatternId::spike_gate; }), false},
      {"family twice in the last four", PatternId::hazard_passage,
       ctx([](PlannerContext& c) { c.recent_families = {"static_gate", "baseline", "static_gate", "recovery"}; }), false},
      {"older family entries do not count", PatternId::hazard_passage,
       ctx([](PlannerContext& c) {
         // Only the last four entries count, and here they are baseline, recovery, baseline,
         // recovery, so the two static_gate entries have aged out. In the row above both fall
         // within the four and block the pattern.
         c.recent_families = {"static_gate", "static_gate", "baseline", "recovery", "baseline", "recovery"};
       }),
       true},
  };
  // The row's label is printed on failure, since all rows share this one line.
  for (const Row& r : rows) EXPECT_EQ(Policy::candidate_allowed(r.pattern, r.context), r.allowed) << r.what;
}

TEST(EncounterPolicy, SignaturePreview) {
  PlannerContext c;
  c.tier = "expert";
  c.distance = 2400;
  // Must be explicitly false for a preview. With tier and distance unchanged, setting it to true
  // below is enough to withdraw the permission.
  c.signature_introduced = false;
  EXPECT_TRUE(Policy::signature_preview_allowed(PatternId::timing_rotor, c));
  EXPECT_FALSE(Policy::signature_preview_allowed(PatternId::phase_rotor, c)) << "only the tier's own signature";
  c.signature_introduced = true;
  EXPECT_FALSE(Policy::signature_preview_allowed(PatternId::timing_rotor, c));
  // The signature is looked up by tier, as a pattern or as a hostile role; a preview is granted
  // only to the pattern that belongs to the context's tier.
  EXPECT_EQ(Policy::tier_signature_pattern("beginner"), PatternId::spike_gate);
  EXPECT_EQ(Policy::tier_signature_role("impossible"), HostileRole::reactive_sweeper);
}

}  // namespace
