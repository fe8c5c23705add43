// Portal mode in a live run: the switch at boss entry and exit, the corridor
// the boss waits behind, the remapped keys, the release guard with its
// notice, touch steering, and every path that must leave no portal behind.
// The boss stage itself is stood in for by its fields and a plain body.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/craft/player_controller.h"
#include "game/interface/velith_portal_stage.h"
#include "platform/input.h"
#include "platform/scene_tree.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

using game::VelithPortalStage;
using plat::InputEvent;
using plat::Key;

namespace {

// Sets up a live run and borrows the scene's portal stage as a raw pointer. The pointer is good
// only as long as the scene is.
struct PortalRun : game::testing::LiveRunTest {
  void SetUp() override {
    LiveRunTest::SetUp();
    stage = scene->portal_stage.get();
    ASSERT_NE(stage, nullptr);
  }
  game::PlayerController* craft() { return scene->player.get(); }
  void press(Key k) { app.tree().dispatch_input(InputEvent::key_event(k, true)); }
  void release(Key k) { app.tree().dispatch_input(InputEvent::key_event(k, false)); }
  // Counts exact matches in the scene's operation trace, which keeps growing, so a test clears it
  // before the keys it wants to count.
  std::size_t calls(const char* name) {
    return static_cast<std::size_t>(std::count(scene->operation_trace.begin(), scene->operation_trace.end(), name));
  }
  // What the boss start does before it hands over: the craft well past the
  // scene's own hazard, the course held, a boss body, the stage flags.
  plat::Node2D* begin_boss_stage(std::int64_t attempt = 1) {
    // The craft is moved forward only if it is not yet past 3000. Nearer the start the scene's own
    // hazard would make the corridor be refused.
    if (craft()->position().x < 3000.0f) craft()->set_position({3000.0f, 362.5f});
    hold_the_course();
    auto* boss = scene->make_child<plat::Node2D>("BossBody");
    scene->boss_node = boss;
    // The stage flags must be set before the entry call, because entry does nothing while the boss
    // stage is not active.
    scene->boss_stage_active = true;
    scene->run_boss_attempts = attempt;
    // A value other than the 3.0 expected after entry, so the tests can tell that entry raised the
    // warning time.
    scene->boss_stage_warning_timer = 1.6;
    stage->on_boss_enter();
    return boss;
  }
  plat::Label* notice() { return stage->notice.get(); }
  VelithPortalStage* stage = nullptr;
};

}  // namespace

TEST_F(PortalRun, BossEntryLaysAStraightCorridorTheBossWaitsBehind) {
  plat::Node2D* boss = begin_boss_stage();
  EXPECT_TRUE(stage->active);
  EXPECT_EQ(stage->entries, 1);
  // Later checks need a corridor, so this stops the test, and the message names the reason for a
  // refusal.
  ASSERT_TRUE(stage->corridor_active()) << stage->last_corridor_admission.reason();
  EXPECT_EQ(stage->last_corridor_admission.variant, "straight");
  EXPECT_FALSE(boss->is_visible()) << "the boss body hides behind the corridor";
  EXPECT_DOUBLE_EQ(scene->boss_stage_warning_timer, 3.0);
  EXPECT_TRUE(stage->view->is_active());
  app.step(1);
  ASSERT_TRUE(notice()->is_visible());
  EXPECT_EQ(notice()->text(), "PORTAL OPEN  \u00b7  A/D steer  \u00b7  W burst  \u00b7  S slow  \u00b7  F shoot");

  // The time is read after the first frame in the corridor, so the next thirty frames must add
  // nothing to it.
  const double run_time = scene->run_elapsed_seconds;
  app.step(30);
  EXPECT_DOUBLE_EQ(scene->run_elapsed_seconds, run_time) << "run time waits in the corridor";
  // The result tells whether the corridor is still running: true while the craft is inside, false
  // in the call that finds it at the exit.
  EXPECT_TRUE(stage->advance_corridor());

  // The craft's centre reaches the exit: the walls go and the boss returns in that step.
  craft()->set_position({static_cast<float>(stage->corridor->exit_x), 362.5f});
  EXPECT_FALSE(stage->advance_corridor());
  EXPECT_FALSE(stage->corridor_active());
  EXPECT_TRUE(boss->is_visible());
  // The collision switch on the craft is separate from the wall nodes. If it stayed on, the craft
  // would still be treated as inside a corridor that is gone.
  EXPECT_FALSE(craft()->corridor_collision_enabled);

  stage->on_boss_exit();
  EXPECT_FALSE(stage->active);
  EXPECT_EQ(stage->exits, 1);
  EXPECT_EQ(notice()->text(), "RETURN PORTAL  \u00b7  W/S steer  \u00b7  D burst  \u00b7  A slow  \u00b7  F shoot");
  EXPECT_DOUBLE_EQ(stage->transition_seconds, 0.0) << "reduced motion, the default, shows no ring";
}

