// The touch router: a finger on the playfield steers, a finger on a button
// presses it at touch-down and never steers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/game_start.h"
#include "game/craft/player_controller.h"
#include "game/interface/mobile_control_layout.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "platform/ui/ui.h"

using namespace plat;
using game::RunScene;

namespace {

struct Touch : ::testing::Test {
  void SetUp() override {
    clear_runtime_features();
    set_feature("vuvevuvivod_mobile_preview", true);
    scene = game::start_run_scene(app.tree());
    scene->start_run();
    app.step(2);  // the per-frame refresh shows the layer
  }
  void TearDown() override { clear_runtime_features(); }
  void send(InputEvent::Type type, int finger, Vec2 at) { app.tree().dispatch_input(InputEvent::touch(type, finger, at)); }
  Vec2 centre_of(const Button* b) { return b->global_rect().center(); }
  // Where a world height shows on screen, through the run's camera.
  double on_screen(double world_y) const {
    return scene->camera->view_transform().xform({0.0f, static_cast<float>(world_y)}).y;
  }
  HeadlessApp app;
  RunScene* scene = nullptr;
};

}  // namespace

TEST_F(Touch, OneFingerSteersASecondIsIgnored) {
  ASSERT_TRUE(scene->mobile_controls_root->is_visible_in_tree());
  send(InputEvent::Type::TouchPress, 0, {400, 300});
  EXPECT_TRUE(scene->touch_active);
  EXPECT_NEAR(on_screen(scene->touch_target_y), 300.0, 1e-3);
  send(InputEvent::Type::TouchPress, 1, {500, 450});
  EXPECT_NEAR(on_screen(scene->touch_target_y), 300.0, 1e-3) << "the second finger does not steer";
  send(InputEvent::Type::TouchDrag, 0, {410, 260});
  EXPECT_NEAR(on_screen(scene->touch_target_y), 260.0, 1e-3);
  send(InputEvent::Type::TouchCancel, 1, {500, 450});
  EXPECT_TRUE(scene->touch_active) << "a cancelled touch that owned nothing leaves steering alone";
  send(InputEvent::Type::TouchRelease, 0, {410, 260});
  EXPECT_FALSE(scene->touch_active);
  EXPECT_EQ(scene->mobile_movement_touch_index, -1);
}

TEST_F(Touch, AButtonFiresAtTouchDownAndNeverSteers) {
  scene->operation_trace.clear();
  const Vec2 burst = centre_of(scene->mobile_burst_button.get());
  send(InputEvent::Type::TouchPress, 0, burst);
  EXPECT_NE(std::find(scene->operation_trace.begin(), scene->operation_trace.end(), "_try_burst_step"),
            scene->operation_trace.end());
  EXPECT_EQ(scene->run_dash_uses, 1);
  send(InputEvent::Type::TouchDrag, 0, {400, 300});
  EXPECT_FALSE(scene->touch_active) << "sliding off a button does not steer";
  send(InputEvent::Type::TouchRelease, 0, {400, 300});
  EXPECT_EQ(scene->run_dash_uses, 1) << "releasing fires nothing";
}

TEST_F(Touch, ACancelledSteeringTouchEndsEveryOwner) {
  send(InputEvent::Type::TouchPress, 0, {400, 300});
  send(InputEvent::Type::TouchPress, 1, centre_of(scene->mobile_shoot_button.get()));
  EXPECT_EQ(scene->mobile_action_touch_owners.owner(1), game::MobileButton::Shoot) << "an empty SHOOT still owns its touch";
  EXPECT_EQ(*scene->field_json("mobile_action_touch_owners"), Json::object({{"1", "MobileShootButton"}}))
      << "printed as touch index -> the button's node name";
  send(InputEvent::Type::TouchCancel, 0, {400, 300});
  EXPECT_FALSE(scene->touch_active);
  EXPECT_TRUE(scene->mobile_action_touch_owners.empty());
  EXPECT_EQ(*scene->field_json("mobile_action_touch_owners"), Json::object());
}

TEST_F(Touch, SteeringMovesTheCraftTowardTheFinger) {
  send(InputEvent::Type::TouchPress, 0, {400, 260});
  app.step(30);
  EXPECT_NEAR(on_screen(scene->player->position().y), 260.0, 1e-3) << "the craft stands under the finger on screen";
}

