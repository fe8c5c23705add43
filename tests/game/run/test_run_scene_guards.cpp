// Guards of the run core: amounts that must not wrap or go negative, Burden
// lines that name the time a Burden really lasts, the burst trail's fade, the
// pattern copied every step, and a paused run's controls refreshed at once.
#include <gtest/gtest.h>

#include <limits>

#include "app/game_start.h"
#include "game/course/procedural_spawner.h"
#include "game/craft/world_speed.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "tests/game/scene_test.h"

using game::RunScene;

namespace {

constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

struct Guards : game::testing::LiveRunTest {};

// A world-speed member that acts inside the run step, the way a course
// entity's report would: it opens an offer or ends the run, once.
struct ActsInsideTheStep : plat::Node, game::WorldSpeedScaled {
  ActsInsideTheStep(RunScene* s, bool end_run) : plat::Node("ActsInsideTheStep"), scene(s), end(end_run) {}
  void set_world_speed_multiplier(double) override {
    if (done) return;
    done = true;
    if (end) scene->_end_run("Failed");
    else scene->_show_upgrade_choice();
  }
  RunScene* scene;
  bool end, done = false;
};

}  // namespace

TEST_F(Guards, AnOfferOpenedInsideTheStepLetsTheStepFinishAnEndedRunDoesNot) {
  for (const bool end : {false, true}) {
    scene->start_run();
    auto* actor = scene->make_child<ActsInsideTheStep>(scene, end);
    actor->add_to_group("world_speed_scaled");
    app.step(1);
    EXPECT_EQ(scene->upgrade_choice_active, !end);
    // The camera is placed near the step's end: it still happens under an offer.
    EXPECT_EQ(scene->camera_base_position.x != 640.0f, !end) << (end ? "ended run" : "offer");
    if (!end) scene->_continue_without_upgrade();
    actor->queue_free();
    app.step(1);
  }
}

TEST_F(Guards, PickupAmountsNeitherWrapNorTakeAway) {
  struct Case {
    std::int64_t held, amount;
    std::int64_t ammo, accepted;
  };
  const Case cases[] = {
      {2, -5, 2, 0},     // a negative amount takes nothing and is not accepted
      {0, kHuge, 3, 3},  // near the 64-bit limit: the magazine fills, nothing wraps
      {1, kHuge - 1, 3, 2},
  };
  for (const Case& c : cases) {
    scene->current_ammo = c.held;
    scene->ammo_rounds_supplied = scene->ammo_rounds_accepted = scene->ammo_rounds_discarded = 0;
    scene->_on_ammo_collected(c.amount);
    EXPECT_EQ(scene->current_ammo, c.ammo) << c.amount;
    EXPECT_EQ(scene->ammo_rounds_accepted, c.accepted) << c.amount;
    EXPECT_GE(scene->ammo_rounds_supplied, 0) << c.amount;
    EXPECT_GE(scene->ammo_rounds_discarded, 0) << c.amount;
  }
  // The counters stop at the limit instead of wrapping.
  scene->ammo_rounds_supplied = kHuge - 1;
  scene->_on_ammo_collected(5);
  EXPECT_EQ(scene->ammo_rounds_supplied, kHuge);

  scene->player_health = 10;
  scene->_on_health_pack_collected(kHuge);
  EXPECT_EQ(scene->player_health, 100);
  EXPECT_EQ(scene->_health_shield_line().substr(0, 10), "HP 100/100");
  scene->player_health = 10;
  scene->_on_health_pack_collected(-40);
  EXPECT_EQ(scene->player_health, 10);
}

TEST_F(Guards, BurdenLinesNameTheTimeTheBurdenLasts) {
  struct Case {
    const char* id;
    bool yvark, lens;
    const char* status;
  };
  const Case cases[] = {
      {"heavy_core", false, false, "Burden: Heavy Core reduces vertical control for 5s. It does not stack."},
      {"heavy_core", true, true, "Burden: Heavy Core reduces vertical control for 3.5s. It does not stack."},
      {"slow_step", true, false, "Burden: Slow Step reduces vertical speed for 3.4s. It does not stack."},
      {"magnet_jam", false, false, "Burden: Magnet Jam shrinks Run Spark pickup radius for 4.5s. It does not stack."},
      {"magnet_jam", true, true, "Burden: Magnet Jam shrinks Run Spark pickup radius for 3.4s. It does not stack."},
  };
  for (const Case& c : cases) {
    scene->heavy_core_timer = scene->slow_step_timer = scene->magnet_jam_timer = 0.0;
    set_holvar_node_unlocked(scene->holvar_board_unlocks, game::HolvarNodeId::burden_yvark, c.yvark);
    set_holvar_node_unlocked(scene->holvar_board_unlocks, game::HolvarNodeId::heavy_core_lens, c.lens);
    scene->_on_negative_artifact_collected(c.id);
    EXPECT_EQ(scene->status_label->text(), c.status);
  }
}

TEST_F(Guards, TheBurstTrailFadesFromItsColoursAlphaOnce) {
  scene->_try_burst_step();
  plat::Line2D* trail = scene->player_burst_trail.get();
  ASSERT_TRUE(trail->is_visible());
  EXPECT_FLOAT_EQ(trail->default_color().a, 0.62f);
  scene->_update_feedback_timers(0.08);  // half the trail's 0.16 s
  EXPECT_NEAR(trail->default_color().a * trail->modulate().a, 0.31, 1e-6);
}

TEST_F(Guards, ThePatternIsCopiedEveryStep) {
  auto* course = scene->spawner.get();
  course->current_pattern = game::PatternId::spike_gate;
  app.step(1);
  EXPECT_EQ(scene->last_encounter_pattern, "Spike Gate");
  course->current_pattern = game::PatternId::phase_rotor;
  app.step(1);
  EXPECT_EQ(scene->last_encounter_pattern, "Phase Rotor");
}

TEST_F(Guards, PausingForHelpHidesTheBankButtonAtOnce) {
  scene->_activate_extraction_gate(1);
  ASSERT_TRUE(scene->extract_button->is_visible());
  scene->_open_controls_panel();  // pauses the run through the run pause
  EXPECT_TRUE(scene->paused);
  EXPECT_FALSE(scene->extract_button->is_visible());
}

TEST(TouchGuards, PauseAndOfferRefreshTheTouchButtonsAtOnce) {
  plat::clear_runtime_features();
  plat::set_feature("vuvevuvivod_mobile_preview", true);
  plat::HeadlessApp app;
  RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  app.step(1);
  ASSERT_TRUE(scene->mobile_pause_button->is_visible());
  EXPECT_EQ(scene->mobile_pause_button->text(), "PAUSE");
  scene->_toggle_pause();
  EXPECT_EQ(scene->mobile_pause_button->text(), "RESUME");
  scene->_toggle_pause();
  app.step(1);
  scene->_show_upgrade_choice();
  EXPECT_FALSE(scene->mobile_burst_button->is_visible_in_tree());  // no run buttons over the offer
  plat::clear_runtime_features();
}