TEST_F(PortalRun, CorridorRefusedLeavesThePortalOnAndTheBossVisible) {
  // At the run's start the scene's own hazard lies in the corridor's stretch.
  hold_the_course();
  // The steps of the helper are repeated here without its move to 3000, since that move is what
  // would get the corridor admitted.
  auto* boss = scene->make_child<plat::Node2D>("BossBody");
  scene->boss_node = boss;
  scene->boss_stage_active = true;
  scene->run_boss_attempts = 1;
  stage->on_boss_enter();
  EXPECT_TRUE(stage->active);
  EXPECT_FALSE(stage->corridor_active());
  EXPECT_EQ(stage->last_corridor_admission.reason(), "external_route_hazard");
  // The body is hidden only when there is a corridor to hide it; after a refusal nothing would
  // bring it back at an exit.
  EXPECT_TRUE(boss->is_visible());
  EXPECT_DOUBLE_EQ(scene->boss_stage_warning_timer, 3.0);
}

TEST_F(PortalRun, EntryDoesNothingOutsideALiveBossStage) {
  // The two conditions are tried one at a time: first the portal is enabled without a boss stage,
  // then a boss stage runs with the portal disabled.
  scene->boss_stage_active = false;
  stage->on_boss_enter();
  EXPECT_FALSE(stage->active);
  scene->boss_stage_active = true;
  stage->enabled = false;
  stage->on_boss_enter();
  EXPECT_FALSE(stage->active);
  EXPECT_EQ(stage->entries, 0);
}

TEST(PortalBend, FirstBossStraightThenAlternatingSides) {
  struct Row {
    std::int64_t attempts, seed;
    int bend;
  };
  // Attempts 0 and 1 give no bend. From the second on, the parity of attempt and seed picks the
  // side: attempt 2 with the even seed 4242 gives +1, attempt 3 gives -1, and the odd seed 4243
  // swaps them.
  for (const Row& r : {Row{1, 4242, 0}, Row{2, 4242, +1}, Row{3, 4242, -1}, Row{4, 4242, +1}, Row{2, 4243, -1},
                       Row{3, 4243, +1}, Row{0, 7, 0}})
    EXPECT_EQ(VelithPortalStage::bend_direction(r.attempts, r.seed), r.bend) << r.attempts << " / " << r.seed;
}

TEST_F(PortalRun, SecondBossOfARunGetsABentCorridor) {
  // The seed goes in before entry, as the bend is chosen there. Attempt 2 with an even seed is the
  // +1 case.
  scene->current_run_seed = 4242;
  begin_boss_stage(2);
  ASSERT_TRUE(stage->corridor_active()) << stage->last_corridor_admission.reason();
  EXPECT_EQ(stage->last_corridor_admission.variant, "bend");
  const auto& walls = stage->corridor->geometry;
  // The count is asserted first because the next line indexes walls 0 and 4.
  ASSERT_EQ(walls.size(), 6u);
  EXPECT_LT(walls[0].size.y, walls[4].size.y) << "an even seed bends toward larger y";
}

TEST_F(PortalRun, PortalKeysRemapBurstAndSlowPulse) {
  begin_boss_stage();
  app.step(1);
  struct Row {
    Key key;
    const char* operation;  // nullptr: none of the two
  };
  for (const Row& row : {Row{Key::D, nullptr}, Row{Key::Right, nullptr}, Row{Key::A, nullptr}, Row{Key::Left, nullptr},
                         Row{Key::W, "_try_burst_step"}, Row{Key::Up, "_try_burst_step"},
                         Row{Key::Shift, "_try_burst_step"}, Row{Key::S, "_try_slow_pulse"},
                         Row{Key::Down, "_try_slow_pulse"}}) {
    // Each row starts from an empty trace, so a count of 1 also means that one press triggers the
    // operation once.
    scene->operation_trace.clear();
    press(row.key);
    release(row.key);
    // The null test comes first since a std::string must not be built from a null pointer. Rows
    // without an operation then expect 0 calls of both kinds.
    EXPECT_EQ(calls("_try_burst_step"), row.operation && std::string(row.operation) == "_try_burst_step" ? 1u : 0u)
        << plat::key_name(row.key);
    EXPECT_EQ(calls("_try_slow_pulse"), row.operation && std::string(row.operation) == "_try_slow_pulse" ? 1u : 0u)
        << plat::key_name(row.key);
  }
  // Held A and D steer sideways through the same motion model.
  press(Key::D);
  // D gives +1, toward larger y, and A gives -1. Held together they cancel to 0, and letting one
  // go leaves the other in force at once.
  EXPECT_DOUBLE_EQ(scene->_keyboard_vertical_axis(), 1.0);
  press(Key::A);
  EXPECT_DOUBLE_EQ(scene->_keyboard_vertical_axis(), 0.0) << "both held";
  release(Key::D);
  EXPECT_DOUBLE_EQ(scene->_keyboard_vertical_axis(), -1.0);
  release(Key::A);
  press(Key::W);
  EXPECT_DOUBLE_EQ(scene->_keyboard_vertical_axis(), 0.0) << "W no longer steers";
  release(Key::W);
  // F still shoots, through the key table.
  scene->operation_trace.clear();
  press(Key::F);
  EXPECT_EQ(calls("_try_shoot"), 1u);
}

