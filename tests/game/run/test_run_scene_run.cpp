// The run's life: seeds, the fixed-rate step's clocks, pause and focus loss,
// and the keyboard that drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "app/game_start.h"
#include "game/craft/player_controller.h"
#include "game/craft/projectile.h"
#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "tests/game/scene_test.h"

using namespace plat;
using game::RunScene;

namespace {

// Both the app and the started scene come from SceneTest. Keys go in through the tree's input
// dispatch, so these tests cover the routing from key to handler and not just the handler.
struct Run : game::testing::SceneTest {
  // Sends the key down and then up, so no key is left held for the next press. The repeat flag
  // goes on the down event alone.
  void press(Key k, bool repeat = false) {
    app.tree().dispatch_input(InputEvent::key_event(k, true, repeat));
    app.tree().dispatch_input(InputEvent::key_event(k, false));
  }
};

}  // namespace

TEST(RunSeed, ModuloWithTheFallbackWhenNotAboveZero) {
  // One call of next_run_seed and its result. The sum is clock + runs * 7919 + draw, modulo
  // 2147483647; the second row gives 1000 + 15838 + 5 = 16843. The fourth row's sum is exactly the
  // modulus, so the remainder is 0 and the result is 1337 + 1 = 1338.
  struct Row {
    std::int64_t clock, runs;
    std::uint32_t draw;
    std::int64_t seed;
  };
  const Row rows[] = {
      {1000, 0, 5, 1005},
      {1000, 2, 5, 1000 + 2 * 7919 + 5},
      {2147483647, 0, 0, 1337},                              // an exact multiple falls back
      {2147483647 - 7919, 1, 0, 1337 + 1},                   // the fallback adds the run count
      {0, 0, 4294967295u, 4294967295LL % 2147483647},        // the draw is taken modulo first
      {2147483646, 0, 2147483646u, (2147483646LL * 2) % 2147483647},  // 64-bit sums do not wrap
  };
  for (const Row& r : rows) EXPECT_EQ(game::next_run_seed(r.clock, r.runs, r.draw), r.seed) << r.clock;
}

TEST_F(Run, ResetSeedsTheStreamsFromTheRunSeed) {
  scene->_reset_world();
  const std::int64_t seed = scene->current_run_seed;
  // Both bounds follow from the modulo and its fallback: a remainder lies below 2147483647, and a
  // zero is replaced. They are asserted first because the stream seeds below are offsets from this
  // value.
  ASSERT_GT(seed, 0);
  ASSERT_LT(seed, 2147483647);
  // The upgrade stream starts at seed + 101; the modifier stream was seeded
  // with seed + 202 and then drew once for the modifier.
  Rng upgrades;
  // A reference generator with the same seed must give the same next number. This also shows that
  // the reset took nothing from the upgrade stream. Each randi() moves its stream on, so one
  // comparison per stream is all this setup allows.
  upgrades.seed(static_cast<std::uint64_t>(seed + 101));
  EXPECT_EQ(scene->upgrade_rng.randi(), upgrades.randi());
  Rng modifiers;
  modifiers.seed(static_cast<std::uint64_t>(seed + 202));
  // Repeats the draw the reset made for the modifier. Without it the reference would stand one
  // draw behind the scene's stream and the next numbers would differ.
  modifiers.randf_range(0.0, 10.5);
  EXPECT_EQ(scene->run_modifier_rng.randi(), modifiers.randi());
  auto* course = scene->spawner.get();
  Rng encounters;
  // The encounter stream belongs to the spawner and has its own offset, 303. No draw is repeated
  // here, so the reset must leave this stream at its start.
  encounters.seed(static_cast<std::uint64_t>(seed + 303));
  EXPECT_EQ(course->encounter_rng.randi(), encounters.randi());
}

