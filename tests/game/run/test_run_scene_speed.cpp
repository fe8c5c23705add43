// World speed reaches every member of "world_speed_scaled", including those
// that join while the multiplier holds still.
#include <gtest/gtest.h>

#include "app/game_start.h"
#include "game/course/course_entities.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"

using namespace plat;

TEST(WorldSpeed, MembersGetTheMultiplierWhenItChangesAndWhenTheyJoin) {
  clear_runtime_features();
  HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  auto* early = scene->make_child<game::MovingHazard>("Early");
  scene->slow_pulse_timer = 10.0;
  app.step();
  EXPECT_DOUBLE_EQ(early->world_speed_multiplier, 0.52);

  auto* late = scene->make_child<game::MovingHazard>("Late");  // joins while the multiplier holds
  EXPECT_DOUBLE_EQ(late->world_speed_multiplier, 1.0);
  app.step();
  EXPECT_DOUBLE_EQ(late->world_speed_multiplier, 0.52) << "a new member gets the current value";

  auto moved = scene->remove_child(late);
  early->add_child(std::move(moved));  // leaves and enters again
  scene->slow_pulse_timer = 0.0;
  app.step();
  EXPECT_DOUBLE_EQ(early->world_speed_multiplier, 1.0);
  EXPECT_DOUBLE_EQ(static_cast<game::MovingHazard*>(early->find_child("Late"))->world_speed_multiplier, 1.0);
}
