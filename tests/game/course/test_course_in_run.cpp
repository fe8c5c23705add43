// The run scene's side of the course: the spawner's reports reach the run,
// the pause restarts the stationary watch, the first sight of a pattern
// offers its hint, and the encounter line names the route between runs.
#include <gtest/gtest.h>

#include "game/course/procedural_spawner.h"
#include "game/course/shard.h"
#include "game/run_scene.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

using game::PatternId;
using game::ProceduralSpawner;

namespace {

// Checks how a live run scene and its course spawner affect each other. The tests write state
// straight into the scene or the spawner, then step the app or call the scene's own handlers, and
// read the result from the other side or from the HUD labels. course() borrows the spawner that
// the scene holds.
struct CourseInRun : game::testing::LiveRunTest {
  ProceduralSpawner* course() const { return scene->spawner.get(); }
};

}  // namespace

TEST_F(CourseInRun, EveryPauseRestartsTheStationaryWatchEvenWhenRefused) {
  // A non-zero value is planted before each attempt, so that reading 0 afterwards proves this
  // attempt reset the watch.
  course()->stationary_seconds = 4.0;
  scene->_toggle_pause();
  EXPECT_TRUE(scene->paused);
  EXPECT_DOUBLE_EQ(course()->stationary_seconds, 0.0);
  scene->_toggle_pause();
  course()->stationary_seconds = 4.0;
  // With an upgrade choice open the toggle leaves the run unpaused, yet the watch is still reset.
  scene->upgrade_choice_active = true;  // refused now
  scene->_toggle_pause();
  EXPECT_FALSE(scene->paused);
  EXPECT_DOUBLE_EQ(course()->stationary_seconds, 0.0);
  scene->upgrade_choice_active = false;
  course()->stationary_seconds = 4.0;
  // The run pause taken without the toggle resets the watch too; the release below balances it.
  scene->_acquire_run_pause();
  EXPECT_DOUBLE_EQ(course()->stationary_seconds, 0.0);
  scene->_release_run_pause();
}

TEST_F(CourseInRun, ThePatternsHintIsOfferedOnceAsItIsMet) {
  ASSERT_FALSE(scene->tutorial_seen_topics.contains("hazard_red"));
  course()->current_pattern = PatternId::spike_gate;
  app.step(1);
  EXPECT_FALSE(scene->tutorial_seen_topics.contains("hazard_red")) << "the run's first hint is still being read";
  // rfind with position 0 matches only at the start of the text, so a result of 0 means the label
  // begins with this hint.
  EXPECT_EQ(scene->feedback_label->text().rfind("Move To Survive: ", 0), 0u) << scene->feedback_label->text();
  // The pattern's hint waits while the line is occupied. Hiding the label frees it, and the next
  // step both shows the hint and marks its topic as seen.
  scene->feedback_label->hide();  // its time on the line is up
  app.step(1);
  EXPECT_TRUE(scene->tutorial_seen_topics.contains("hazard_red"));
  EXPECT_NE(scene->feedback_label->text().find("Red Triangles"), std::string::npos) << scene->feedback_label->text();
  course()->current_pattern = PatternId::storm_mix;  // no hint of its own
  const std::size_t seen = scene->tutorial_seen_topics.size();
  app.step(1);
  EXPECT_EQ(scene->tutorial_seen_topics.size(), seen);
}

TEST_F(CourseInRun, TheEncounterLineNamesTheRouteBetweenRuns) {
  plat::Label* line = scene->encounter_label.get();
  ASSERT_NE(line, nullptr);
  app.step(1);
  EXPECT_TRUE(line->is_visible()) << "the record status is read during play";
  EXPECT_EQ(line->text(), "BEGINNER • FIRST RECORDED RUN");
  scene->difficulty_records["beginner"].distance = 500;
  scene->distance = 600;
  // Called directly, so no simulated step comes between setting the distance and reading the text.
  // 600 against a record of 500 gives +100; equalling the record at 500 is not a new best and
  // reads 0 TO GO.
  scene->_update_encounter_hud();
  EXPECT_EQ(line->text(), "NEW BEGINNER BEST • +100");
  scene->distance = 500;
  scene->_update_encounter_hud();
  EXPECT_EQ(line->text(), "BEGINNER BEST 500 • 0 TO GO");
  // Once the run stops, the text switches to the last route even though the label is hidden.
  scene->running = false;
  scene->last_encounter_pattern = "Breather Gap";
  scene->_update_encounter_hud();
  EXPECT_FALSE(line->is_visible()) << "between runs the menu, offer, pause and results panels cover the slot";
  EXPECT_EQ(line->text(), "Route: Breather Gap");
}

TEST_F(CourseInRun, TheCoursesReportsReachTheRun) {
  const std::int64_t sparks = scene->shard_count;
  ProceduralSpawner* c = course();
  // Emitting the shard's signal by hand tests the wiring to the run's count without needing the
  // craft to touch the shard.
  c->_spawn_shard({0, 0})->shard_collected.emit();
  EXPECT_EQ(scene->shard_count, sparks + 1);
  scene->player_health = 50;
  // The spawner is told the health separately from the scene's own field, so both are set to 50
  // before the pack is spawned.
  c->set_player_health_state(50, 100);
  plat::Area2D* pack = c->_spawn_health_pack(scene->player->position());
  // The contact handler is called with the player and the pack instead of waiting for a physics
  // overlap. The check asks only that health rises, not by how much.
  c->_on_spawned_health_pack_body_entered(scene->player.get(), pack);
  EXPECT_GT(scene->player_health, 50);
}