TEST_F(Run, SameClockAndCountersGiveTheSameSeed) {
  // Two scenes whose modifier streams stand in the same state, reset at the
  // same clock reading, draw the same seed.
  scene->run_modifier_rng.seed(77);
  // Read before the first reset and handed to the second app as its starting clock, so that the
  // clock part of both seeds is equal.
  const std::int64_t now = ticks_usec();
  scene->_reset_world();
  const std::int64_t first = scene->current_run_seed;
  HeadlessApp other_app(now);
  RunScene* other = game::start_run_scene(other_app.tree());
  // Set after the second scene has started and before its reset, because starting a scene can move
  // both the stream and the counters. With clock, count and draw equal, the seeds have nothing
  // left to differ in.
  other->run_modifier_rng.seed(77);
  other->session_run_number = scene->session_run_number;
  other->_reset_world();
  EXPECT_EQ(other->current_run_seed, first);
}

TEST_F(Run, EveryResetUsesOneMasterySerial) {
  // Start-up has already used a serial, so the count is taken relative to this reading. start_run
  // and restart_run must then use one each, and the run in progress holds the last one handed out.
  const std::int64_t after_start_up = scene->tier_mastery.next_run;
  scene->start_run();
  scene->restart_run();
  EXPECT_EQ(scene->tier_mastery.next_run, after_start_up + 2);
  EXPECT_EQ(scene->mastery_run_serial, after_start_up + 2);
}

TEST_F(Run, CountdownsEndAfterTheStepsDoubleArithmeticGives) {
  scene->start_run();
  scene->dash_cooldown_timer = 0.85;
  // On paper 0.85 s at 60 steps a second is 51 steps, but repeated subtraction of 1.0 / 60.0 can
  // leave a tiny remainder that costs one more. The expected count therefore comes from the same
  // arithmetic instead of a written number.
  int expected = 0;
  for (double t = 0.85; t > 0.0; t = std::max(0.0, t - 1.0 / 60.0)) ++expected;
  int steps = 0;
  // The limit of 1000 turns a timer that does not run down into a failed count instead of an
  // endless loop.
  while (scene->dash_cooldown_timer > 0.0 && steps < 1000) {
    app.step();
    ++steps;
  }
  EXPECT_EQ(steps, expected);
  // An exact comparison works because the countdown is clamped with max(0.0, ...), so the last
  // step lands on zero and not slightly below it.
  EXPECT_EQ(scene->dash_cooldown_timer, 0.0);
}

TEST_F(Run, NothingAgesOnTheMenu) {
  scene->dash_cooldown_timer = 1.0;
  // Thirty steps are half a second; a dash timer that ran on the menu would read about 0.5 here.
  app.step(30);
  EXPECT_EQ(scene->dash_cooldown_timer, 1.0);
  EXPECT_EQ(scene->run_elapsed_seconds, 0.0);
  EXPECT_EQ(scene->distance, 0);
}

TEST_F(Run, FocusLossPausesALiveRunOnly) {
  app.tree().notify(Notification::FocusLost);
  EXPECT_FALSE(scene->paused) << "nothing happens on the menu";
  scene->start_run();
  app.step(5);
  app.tree().notify(Notification::FocusLost);
  // The scene's own flag and the tree's pause state must change together. The later notifications
  // check that losing focus sets the pause and does not toggle it.
  EXPECT_TRUE(scene->paused);
  EXPECT_TRUE(app.tree().is_paused());
  app.tree().notify(Notification::FocusLost);
  EXPECT_TRUE(scene->paused) << "an already paused run stays paused";
  app.tree().notify(Notification::AppPaused);
  EXPECT_TRUE(scene->paused);
}

TEST_F(Run, HiddenPagePausesOnTheWeb) {
  HeadlessApp web_app;
  // The feature is set before the scene starts, so start-up already sees a web build. Features are
  // not tied to one app, which is why the test clears them at the end for the tests that follow.
  set_feature("web", true);
  RunScene* web = game::start_run_scene(web_app.tree());
  web->start_run();
  web_app.tree().notify(Notification::PageHidden);
  EXPECT_TRUE(web->paused);
  clear_runtime_features();
}

