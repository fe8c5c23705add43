// The developer functions that reach the course: the location jump (stage,
// part, run time, distance, a fresh course) and the spawn command's
// resources, special names and patterns.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_start.h"
#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"

using game::ProceduralSpawner;
using game::RunScene;

namespace {

struct DevCourse : ::testing::Test {
  void SetUp() override {
    plat::clear_runtime_features();
    plat::set_feature(game::DEV_SANDBOX_FEATURE, true);
    scene = game::start_run_scene(app.tree());
  }
  void TearDown() override { plat::clear_runtime_features(); }
  ProceduralSpawner* course() const { return scene->spawner.get(); }
  plat::HeadlessApp app;
  RunScene* scene = nullptr;
};

}  // namespace

TEST(DevCourseRefused, WithoutTheFeatureOrWithTheSandboxOff) {
  plat::clear_runtime_features();
  plat::HeadlessApp app;
  RunScene* scene = game::start_run_scene(app.tree());
  scene->dev_sandbox_active = true;
  EXPECT_FALSE(scene->dev_set_location(3));
  EXPECT_FALSE(scene->dev_spawn("Spike Gate"));
  EXPECT_FALSE(scene->running);
}

TEST_F(DevCourse, RefusedWhileTheSandboxIsInactive) {
  scene->_dev_sandbox_toggle_active();
  ASSERT_FALSE(scene->dev_sandbox_active);
  EXPECT_FALSE(scene->dev_set_location(3));
  EXPECT_FALSE(scene->dev_spawn("full_ammo"));
  EXPECT_FALSE(scene->running);
}

TEST_F(DevCourse, LocationJumpsToTheMiddleOfThePart) {
  struct Row {
    std::int64_t stage, part;
    std::int64_t want_stage, want_part;
    double seconds;
    std::int64_t distance;
  } rows[] = {
      {7, 9, 7, 8, 180 + 7.5 * 3.75, static_cast<std::int64_t>(6 * 2600 + 7.5 * 325)},  // stage 7 has 8 parts
      {0, 1, 1, 1, 5.0, 433},
      {99, -4, 50, 1, 49 * 30 + 0.5 * 30.0 / 8, static_cast<std::int64_t>(49 * 2600 + 0.5 * 2600.0 / 8)},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(scene->dev_set_location(r.stage, r.part)) << r.stage;
    EXPECT_TRUE(scene->running);
    EXPECT_EQ(scene->current_stage, r.want_stage);
    EXPECT_EQ(scene->current_stage_part, r.want_part);
    EXPECT_DOUBLE_EQ(scene->run_elapsed_seconds, r.seconds) << r.stage;
    EXPECT_EQ(scene->distance, r.distance) << r.stage;
    EXPECT_FLOAT_EQ(scene->player->position().x, 120.0f + static_cast<float>(r.distance));
    EXPECT_EQ(scene->dev_sandbox_status, "Jumped S" + std::to_string(r.want_stage) + " P" + std::to_string(r.want_part));
    ProceduralSpawner* c = course();
    EXPECT_EQ(c->current_stage, r.want_stage);
    EXPECT_EQ(c->spawn_index, 0) << "a fresh course";
    EXPECT_DOUBLE_EQ(c->next_spawn_x, scene->player->position().x + c->spawn_ahead);
    EXPECT_EQ(c->current_run_seed, scene->current_run_seed + 303);
  }
  // The next steps lay the jumped stage's course on its own lanes.
  app.step(2);
  EXPECT_GT(course()->spawn_index, 0);
  EXPECT_EQ(course()->lanes.size(), 5u);
}

TEST_F(DevCourse, ALocationJumpEndsABossStageWithoutCountingIt) {
  ASSERT_TRUE(scene->dev_spawn("Boss"));
  app.step(200);
  ASSERT_TRUE(scene->boss_stage_panel->is_visible());
  ASSERT_TRUE(scene->dev_set_location(3));
  EXPECT_FALSE(scene->boss_stage_active);
  EXPECT_FALSE(scene->boss_stage_panel->is_visible());
  EXPECT_EQ(scene->run_boss_escapes + scene->run_boss_wins, 0);
  app.step();
  for (const char* group : {"boss_stage_entity", "boss_stage_weak_point", "boss_stage_hazard"})
    EXPECT_TRUE(scene->tree()->group_members(group).empty()) << group;
}

TEST_F(DevCourse, SpawnResourcesSpecialNamesAndPatterns) {
  scene->start_run();
  scene->current_ammo = 0;
  EXPECT_TRUE(scene->dev_spawn("  FULL_AMMO "));
  EXPECT_EQ(scene->current_ammo, scene->max_ammo);
  scene->player_health = 40;
  EXPECT_TRUE(scene->dev_spawn("full_health"));
  EXPECT_EQ(scene->player_health, 100);
  EXPECT_EQ(course()->player_health_current, 100);

  // A pattern, laid 900 ahead of the craft.
  const std::size_t before = course()->child_count();
  ASSERT_TRUE(scene->dev_spawn("Spike Gate"));
  EXPECT_EQ(scene->last_encounter_pattern, "Spike Gate");
  EXPECT_EQ(scene->dev_sandbox_status, "Spawned Spike Gate");
  ASSERT_GT(course()->child_count(), before);
  const auto* first = dynamic_cast<const plat::Node2D*>(course()->child(before));
  EXPECT_NEAR(first->position().x, scene->player->position().x + 900.0f, 30.0f);
  // Case matters for names: "boss" is no special name and no pattern.
  EXPECT_FALSE(scene->dev_spawn("boss"));
  // A pattern the content tier does not admit, or a name outside the twenty.
  EXPECT_FALSE(scene->dev_spawn("Timing Rotor"));
  EXPECT_FALSE(scene->dev_spawn("Nothing At All"));
  // "Boss" starts a boss stage at once, and again over a running one.
  EXPECT_TRUE(scene->dev_spawn("Boss"));
  EXPECT_EQ(scene->dev_sandbox_status, "Boss spawned");
  EXPECT_TRUE(scene->boss_stage_active);
  EXPECT_EQ(scene->run_boss_attempts, 1);
  const plat::Node* first_body = scene->boss_node.get();
  EXPECT_TRUE(scene->dev_spawn("Boss"));
  EXPECT_EQ(scene->run_boss_attempts, 2);
  EXPECT_TRUE(first_body->is_queued_for_deletion());
  EXPECT_NE(scene->boss_node.get(), first_body);
}

TEST_F(DevCourse, SpawnStartsARunWhenNoneIsLive) {
  ASSERT_FALSE(scene->running);
  EXPECT_TRUE(scene->dev_spawn("Recovery Lane"));
  EXPECT_TRUE(scene->running);
}

// The sandbox may start a run on any tier for the session; outside a
// developer build the tiers stay as the mastery record has them.
TEST(DevTierUnlock, OpensEveryStartingTierOnlyInADeveloperBuild) {
  for (const bool developer : {false, true}) {
    plat::clear_runtime_features();
    if (developer) plat::set_feature(game::DEV_SANDBOX_FEATURE, true);
    plat::HeadlessApp app;
    RunScene* scene = game::start_run_scene(app.tree());
    scene->_dev_sandbox_unlock_tiers();
    scene->_on_difficulty_tier_selected(6);
    scene->start_run();
    EXPECT_EQ(scene->active_difficulty_tier_id, developer ? "impossible" : "beginner") << developer;
    EXPECT_EQ(scene->tier_mastery.legacy_rank, developer ? 6 : 0) << developer;
    plat::clear_runtime_features();
  }
}
