// The build profile the run hands the course generator: where each value
// comes from, its fallbacks without a craft, the scene's hazard as a route
// obstacle, the build pressure factor, and the profile's JSON form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_start.h"
#include "game/course/build_profile.h"
#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "platform/physics.h"
#include "tests/game/scene_test.h"

using game::BuildProfile;
using game::HazardEnvelope;
using game::RunScene;
using game::UpgradeId;

namespace {

// Checks the build profile from three sides: what a live run sends to its spawner, what a scene
// without a tree falls back to, and what the JSON form spells. The live tests write the scene's
// fields directly, then either step the app, after which the spawner holds the new profile, or
// call _build_profile() and read the result without a step. sent() returns a reference into the
// spawner, so a later step changes what it shows. hazard_shape() gives null once the hazard has no
// such collision shape, so it is called only while the shape is there.
struct Profile : game::testing::LiveRunTest {
  const BuildProfile& sent() const {
    return scene->spawner.get()->build_profile;
  }
  plat::CollisionShape2D* hazard_shape() const {
    return dynamic_cast<plat::CollisionShape2D*>(scene->hazard->find_child("Shape"));
  }
};

}  // namespace

TEST_F(Profile, TheSpawnerHoldsTheRunsProfileAfterEveryStep) {
  scene->current_ammo = 2;
  scene->max_ammo = 5;
  scene->active_starter_kit_id = "gunner";
  scene->active_encounter_tier_id = "easy";
  scene->current_run_modifier_id = "";
  scene->difficulty_density_multiplier = 1.25;
  scene->difficulty_safe_gap_multiplier = 0.9;
  scene->difficulty_negative_artifact_multiplier = 1.5;
  app.step(1);
  // Comparing with a freshly built profile covers the whole struct at once; the checks below tie
  // single fields to their sources. It holds because nothing changes the scene between the step
  // and this call.
  EXPECT_EQ(sent(), scene->_build_profile());
  const BuildProfile& p = sent();
  // Only the content tier was changed above, so the starting tier must still read "beginner". A
  // profile that filled both ids from one field would fail here or on the next line.
  EXPECT_EQ(p.difficulty_tier_id, "beginner");
  EXPECT_EQ(p.encounter_tier_id, "easy");
  EXPECT_EQ(p.starter_kit_id, "gunner");
  EXPECT_EQ(p.run_modifier_id, "");
  EXPECT_EQ(p.current_ammo, 2);
  EXPECT_EQ(p.max_ammo, 5);
  EXPECT_EQ(p.difficulty_density_multiplier, 1.25);
  EXPECT_EQ(p.difficulty_safe_gap_multiplier, 0.9);
  EXPECT_EQ(p.difficulty_negative_artifact_multiplier, 1.5);
  EXPECT_EQ(p.difficulty_arena_min_y, scene->current_arena_min_y);
  EXPECT_EQ(p.difficulty_arena_max_y, scene->current_arena_max_y);
  EXPECT_LT(p.difficulty_arena_min_y, p.difficulty_arena_max_y);
  EXPECT_EQ(p.difficulty_speed_cap_distance, 180000.0);
  EXPECT_EQ(p.difficulty_speed_multiplier, scene->_current_distance_speed_scale());
  // The names cross over: the profile's "effective" vertical speed is the scene's certified one,
  // and its "actual" speed is the scene's effective one. Matching them by name would swap the two.
  EXPECT_EQ(p.difficulty_effective_vertical_speed, scene->_current_certified_vertical_speed());
  EXPECT_EQ(p.difficulty_actual_vertical_speed, scene->_current_effective_vertical_speed());
  // The starting hazard: its 44 x 44 rectangle where the scene placed it.
  ASSERT_EQ(p.difficulty_external_hazard_envelopes.size(), 1u);
  const HazardEnvelope& e = p.difficulty_external_hazard_envelopes[0];
  EXPECT_EQ(e.kind, game::HazardShape::rect);
  EXPECT_EQ(e.motion_mode, game::HazardMotion::still);
  EXPECT_EQ(e.origin, plat::Vec2(1260.0f, 450.0f));
  // Half extents are measured from the centre, so the 44 wide square gives 44 / 2 = 22 each way.
  EXPECT_EQ(e.half_extents, plat::Vec2(22.0f, 22.0f));
}