TEST_F(Run, SpaceStartsFromTheMenuAndAutoRepeatsNever) {
  // The refused keys come first: once Space has started the run, the running flag could no longer
  // show that they were ignored.
  press(Key::Space, /*repeat=*/true);
  EXPECT_FALSE(scene->running);
  press(Key::KpEnter);
  EXPECT_FALSE(scene->running) << "keypad Enter is not in the key table";
  press(Key::Space);
  EXPECT_TRUE(scene->running);
}

// The main menu's Start button and Space follow one rule: any blocking surface
// over the menu stops both. The button used to look at only five of them.
TEST_F(Run, StartButtonAndSpaceAgreeOnEveryBlockingSurface) {
  // One surface that can lie over the main menu. The backdrop stays null for a surface that has
  // none, and the loop then skips it.
  struct Row {
    const char* surface;
    Control* panel;
    Control* backdrop = nullptr;  // shown with the panel
  };
  const Row rows[] = {
      {"score rename", scene->arcade_name_panel.get()},
      {"reset confirmation", scene->reset_confirmation_panel.get(), scene->reset_confirmation_backdrop.get()},
      {"controls panel", scene->controls_panel.get()},
      {"Holvar Board", scene->holvar_board_panel.get()},
      {"style index", scene->style_index_panel.get()},
      {"local stats", scene->local_stats_panel.get()},
      {"leaderboard", scene->main_menu_leaderboard_panel.get()},
      {"tutorial hint", scene->tutorial_panel.get()},
      {"upgrade offer", scene->upgrade_panel.get()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.surface);
    ASSERT_NE(row.panel, nullptr);
    // Checked for every row, because a hidden menu could refuse both inputs for a reason that has
    // nothing to do with the surface under test.
    ASSERT_TRUE(scene->main_menu_panel->is_visible());
    row.panel->show();
    if (row.backdrop) row.backdrop->show();
    // Emitting the signal skips the pointer, so the refusal must come from the handler's own rule
    // and not from the panel covering the button.
    scene->menu_start_button->pressed.emit();
    EXPECT_FALSE(scene->running) << "the Start button starts nothing";
    press(Key::Space);
    EXPECT_FALSE(scene->running) << "Space starts nothing";
    // Closed again before the next row, so each row tests one surface alone.
    row.panel->hide();
    if (row.backdrop) row.backdrop->hide();
  }
  // The counterpart of the refusals: the same button works once nothing is open, so the surfaces
  // were what stopped it.
  scene->menu_start_button->pressed.emit();
  EXPECT_TRUE(scene->running) << "with every surface closed the button starts the run";
}

TEST_F(Run, EDuringARunWithoutAGateGivesTheHint) {
  press(Key::Space);
  press(Key::E);
  EXPECT_EQ(scene->status_label->text(),
            "Extraction happens at Holvar Gates between stages. Keep moving to reach one.");
}

TEST_F(Run, WorldSpeedAndSteeringFactors) {
  scene->start_run();
  EXPECT_DOUBLE_EQ(scene->_current_world_speed_multiplier(), 1.0);
  // Three slowing effects at once, enough to push the combined multiplier down to its lower limit
  // of 0.12.
  scene->slow_pulse_timer = 1.0;
  scene->post_upgrade_ramp_timer = 3.0;
  scene->boss_exit_recovery_timer = 1.0;
  EXPECT_DOUBLE_EQ(scene->_current_world_speed_multiplier(), 0.12) << "held at the floor";
  scene->slow_pulse_timer = scene->boss_exit_recovery_timer = 0.0;
  // With the other two timers at zero, just the ramp is left. A timer at 2.25 means 0.75 s, a
  // quarter of its 3 s, has passed.
  scene->post_upgrade_ramp_timer = 3.0 - 0.75;
  EXPECT_NEAR(scene->_current_world_speed_multiplier(), 0.308125, 1e-6);

  // The unslowed speed is the yardstick for the checks below. Heavy Core and Slow Step are then
  // active together, yet the result is exactly 0.58 of it, so the two factors are not multiplied.
  const double responsive = scene->_current_effective_vertical_speed();
  scene->heavy_core_timer = 1.0;
  scene->slow_step_timer = 1.0;
  EXPECT_DOUBLE_EQ(scene->_current_effective_vertical_speed(), responsive * 0.58) << "Slow Step wins, no product";
  // Both slowing timers are still running here; hit recovery overrides them and gives back full
  // steering.
  scene->hit_recovery_timer = 0.5;
  EXPECT_DOUBLE_EQ(scene->_current_effective_vertical_speed(), responsive);
}

