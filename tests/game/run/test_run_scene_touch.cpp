// The touch router: a finger on the playfield steers, a finger on a button
// presses it at touch-down and never steers.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_start.h"
#include "game/craft/player_controller.h"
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
  HeadlessApp app;
  RunScene* scene = nullptr;
};

}  // namespace

TEST_F(Touch, OneFingerSteersASecondIsIgnored) {
  ASSERT_TRUE(scene->mobile_controls_root->is_visible_in_tree());
  send(InputEvent::Type::TouchPress, 0, {400, 300});
  EXPECT_TRUE(scene->touch_active);
  EXPECT_DOUBLE_EQ(scene->touch_target_y, 300.0);
  send(InputEvent::Type::TouchPress, 1, {500, 450});
  EXPECT_DOUBLE_EQ(scene->touch_target_y, 300.0) << "the second finger does not steer";
  send(InputEvent::Type::TouchDrag, 0, {410, 260});
  EXPECT_DOUBLE_EQ(scene->touch_target_y, 260.0);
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
  EXPECT_FLOAT_EQ(scene->player->position().y, 260.0f);
}