TEST_F(Profile, StagePressureProgressIsStagesPlusTheBandsShare) {
  struct Row {
    std::int64_t stage;
    double seconds, progress;
  };
  // Progress is the finished stages plus a share of the current one. Stage 3 starts from 2: at 50
  // s the share is 0, giving 2.0, and at 75 s it is a half, giving 2.5. The pairs are written
  // straight into the scene with no step between, so the clock cannot move the stage on.
  const Row rows[] = {{1, 100.0, 1.0}, {3, 75.0, 2.5}, {3, 50.0, 2.0}, {1, 0.0, 0.0}, {2, 45.0, 1.5}};
  for (const Row& r : rows) {
    scene->current_stage = r.stage;
    scene->run_elapsed_seconds = r.seconds;
    EXPECT_DOUBLE_EQ(scene->_build_profile().stage_pressure_progress, r.progress) << r.stage << " " << r.seconds;
  }
}

TEST_F(Profile, CategoryLevelsAndThePressureFactorFollowTheBuild) {
  struct Level {
    UpgradeId id;
    std::int64_t level;
  };
  struct Row {
    std::vector<Level> build;
    double factor;
  };
  const Row rows[] = {
      {{}, 1.0},
      // Control 6.
      {{{UpgradeId::swift_step, 3}, {UpgradeId::steady_step, 2}, {UpgradeId::focus_drift, 1}}, 0.86},
      // Control 6 and Defense 5: 0.81, clamped.
      {{{UpgradeId::swift_step, 3}, {UpgradeId::steady_step, 2}, {UpgradeId::focus_drift, 1},
        {UpgradeId::stone_skin, 3}, {UpgradeId::guarded_core, 2}},
       0.82},
      // Mobility / Burst 5 and Risk / Reward 4: 1.20, clamped.
      {{{UpgradeId::burst_capacitor, 3}, {UpgradeId::deep_pockets, 2}, {UpgradeId::gate_runner, 3},
        {UpgradeId::relic_hunger, 1}},
       1.16},
      // Collection and Legendary levels do not press.
      {{{UpgradeId::magnet_shard, 3}, {UpgradeId::overclock_magnet, 9}, {UpgradeId::holvar_blessing, 1}}, 1.0},
  };
  for (const Row& r : rows) {
    // Each row needs levels that start from nothing, because the totals counted below include just
    // that row's upgrades. Without the restart, the six Control levels of the second row would
    // still press in the later ones.
    scene->start_run();
    std::int64_t control = 0, defense = 0, mobility = 0, risk = 0, collection = 0;
    for (const Level& l : r.build) {
      scene->_set_upgrade_level(l.id, l.level);
      // The expected totals are summed through the same category lookup the game offers, so moving
      // an upgrade to another category shifts them too. The factors in the table are fixed numbers
      // and would then show the change. Legendary levels have no total in the profile to compare
      // with.
      switch (game::upgrade_category(l.id)) {
        case game::UpgradeCategory::control: control += l.level; break;
        case game::UpgradeCategory::defense: defense += l.level; break;
        case game::UpgradeCategory::mobility_burst: mobility += l.level; break;
        case game::UpgradeCategory::risk_reward: risk += l.level; break;
        case game::UpgradeCategory::collection: collection += l.level; break;
        case game::UpgradeCategory::legendary: break;
      }
    }
    SCOPED_TRACE(r.factor);
    // The tolerance is for rounding only: decimal factors such as 0.86 have no exact binary form,
    // so a computed factor can differ in its last bits.
    EXPECT_NEAR(scene->_build_pressure_modifier(), r.factor, 1e-12);
    const BuildProfile p = scene->_build_profile();
    EXPECT_EQ(p.control, control);
    EXPECT_EQ(p.collection, collection);
    EXPECT_EQ(p.defense, defense);
    EXPECT_EQ(p.mobility_burst, mobility);
    EXPECT_EQ(p.risk_reward, risk);
  }
}

// A plain TEST with a bare RunScene, since the live fixture would build the tree and with it a
// craft and a hazard.
TEST(ProfileWithoutACraft, SpeedsFallBackToTheDefaultCraft) {
  RunScene scene;  // no tree built: no craft, no hazard
  scene.active_difficulty_tier_id = "hard";
  const BuildProfile p = scene._build_profile();
  const double scale = scene._current_distance_speed_scale();
  EXPECT_EQ(p.difficulty_effective_run_speed, 220.0 * scale);
  // The certification speed takes the tier's speed cap, not the scale at the present distance used
  // for the run speed above. The route is thus judged at the tier's top speed, however early in
  // the run the profile is built.
  EXPECT_EQ(p.difficulty_certification_forward_speed, 220.0 * RunScene::_difficulty_speed_cap("hard"));
  EXPECT_EQ(p.difficulty_effective_vertical_acceleration, 2400.0);
  EXPECT_EQ(p.difficulty_effective_vertical_deceleration, 5200.0);
  EXPECT_TRUE(p.difficulty_external_hazard_envelopes.empty());
}