TEST_F(Run, DistanceSpeedScaleByTier) {
  struct Row {
    const char* tier;
    double start;
    std::int64_t distance;
    double scale;
  };
  // At distance 0 the scale is the tier's own start value, and it grows with distance from there.
  // The tolerance of 5e-5 fits the four decimals written in the table.
  const Row rows[] = {{"normal", 0.98, 0, 0.98},        {"normal", 0.98, 45000, 1.1493},
                      {"normal", 0.98, 180000, 1.55},   {"impossible", 1.28, 90000, 1.8304},
                      {"beginner", 0.78, 90000, 0.9826}, {"beginner", 0.78, 400000, 1.15}};
  for (const Row& r : rows) {
    scene->active_difficulty_tier_id = r.tier;
    scene->difficulty_base_speed_scale = r.start;
    scene->distance = r.distance;
    EXPECT_NEAR(scene->_current_distance_speed_scale(), r.scale, 5e-5) << r.tier << " " << r.distance;
  }
}

TEST(StageClock, NamesBandsAndBoundaries) {
  // A boundary belongs to the later stage: 29.99 is still stage 1 and 30.0 is stage 2. A negative
  // time counts as stage 1.
  EXPECT_EQ(RunScene::_stage_for_run_time(29.99), 1);
  EXPECT_EQ(RunScene::_stage_for_run_time(30.0), 2);
  EXPECT_EQ(RunScene::_stage_for_run_time(-5.0), 1);
  EXPECT_EQ(RunScene::_stage_name_for(2), "Ember Drift");
  // Past the named stages the name carries a loop number; for stage 9 it is 9 - 3 = 6.
  EXPECT_EQ(RunScene::_stage_name_for(9), "Storm Loop 6");
  EXPECT_EQ(RunScene::_stage_bounds_for(3), (std::pair<double, double>{170.0, 575.0}));
  EXPECT_EQ(RunScene::_stage_part_count_for(1), 3);
  EXPECT_EQ(RunScene::_stage_part_count_for(9), 8);
}

TEST_F(Run, PickupRadiusFollowsKitBoardAndMagnetJam) {
  EXPECT_DOUBLE_EQ(scene->_current_shard_pickup_radius(), 20.0);
  // The board node raises the radius from 20 to 36. The jam then scales whatever radius is in
  // force by 0.45: 36 becomes 16.2, and with the node taken away again 20 becomes 9.
  set_holvar_node_unlocked(scene->holvar_board_unlocks, game::HolvarNodeId::spark_magnet, true);
  EXPECT_DOUBLE_EQ(scene->_current_shard_pickup_radius(), 36.0);
  scene->magnet_jam_timer = 1.0;
  EXPECT_DOUBLE_EQ(scene->_current_shard_pickup_radius(), 36.0 * 0.45);
  set_holvar_node_unlocked(scene->holvar_board_unlocks, game::HolvarNodeId::spark_magnet, false);
  EXPECT_DOUBLE_EQ(scene->_current_shard_pickup_radius(), 9.0);
}