TEST_F(PortalRun, KeyHeldAcrossTheSwitchIsHeldBackUntilReleased) {
  // The key goes down before the switch, while W still means steering; in the portal the same key
  // means burst.
  press(Key::W);
  begin_boss_stage();
  EXPECT_TRUE(stage->release_guard);
  // While the guard holds, the axis reads 0 although a key is down, so the old meaning of the key
  // cannot carry over into the portal.
  EXPECT_DOUBLE_EQ(scene->_keyboard_vertical_axis(), 0.0);
  scene->operation_trace.clear();
  press(Key::Shift);
  release(Key::Shift);
  EXPECT_EQ(calls("_try_burst_step"), 0u) << "a direction key is swallowed while the guard holds";
  app.step(240);  // past the notice's three seconds
  EXPECT_TRUE(stage->release_guard);
  EXPECT_TRUE(notice()->is_visible()) << "the steady notice stays while the guard holds";
  EXPECT_EQ(notice()->text(), "PORTAL  \u00b7  A/D steer  \u00b7  W burst  \u00b7  S slow  \u00b7  F shoot");
  release(Key::W);
  // The guard is checked after one more frame, and the steady notice goes with it because its own
  // time ran out long ago.
  app.step(1);
  EXPECT_FALSE(stage->release_guard);
  EXPECT_FALSE(notice()->is_visible());
}

TEST_F(PortalRun, KeyHeldAcrossTheReturnLeavesNoNoticeBehind) {
  begin_boss_stage();
  // The corridor is removed by hand, so the exit below is tested on its own.
  stage->clear_corridor();
  press(Key::A);
  stage->on_boss_exit();
  scene->boss_stage_active = false;
  EXPECT_TRUE(stage->release_guard);
  EXPECT_DOUBLE_EQ(scene->_keyboard_vertical_axis(), 0.0);
  // S steers in the side view, so it would move the axis if the guard from the held A did not
  // cover newly pressed keys too.
  press(Key::S);
  EXPECT_DOUBLE_EQ(scene->_keyboard_vertical_axis(), 0.0) << "the side view's keys wait too";
  app.step(1);
  EXPECT_TRUE(notice()->is_visible()) << "the return notice";
  app.step(200);  // its three seconds are over; A is still held
  // Unlike in the portal, the guard outlasts the notice here: it goes on holding the keys back but
  // shows no steady text.
  EXPECT_TRUE(stage->release_guard);
  EXPECT_FALSE(notice()->is_visible()) << "no portal notice after the portal is gone";
  release(Key::A);
  release(Key::S);
}

TEST_F(PortalRun, BossStageEndedAnotherWaySwitchesOffSilentlyNextFrame) {
  begin_boss_stage();
  ASSERT_TRUE(stage->corridor_active());
  // Only the flag is cleared and the exit is not called, so the next frame has to notice the
  // change. It still counts as an exit but gives no return notice.
  scene->boss_stage_active = false;
  app.step(1);
  EXPECT_FALSE(stage->active);
  EXPECT_FALSE(stage->corridor_active());
  EXPECT_FALSE(craft()->corridor_collision_enabled);
  EXPECT_EQ(stage->exits, 1);
  EXPECT_DOUBLE_EQ(stage->notice_seconds, 0.0);
  EXPECT_FALSE(notice()->is_visible());
}

TEST_F(PortalRun, RunEndInsideTheCorridorLeavesNoWalls) {
  begin_boss_stage();
  ASSERT_TRUE(stage->corridor_active());
  // The id is kept instead of a pointer, because the node is due to be freed and an id can still
  // be asked about afterwards.
  const plat::NodeId corridor = stage->corridor.get()->id();
  scene->_end_run("Failed");
  EXPECT_FALSE(stage->active);
  EXPECT_FALSE(craft()->corridor_collision_enabled);
  // Portal mode and collision are off as soon as the run ends, but the node itself is checked a
  // frame later, which leaves time for a deferred removal.
  app.step(1);
  EXPECT_EQ(scene->find_child("PortalCorridor"), nullptr);
  EXPECT_FALSE(plat::node_alive(corridor));
}