// The finger's screen height is turned into the world height under it through
// the camera: under reduced motion (on by default) the camera zooms out to 0.9,
// and a touch that took the screen y as the world y sent the craft elsewhere.
TEST_F(Touch, TouchAndMouseSteerToTheWorldHeightUnderThePointer) {
  struct Case {
    bool reduced_motion;
    double zoom;
  };
  for (const Case c : {Case{true, 0.9}, Case{false, 1.0}}) {
    scene->feedback_reduced_motion = c.reduced_motion;
    app.step(2);  // the camera takes the setting's zoom
    ASSERT_NEAR(scene->camera->zoom().y, c.zoom, 1e-6);
    const double under_300 = 360.0 + (300.0 - 360.0) / c.zoom;  // the camera centres the world's y 360
    send(InputEvent::Type::TouchPress, 0, {400, 300});
    EXPECT_NEAR(scene->touch_target_y, under_300, 1e-3) << "touch, zoom " << c.zoom;
    send(InputEvent::Type::TouchRelease, 0, {400, 300});

    app.tree().dispatch_input(InputEvent::mouse_button(MouseButton::Left, true, {400, 300}));
    EXPECT_TRUE(scene->touch_active);
    EXPECT_NEAR(scene->touch_target_y, under_300, 1e-3) << "mouse press, zoom " << c.zoom;
    app.tree().dispatch_input(InputEvent::mouse_motion({400, 200}, {0, -100}, kMouseMaskLeft));
    EXPECT_NEAR(scene->touch_target_y, 360.0 + (200.0 - 360.0) / c.zoom, 1e-3) << "mouse drag, zoom " << c.zoom;
    app.tree().dispatch_input(InputEvent::mouse_button(MouseButton::Left, false, {400, 200}));
    EXPECT_FALSE(scene->touch_active);
  }
}

// From the wider bands on, the lower lanes run under the button rows (and the
// top lane of the widest band under PAUSE at full zoom): a button a lane of
// the current band runs under is faded so its hazards show through.
TEST_F(Touch, AButtonOverALaneOfTheBandIsFaded) {
  struct Case {
    std::int64_t stage;
    bool reduced_motion;  // zoom 0.9 when on, else 1.0 at the run's start
    std::vector<const char*> faded;
  };
  const Case cases[] = {
      {1, true, {}},
      {1, false, {}},
      {3, true, {"MobileShootButton", "MobileSlowPulseButton"}},
      {4, true, {"MobileShootButton", "MobileSlowPulseButton"}},
      {4, false, {"MobileBurstButton", "MobileShootButton", "MobileSlowPulseButton", "MobileBankButton",
                  "MobilePauseButton"}},
  };
  for (const Case& c : cases) {
    scene->feedback_reduced_motion = c.reduced_motion;
    scene->current_stage = c.stage;  // the step would set it back from the distance
    scene->_apply_stage_band();
    scene->_apply_camera_position();
    scene->_update_mobile_controls_state();
    for (const Button* b : {scene->mobile_burst_button.get(), scene->mobile_slow_button.get(),
                            scene->mobile_shoot_button.get(), scene->mobile_bank_button.get(),
                            scene->mobile_pause_button.get()}) {
      const bool want_faded =
          std::find_if(c.faded.begin(), c.faded.end(), [&](const char* n) { return b->name() == n; }) != c.faded.end();
      EXPECT_FLOAT_EQ(b->modulate().a, want_faded ? game::MOBILE_FADED_ALPHA : 1.0f)
          << "stage " << c.stage << (c.reduced_motion ? " reduced motion " : " ") << b->name();
    }
  }
}

// The pause button works while the run is paused, and says what it does. A
// tap as a page delivers it: the touch, and the mouse press and release the
// page makes of the first finger. While the run plays the touch presses the
// button and its mouse twin is swallowed (one toggle, not two); while it is
// paused the scene hears nothing and the button, which keeps working, takes
// the mouse twin.
TEST_F(Touch, PauseReadsResumeWhilePaused) {
  const Vec2 pause = centre_of(scene->mobile_pause_button.get());
  const auto tap = [&] {
    send(InputEvent::Type::TouchPress, 0, pause);
    InputEvent down = InputEvent::mouse_button(MouseButton::Left, true, pause);
    down.from_touch = true;
    app.tree().dispatch_input(down);
    send(InputEvent::Type::TouchRelease, 0, pause);
    InputEvent up = InputEvent::mouse_button(MouseButton::Left, false, pause);
    up.from_touch = true;
    app.tree().dispatch_input(up);
  };
  tap();
  EXPECT_TRUE(scene->paused);
  app.step(1);
  EXPECT_EQ(scene->mobile_pause_button->text(), "RESUME");
  EXPECT_FALSE(scene->mobile_burst_button->is_visible()) << "no actions while paused";
  tap();
  EXPECT_FALSE(scene->paused);
  app.step(1);
  EXPECT_EQ(scene->mobile_pause_button->text(), "PAUSE");
}