TEST_F(Run, ContentTierRisesWithDistanceAndNeverFalls) {
  scene->start_run();
  app.step();
  // One short of the boundary and then exactly on it: 50000 already counts as the next tier. The
  // layer update is called directly, so no step runs between setting the distance and reading the
  // result.
  scene->distance = 49999;
  scene->_update_encounter_layer();
  EXPECT_EQ(scene->active_encounter_tier_id, "beginner");
  scene->distance = 50000;
  scene->_update_encounter_layer();
  EXPECT_EQ(scene->active_encounter_tier_id, "easy");
  EXPECT_EQ(scene->feedback_label->text(), "EASY LAYER • new obstacles ahead");
  // Falling back to 10 must not bring the beginner tier back, since the tier reached is kept.
  scene->distance = 10;
  scene->_update_encounter_layer();
  EXPECT_EQ(scene->active_encounter_tier_id, "easy");
  // Not while a Holvar Gate window counts down.
  scene->distance = 50000 + 65000;
  scene->_activate_extraction_gate(1);
  scene->_update_encounter_layer();
  EXPECT_EQ(scene->active_encounter_tier_id, "easy");
}

TEST_F(Run, TierClearOpensItsBankWindowOncePerRun) {
  scene->start_run();
  app.step(2);
  // Cleared by hand, so that a true value below can come from nothing but the mastery update.
  scene->extraction_gate_available = false;
  auto* craft = scene->player.get();
  // The craft is moved as well as the distance counter, 50000 beyond x = 120, so that position and
  // distance agree.
  craft->set_position({120.0f + 50000.0f, craft->position().y});
  scene->distance = 50000;
  scene->_update_mastery_bank_opportunity();
  EXPECT_TRUE(scene->mastery_bank_offered);
  EXPECT_TRUE(scene->extraction_gate_available);
  // Closes the window while the distance still qualifies. mastery_bank_offered stays set and is
  // what keeps the second call from opening it again.
  scene->extraction_gate_available = false;
  scene->_update_mastery_bank_opportunity();
  EXPECT_FALSE(scene->extraction_gate_available) << "once per run";
}

TEST_F(Run, UpgradePanelTakesItsKeysOnlyWhileAnOfferIsOpen) {
  // The panel is shown, focused and unpaused by hand while upgrade_choice_active is still false.
  // Setting that flag is the one change before the second Num2, so it alone decides whether the
  // key is taken.
  scene->upgrade_panel->show();
  scene->upgrade_panel->grab_focus();
  app.tree().set_paused(true);  // the offer pauses the scene; the panel works only then
  scene->_flush_requested_progress_save();  // start-up's owed save, which the next key would write
  scene->operation_trace.clear();
  press(Key::Num2);
  EXPECT_TRUE(scene->operation_trace.empty()) << "no offer open: the key is left alone";
  scene->upgrade_choice_active = true;
  press(Key::Num2);
  ASSERT_FALSE(scene->operation_trace.empty());
  EXPECT_EQ(scene->operation_trace.back(), "_select_upgrade_from_slot");
  scene->operation_trace.clear();
  press(Key::Num1, /*repeat=*/true);
  EXPECT_TRUE(scene->operation_trace.empty()) << "repeats do nothing";
  press(Key::Escape);
  ASSERT_FALSE(scene->operation_trace.empty());
  EXPECT_EQ(scene->operation_trace.back(), "_continue_without_upgrade");
}

