// The stage look as the camera moves: the lane guides and the background strip
// follow the span, and the guides re-record only when their look changes.
#include <gtest/gtest.h>

#include <string>

#include "app/game_start.h"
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