TEST_F(PortalRun, PauseFreezesTheNoticeAndTheRun) {
  // Reduced motion is the default and shows no ring, so it is turned off to have a second timer to
  // watch.
  scene->feedback_reduced_motion = false;
  begin_boss_stage();
  EXPECT_DOUBLE_EQ(stage->transition_seconds, 0.6);
  app.step(6);
  // Both timers are read part way through, after six frames, so a timer that had already run out
  // could not pass as frozen.
  const double notice_left = stage->notice_seconds;
  const double ring_left = stage->transition_seconds;
  EXPECT_TRUE(stage->ring->is_visible());
  scene->_toggle_pause();
  ASSERT_TRUE(scene->paused);
  app.step(30);
  EXPECT_DOUBLE_EQ(stage->notice_seconds, notice_left);
  EXPECT_DOUBLE_EQ(stage->transition_seconds, ring_left);
  // The pause panel leads with the portal's controls.
  EXPECT_EQ(scene->controls_text_label->text().rfind("Portal controls: A/D or Left/Right steer", 0), 0u);
}

TEST_F(PortalRun, ResetForgetsEverything) {
  // Holding a key across the switch turns the guard on, which gives the restart a guard to clear
  // along with the counters and the notice.
  press(Key::D);
  begin_boss_stage();
  scene->restart_run();
  release(Key::D);
  EXPECT_FALSE(stage->active);
  EXPECT_FALSE(stage->corridor_active());
  EXPECT_EQ(stage->entries, 0);
  EXPECT_EQ(stage->exits, 0);
  EXPECT_FALSE(stage->release_guard);
  EXPECT_FALSE(notice()->is_visible());
  // The enabled switch is a setting and not part of a run's state, so a restart must not turn it
  // off.
  EXPECT_TRUE(stage->enabled);
}

namespace {
// Does not go through the base SetUp, since the mobile feature has to be set before the scene is
// started for the touch controls to be there.
struct PortalTouch : PortalRun {
  void SetUp() override {
    plat::clear_runtime_features();
    plat::set_feature("vuvevuvivod_mobile_preview", true);
    scene = game::start_run_scene(app.tree());
    scene->start_run();
    stage = scene->portal_stage.get();
    ASSERT_NE(stage, nullptr);
  }
  // Runtime features are set outside the scene and would otherwise reach the tests that run after
  // this one.
  void TearDown() override { plat::clear_runtime_features(); }
};
}  // namespace

TEST_F(PortalTouch, HorizontalDragSteersFromTheAnchor) {
  begin_boss_stage();
  ASSERT_NE(scene->mobile_move_hint_label.get(), nullptr);
  EXPECT_EQ(scene->mobile_move_hint_label->text(), "DRAG LEFT / RIGHT\nSTEER");
  const double y0 = craft()->position().y;
  // The projection's scale relates world units to screen pixels, so the expected movement follows
  // the view instead of a fixed number.
  const double scale = stage->view->projection().lateral_scale;
  // A press anchors at the craft's height; the touch's own height is ignored.
  EXPECT_DOUBLE_EQ(scene->_movement_touch_y({400, 100}, true), y0);
  // The finger moved 50 pixels right of the anchor at 400. That is divided by the scale and
  // multiplied by a gain of 2.4, so at a scale of 1 the target would lie 120 beyond y0.
  EXPECT_NEAR(scene->_movement_touch_y({450, 600}, false), y0 + 50.0 / scale * 2.4, 1e-3);
  EXPECT_DOUBLE_EQ(scene->_movement_touch_y({1270, 300}, false), craft()->max_y) << "clamped to the band";
  // A new press re-anchors at the craft's current position.
  craft()->set_position({craft()->position().x, 300.0f});
  // The anchor takes the craft's new height of 300 and the touch's new x, so a press far to the
  // right does not make the craft jump.
  EXPECT_DOUBLE_EQ(scene->_movement_touch_y({900, 300}, true), 300.0);
  EXPECT_EQ(stage->help_text().rfind("Portal controls: drag left/right to steer.", 0), 0u);
  stage->on_boss_exit();
  EXPECT_EQ(scene->mobile_move_hint_label->text(), "DRAG PLAYFIELD\nMOVE");
  const plat::Camera2D* cam = scene->camera.get();
  ASSERT_NE(cam, nullptr);
  // The touch at height 280 is turned into a world height and sent back through the camera.
  // Getting 280 again shows that the side view uses the finger's position itself, without anchor
  // or gain.
  EXPECT_NEAR(cam->view_transform().xform({0.0f, static_cast<float>(scene->_movement_touch_y({900, 280}, true))}).y,
              280.0, 1e-3)
      << "the side view takes the world height under the finger";
}