// The run pause and the upgrade offer's pause are one mechanism with two
// owners: each restores only what it took, so neither releases the other's.
TEST_F(Run, OwnedPausesRestoreOnlyWhatTheyTook) {
  using Op = void (RunScene::*)();
  // One owner of the pause, described by member pointers, so the same steps can run for either
  // owner and in either order.
  struct Owner {
    const char* name;
    Op acquire, release;
    bool RunScene::*owned;
  };
  const Owner run{"run pause", &RunScene::_acquire_run_pause, &RunScene::_release_run_pause, &RunScene::run_pause_owned};
  const Owner offer{"upgrade pause", &RunScene::_acquire_upgrade_pause, &RunScene::_release_upgrade_pause,
                    &RunScene::upgrade_pause_owned};
  for (const auto& [first, second] : {std::pair{run, offer}, std::pair{offer, run}}) {
    SCOPED_TRACE(std::string(first.name) + " first");
    (scene->*first.release)();
    EXPECT_FALSE(app.tree().is_paused()) << "releasing without a prior acquire changes nothing";
    (scene->*first.acquire)();
    EXPECT_TRUE(app.tree().is_paused());
    EXPECT_TRUE(scene->*first.owned);
    (scene->*first.acquire)();  // held already: nothing more
    (scene->*second.acquire)();
    // Ownership is recorded by the acquire that really paused the tree. The second one finds it
    // paused and takes nothing, so its release has nothing to give back.
    EXPECT_FALSE(scene->*second.owned) << "the scene was paused already";
    (scene->*second.release)();
    EXPECT_TRUE(app.tree().is_paused()) << "the second owner leaves the first one's pause";
    (scene->*first.release)();
    EXPECT_FALSE(app.tree().is_paused());
    EXPECT_FALSE(scene->*first.owned);
    // Something else paused first: taking and giving back leaves it paused.
    app.tree().set_paused(true);
    (scene->*first.acquire)();
    (scene->*first.release)();
    EXPECT_TRUE(app.tree().is_paused());
    // Undoes the outside pause, so the second order starts from an unpaused tree like the first.
    app.tree().set_paused(false);
  }
}

TEST_F(Run, BurstStepThrowsTheCraftForwardOnItsCooldown) {
  scene->start_run();
  app.step();
  const float x = scene->player->position().x;
  scene->_try_burst_step();
  EXPECT_NEAR(scene->player->position().x, x + 92.0f, 1e-3) << "distance 92 at speed scale 1";
  EXPECT_DOUBLE_EQ(scene->dash_cooldown_timer, 3.0);
  EXPECT_EQ(scene->run_dash_uses, 1);
  EXPECT_TRUE(scene->player_burst_trail->is_visible());
  // Neither a second direct call nor the D key may add a use while the three-second cooldown is
  // running.
  scene->_try_burst_step();
  EXPECT_EQ(scene->run_dash_uses, 1) << "refused while cooling";
  press(Key::D);
  EXPECT_EQ(scene->run_dash_uses, 1);
}

TEST_F(Run, LockedSlowPulseAnswersAtMostOnceASecond) {
  scene->start_run();
  scene->_try_slow_pulse();
  // The refusal borrows the brake cooldown as its one-second lock, so a held key does not repeat
  // the hint. rfind(text, 0) == 0 below means "starts with".
  EXPECT_DOUBLE_EQ(scene->brake_cooldown_timer, 1.0);
  EXPECT_EQ(scene->slow_pulse_timer, 0.0);
  EXPECT_EQ(scene->status_label->text().rfind("A/Left activates Slow Pulse.", 0), 0u);
  // Unlocking does not lift a lock already running. The test then clears the timer by hand instead
  // of stepping through the second.
  scene->steady_step_level = 1;  // unlocked
  scene->_try_slow_pulse();
  EXPECT_EQ(scene->slow_pulse_timer, 0.0) << "still inside the one-second lock";
  scene->brake_cooldown_timer = 0.0;
  scene->_try_slow_pulse();
  EXPECT_DOUBLE_EQ(scene->slow_pulse_timer, 1.75);
  EXPECT_DOUBLE_EQ(scene->brake_cooldown_timer, 6.0);
  EXPECT_DOUBLE_EQ(scene->_current_world_speed_multiplier(), 0.52);
}

