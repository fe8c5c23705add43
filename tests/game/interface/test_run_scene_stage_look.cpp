// The stage look as the camera moves: the lane guides and the background strip
// follow the span, and the guides re-record only when their look changes.
#include <gtest/gtest.h>

#include <string>

#include "app/game_start.h"
#include "game/interface/velith_chamber.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "tests/game/scene_test.h"

using namespace plat;
using game::RunScene;

namespace {

struct StageLookCamera : game::testing::LiveRunTest {
  void SetUp() override {
    LiveRunTest::SetUp();
    app.tree().dispatch_input(InputEvent::key_event(Key::W, true));
  }
  Line2D* line(const char* name) { return scene->get_node_as<Line2D>(std::string("LaneGuide/") + name); }
};

const char* const kShownAtStageOne[] = {"HighLane", "TopLane", "MiddleLane", "GroundLine"};

}  // namespace

TEST_F(StageLookCamera, AMovingCameraMovesTheGuidesWithoutRedrawingThem) {
  app.step(1, true);  // the frame records every mesh
  const float camera_x = scene->camera->position().x;
  app.step(45);
  ASSERT_GT(scene->camera->position().x, camera_x + 100.0f) << "the camera follows the craft";
  for (const char* name : kShownAtStageOne) {
    Line2D* l = line(name);
    EXPECT_FALSE(l->needs_redraw()) << name;
    // On screen the line still runs from one span edge to the other.
    const Transform2D xf = l->global_transform();
    EXPECT_NEAR(xf.xform(l->points().front()).x, scene->_visual_span_left_x(), 0.01) << name;
    EXPECT_NEAR(xf.xform(l->points().back()).x, scene->_visual_span_right_x(), 0.01) << name;
  }
  EXPECT_NEAR(scene->background->position().x, scene->_visual_span_left_x(), 0.01);
  EXPECT_NEAR(scene->background->size().x, 7200.0, 0.01);

  scene->current_stage = 2;
  scene->_apply_stage_band();
  for (const char* name : kShownAtStageOne) EXPECT_TRUE(line(name)->needs_redraw()) << name << " takes stage 2's look";
  EXPECT_FLOAT_EQ(line("GroundLine")->points()[0].y, 560.0f);
  EXPECT_TRUE(line("BottomLane")->is_visible());
}

// From theme style level 5 the stage look leans toward the theme's accent: 16 %
// for the background and the labels, 22 % for the guides and the ground line.
TEST_F(StageLookCamera, FromThemeStyleLevelFiveTheWholeStageLookTakesTheAccent) {
  struct Case {
    const char* what;
    std::int64_t xp;  // gained from level 1
    float stage_mix, lane_mix;
    Color accent;
  };
  const Case cases[] = {
      {"level 4: the palette unmixed", 180 + 295 + 410, 0.0f, 0.0f, {1.0f, 0.58f, 0.24f, 1.0f}},
      {"level 5: Ember Grid on Automatic", 525, 0.16f, 0.22f, {1.0f, 0.38f, 0.12f, 1.0f}},
  };
  scene->current_stage = 2;
  scene->_apply_stage_band();
  const RunScene::StageVisualData p = RunScene::_stage_visual_data(2);
  for (const Case& k : cases) {
    scene->_apply_player_xp_gain(k.xp);
    EXPECT_EQ(scene->_style_theme_accent_color(), k.accent) << k.what;
    const Color a = k.accent;
    EXPECT_EQ(scene->background->color(), p.background.lerp({a.r * 0.18f, a.g * 0.14f, a.b * 0.12f, 1}, k.stage_mix))
        << k.what;
    EXPECT_EQ(scene->stage_label->self_modulate(), p.stage.lerp(a, k.stage_mix)) << k.what;
    EXPECT_EQ(scene->status_label->self_modulate(), p.accent.lerp(a, k.stage_mix)) << k.what;
    // Stage 2: four lanes, the third (y 410) is the centre guide.
    EXPECT_EQ(line("MiddleLane")->default_color(), p.center_lane.lerp(a, k.lane_mix)) << k.what;
    EXPECT_EQ(line("BottomLane")->default_color(), p.lane.lerp(a, k.lane_mix)) << k.what;
    EXPECT_EQ(line("GroundLine")->default_color(), p.ground.lerp(a, k.lane_mix)) << k.what;
  }
  // The chamber always takes the raw palette.
  scene->_apply_camera_position();
  EXPECT_EQ(scene->velith_chamber->palette(), p);
}