TEST_F(Profile, TheScenesHazardLeavesTheListWhenItCannotBeHit) {
  struct Row {
    const char* what;
    void (*apply)(plat::Area2D& hazard, plat::CollisionShape2D& shape);
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in Row.
  // Each one spoils a single condition, so a row that fails names the condition that was missed.
  const Row rows[] = {
      {"hidden", [](plat::Area2D& h, plat::CollisionShape2D&) { h.hide(); }},
      {"not watching", [](plat::Area2D& h, plat::CollisionShape2D&) { h.set_monitoring(false); }},
      {"shape disabled", [](plat::Area2D&, plat::CollisionShape2D& s) { s.set_disabled(true); }},
      {"not a rectangle", [](plat::Area2D&, plat::CollisionShape2D& s) { s.set_circle_radius(20.0f); }},
  };
  for (const Row& r : rows) {
    // Everything a row may have spoiled is restored first, and the assertion that one hazard is
    // listed proves it. Otherwise an empty list could be left over from the row before.
    scene->hazard->show();
    scene->hazard->set_monitoring(true);
    hazard_shape()->set_disabled(false);
    hazard_shape()->set_rect_size({44.0f, 44.0f});
    ASSERT_EQ(scene->_external_certification_hazards().size(), 1u);
    r.apply(*scene->hazard.get(), *hazard_shape());
    EXPECT_TRUE(scene->_external_certification_hazards().empty()) << r.what;
    EXPECT_TRUE(scene->_build_profile().difficulty_external_hazard_envelopes.empty()) << r.what;
  }
  // Without its shape child at all.
  hazard_shape()->queue_free();
  app.step(1);
  EXPECT_TRUE(scene->_external_certification_hazards().empty());
}

TEST(BuildProfileJson, TwentySixKeysSpelledExactly) {
  BuildProfile p;
  p.mobility_burst = 3;
  p.difficulty_external_hazard_envelopes.push_back({game::HazardShape::rect, game::HazardMotion::still, {1260.0f, 450.0f}, {22.0f, 22.0f}});
  const plat::Json j = p.to_json();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // The vectors are compared element by element in iteration order, so a key that is renamed,
  // added, dropped or moved in to_json() fails the test.
  const std::vector<std::string> expected = {"Control",
                                             "Collection",
                                             "Defense",
                                             "Mobility / Burst",
                                             "Risk / Reward",
                                             "starter_kit_id",
                                             "difficulty_tier_id",
                                             "encounter_tier_id",
                                             "current_ammo",
                                             "max_ammo",
                                             "run_modifier_id",
                                             "difficulty_density_multiplier",
                                             "stage_pressure_progress",
                                             "difficulty_speed_multiplier",
                                             "difficulty_effective_run_speed",
                                             "difficulty_effective_vertical_speed",
                                             "difficulty_actual_vertical_speed",
                                             "difficulty_effective_vertical_acceleration",
                                             "difficulty_effective_vertical_deceleration",
                                             "difficulty_certification_forward_speed",
                                             "difficulty_external_hazard_envelopes",
                                             "difficulty_arena_min_y",
                                             "difficulty_arena_max_y",
                                             "difficulty_speed_cap_distance",
                                             "difficulty_safe_gap_multiplier",
                                             "difficulty_negative_artifact_multiplier"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(j["Mobility / Burst"], 3);
  // The number kind matters as well as the value: levels are written as integers and progress as a
  // floating-point number, even when it happens to be whole.
  EXPECT_TRUE(j["Control"].is_number_integer());
  EXPECT_TRUE(j["stage_pressure_progress"].is_number_float());
  // HazardMotion::still is spelled "static" in JSON, and both vectors become two-element arrays.
  // The whole object is compared, so a still hazard may not carry further keys such as a speed or
  // an amplitude.
  EXPECT_EQ(j["difficulty_external_hazard_envelopes"],
            plat::parse_json(R"([{"kind": "rect", "motion_mode": "static", "origin": [1260.0, 450.0],
                                   "half_extents": [22.0, 22.0]}])")
                .value);
}