TEST_F(Run, ShotsSpendAmmoCoolAndFly) {
  scene->start_run();
  // A single round, so that one test reaches both refusals, cooling and empty.
  scene->current_ammo = 1;
  scene->_try_shoot();
  EXPECT_EQ(scene->current_ammo, 0);
  EXPECT_EQ(scene->last_feedback_message, "Shot fired | Ammo 0/3");
  auto* shot = scene->get_node_as<game::Projectile>("PlayerProjectile");
  ASSERT_NE(shot, nullptr);
  EXPECT_FLOAT_EQ(shot->position().x, scene->player->position().x + 48.0f);
  EXPECT_GE(shot->speed, 1120.0);
  // The fixed 1600 matters below a speed of about 727. At 1120 or more the second term wins: 1120
  // * 2.2 = 2464.
  EXPECT_DOUBLE_EQ(shot->max_travel, std::max(1600.0, shot->speed * 2.2));
  // Ammo is already 0, yet the answer is about cooling, so the cooldown is checked before the
  // ammo. "No ammo" appears once the timer is cleared.
  scene->_try_shoot();
  EXPECT_EQ(scene->last_feedback_message.rfind("Shot cooling", 0), 0u);
  scene->shoot_cooldown_timer = 0.0;
  scene->_try_shoot();
  EXPECT_EQ(scene->last_feedback_message, "No ammo");
  // The raw pointer dangles once the shot is freed, while the NodeRef turns false and can still be
  // asked. Three seconds of steps outlast a range of 2.2 seconds at the shot's speed.
  NodeRef<game::Projectile> ref(shot);
  app.step(60 * 3);
  EXPECT_FALSE(ref) << "gone after its travel";
}

TEST(StageLook, PalettesLoopFromStageFourWithRisingHeat) {
  // Stage 0 is outside the numbering and takes the look of stage 1.
  EXPECT_EQ(RunScene::_stage_visual_data(0).background, RunScene::_stage_visual_data(1).background);
  const auto s8 = RunScene::_stage_visual_data(8);
  // Heat is added to red and blue and leaves green alone: at stage 8 it is 0.024, so red becomes
  // 0.078 and blue 0.094.
  EXPECT_NEAR(s8.background.r, 0.054f + 0.024f, 1e-6);
  EXPECT_NEAR(s8.background.b, 0.07f + 0.024f, 1e-6);
  EXPECT_NEAR(s8.background.g, 0.034f, 1e-6);
  EXPECT_NEAR(RunScene::_stage_visual_data(40).background.r, 0.054f + 0.16f, 1e-6) << "heat stops at 0.16";
  EXPECT_EQ(RunScene::_stage_visual_data(5).stage, (plat::Color{0.64f, 1, 0.86f, 1}));
}

TEST_F(Run, LaneGuidesFollowTheStageLanes) {
  auto guide = [&](const char* name) { return scene->get_node_as<Line2D>(std::string("LaneGuide/") + name); };
  EXPECT_FLOAT_EQ(guide("TopLane")->points()[0].y, 360.0f);
  EXPECT_FLOAT_EQ(guide("TopLane")->width(), 5.5f) << "stage 1's centre guide is its second lane";
  EXPECT_FALSE(guide("BottomLane")->is_visible());
  EXPECT_FLOAT_EQ(guide("GroundLine")->points()[0].y, 510.0f);
  // Setting the stage number does not move the guides; _apply_stage_band does. The number must be
  // set first, because the guides are laid out from it.
  scene->current_stage = 2;
  scene->_apply_stage_band();
  EXPECT_FLOAT_EQ(guide("MiddleLane")->points()[0].y, 410.0f) << "the third lane is the centre guide";
  EXPECT_FLOAT_EQ(guide("MiddleLane")->width(), 5.5f);
  EXPECT_FLOAT_EQ(guide("BottomLane")->points()[0].y, 505.0f);
  EXPECT_FALSE(guide("LowLane")->is_visible());
  EXPECT_FLOAT_EQ(guide("GroundLine")->points()[0].y, 560.0f);
}

TEST_F(Run, CameraZoomAndTheMenuVista) {
  EXPECT_FLOAT_EQ(scene->camera->zoom().x, 0.9f) << "reduced motion holds the wide view";
  auto* guide = scene->get_node_as<CanvasItem>("LaneGuide");
  EXPECT_FALSE(guide->is_visible()) << "hidden while the main menu shows";
  scene->start_run();
  app.step();
  EXPECT_TRUE(guide->is_visible());
  // The camera looks ahead: it sits 520 to the right of the craft, which leaves more of the course
  // in view in front.
  EXPECT_FLOAT_EQ(scene->camera->position().x, scene->player->position().x + 520.0f);
}
