// The chamber backdrop: where its ceiling and floor frame the band, where the
// menu vista stands beside the menu panel, and that it records its drawing
// again only when an input changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game/interface/velith_chamber.h"
#include "game/run_scene.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

using namespace plat;
using game::RunScene;
using game::VelithChamber;

namespace {

using Shape = VelithChamber::Shape;

const game::StageVisualData& stage(int n) {
  static const game::StageVisualData rows[] = {RunScene::_stage_visual_data(1), RunScene::_stage_visual_data(2),
                                               RunScene::_stage_visual_data(3), RunScene::_stage_visual_data(4)};
  return rows[n - 1];
}

// At zoom 1 the view is the reference view and the chamber's origin is (0, 0).
void configure_at_zoom_one(VelithChamber& c, Vec2 band, bool menu) {
  c.configure(stage(1), {1280, 720}, {640, 360}, band, menu);
}

std::vector<const Shape*> part(const std::vector<Shape>& shapes, std::string_view name) {
  std::vector<const Shape*> out;
  for (const Shape& s : shapes)
    if (s.part == name) out.push_back(&s);
  return out;
}

Rect2 bounds(const std::vector<const Shape*>& shapes) {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const Shape* s : shapes)
    for (Vec2 p : s->points) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  return {lo, hi - lo};
}

}  // namespace

TEST(VelithChamber, DrawsNothingBeforeItsFirstConfigure) {
  VelithChamber c;
  EXPECT_FALSE(c.configured());
  EXPECT_TRUE(c.shapes().empty());
  EXPECT_TRUE(c.mesh().empty());
}

// The ceiling hangs 78 above the band's top and the floor lies 87 below its
// bottom, each held inside its share of the view.
TEST(VelithChamber, TheRunChamberFramesTheBand) {
  struct Case {
    const char* what;
    Vec2 band;
    float ceiling, floor;
  };
  const Case cases[] = {
      {"stage 1", {245, 475}, 167, 562},
      {"stage 4: both clamped", {162, 590}, 130, 648},
      {"a band high up: the floor held at 0.74 h", {100, 300}, 130, 532.8f},
      {"a band low down: the ceiling held at 0.36 h", {400, 480}, 259.2f, 567},
  };
  for (const Case& k : cases) {
    VelithChamber c;
    configure_at_zoom_one(c, k.band, false);
    EXPECT_NEAR(c.ceiling_height(), k.ceiling, 1e-3) << k.what;
    EXPECT_NEAR(c.floor_height(), k.floor, 1e-3) << k.what;
    const std::vector<Shape> shapes = c.shapes();
    // The ceiling's lip runs along the ceiling height between 0.14 w and 0.86 w.
    const Shape* vault = part(shapes, "ceiling").front();
    EXPECT_FLOAT_EQ(vault->points[3].y, k.ceiling) << k.what;
    EXPECT_FLOAT_EQ(vault->points[3].x, 0.86f * 1280) << k.what;
    const Shape* floor_face = part(shapes, "floor").front();
    EXPECT_FLOAT_EQ(floor_face->points[1].y, k.floor) << k.what;
    EXPECT_FLOAT_EQ(floor_face->points[0].y, k.floor + 22) << k.what;
    // Seven buttresses hang from the top down to just above the ceiling.
    const auto buttresses = part(shapes, "buttress");
    int faces = 0;
    for (const Shape* b : buttresses) faces += b->kind == Shape::Kind::Face;
    EXPECT_EQ(faces, 7) << k.what;
    EXPECT_NEAR(bounds(buttresses).size.y + bounds(buttresses).position.y, k.ceiling - 14, 1e-3) << k.what;
    EXPECT_TRUE(part(shapes, "crystal").empty()) << "no vista in a run: " << k.what;
  }
}

TEST(VelithChamber, TheMenuVistaStandsRightOfTheMenuPanel) {
  VelithChamber c;
  configure_at_zoom_one(c, {245, 475}, true);
  const std::vector<Shape> shapes = c.shapes();
  EXPECT_TRUE(part(shapes, "buttress").empty());
  for (const char* name : {"glow", "spires", "arch", "podium", "crystal"}) EXPECT_FALSE(part(shapes, name).empty()) << name;

  // The sculptures stand right of the main menu panel (x 56 to 760) and inside the view.
  for (const char* name : {"arch", "podium", "crystal"}) {
    const Rect2 r = bounds(part(shapes, name));
    EXPECT_GT(r.position.x, 760.0f) << name;
    EXPECT_LT(r.position.x + r.size.x, 1280.0f) << name;
    EXPECT_GT(r.position.y, 0.0f) << name;
  }
  // The crystal about (0.785 w, 0.244 h): 109 s' above to 132 s' below, 65 s' to each side.
  const Rect2 crystal = bounds(part(shapes, "crystal"));
  EXPECT_NEAR(crystal.position.x, 1004.8f - 65 * 0.76f, 1e-2);
  EXPECT_NEAR(crystal.position.y, 175.68f - 109 * 0.76f, 1e-2);
  EXPECT_NEAR(crystal.position.y + crystal.size.y, 175.68f + 132 * 0.76f, 1e-2);
  // The vista's ceiling at 116 and its floor at 0.785 h, whatever the band.
  EXPECT_FLOAT_EQ(part(shapes, "ceiling").front()->points[3].y, 116.0f);
  EXPECT_FLOAT_EQ(part(shapes, "floor").front()->points[1].y, 565.2f);
  // Spires rise from 0.78 h, the tallest to 0.33 h.
  const Rect2 spires = bounds(part(shapes, "spires"));
  EXPECT_FLOAT_EQ(spires.position.y, 0.33f * 720);
  EXPECT_FLOAT_EQ(spires.position.y + spires.size.y, 0.78f * 720);
}

TEST(VelithChamber, TheAtmosphereComesFirstAndTheEdgesLastWithNoneAtTheBottom) {
  for (const bool menu : {true, false}) {
    VelithChamber c;
    configure_at_zoom_one(c, {245, 475}, menu);
    const std::vector<Shape> shapes = c.shapes();
    ASSERT_GE(shapes.size(), 37u + 24u);
    EXPECT_EQ(shapes.front().part, "atmosphere");
    EXPECT_EQ(shapes.front().color, c.ink()) << "the whole view in ink first";
    EXPECT_EQ(part(shapes, "atmosphere").size(), 37u);
    const auto edges = part(shapes, "edge");
    ASSERT_EQ(edges.size(), 24u);
    EXPECT_EQ(edges.back(), &shapes.back());
    for (const Shape* e : edges) {
      const Rect2 r = bounds({e});
      const bool full_height = r.size.y == 720.0f;
      EXPECT_TRUE(full_height || r.position.y + r.size.y <= 72.0f) << "a strip low down would shade the bottom";
      EXPECT_GT(e->color.a, 0.0f);
      EXPECT_LE(e->color.a, 0.176f + 1e-6f);
    }
  }
}

TEST(VelithChamber, TakesItsInkAndAccentFromThePalette) {
  VelithChamber c;
  game::StageVisualData p = stage(3);
  c.configure(p, {1280, 720}, {640, 360}, {170, 575}, false);
  EXPECT_EQ(c.ink(), VelithChamber::INK.lerp(p.background, 0.24f));
  EXPECT_EQ(c.accent(), VelithChamber::ACCENT.lerp(p.accent.with_alpha(1.0f), 0.32f)) << "the accent's alpha taken as 1";
  EXPECT_EQ(c.palette(), p) << "the whole palette is kept";
}

TEST(VelithChamber, ANonPositiveViewSizeIsTakenAsOne) {
  VelithChamber c;
  c.configure(stage(1), {0, -20}, {100, 50}, {245, 475}, false);
  EXPECT_EQ(c.view_size(), (Vec2{1, 1}));
  EXPECT_EQ(c.position(), (Vec2{99.5f, 49.5f}));
  EXPECT_FALSE(c.shapes().empty());
}

// The camera placement hands it an equal palette every frame: only a real
// change records the drawing again, while the origin always follows the camera.
TEST(VelithChamber, RecordsAgainOnlyWhenAnInputChanges) {
  VelithChamber c;
  c.configure(stage(1), {1422.2222f, 800}, {640, 360}, {245, 475}, true);
  (void)c.mesh();
  ASSERT_EQ(c.redraw_requests(), 1);

  struct Step {
    const char* what;
    game::StageVisualData palette;
    Vec2 view, center, band;
    bool menu;
    bool redraws;
  };
  const Step steps[] = {
      {"the same again", stage(1), {1422.2222f, 800}, {640, 360}, {245, 475}, true, false},
      {"the camera moves along x: the band keeps its place in the view", stage(1), {1422.2222f, 800}, {5640, 360},
       {245, 475}, true, false},
      {"a size within rounding", stage(1), {1422.2223f, 800.0001f}, {5640, 360}, {245, 475}, true, false},
      {"the menu closes", stage(1), {1422.2222f, 800}, {5640, 360}, {245, 475}, false, true},
      {"a new stage's palette and band", stage(2), {1422.2222f, 800}, {5640, 360}, {205, 525}, false, true},
      {"the same stage again", stage(2), {1422.2222f, 800}, {5700, 360}, {205, 525}, false, false},
      {"a zoom step", stage(2), {1400, 787.5f}, {5700, 360}, {205, 525}, false, true},
      {"the menu opens with the same palette", stage(2), {1400, 787.5f}, {5700, 360}, {205, 525}, true, true},
  };
  int requests = c.redraw_requests();
  for (const Step& s : steps) {
    c.configure(s.palette, s.view, s.center, s.band, s.menu);
    EXPECT_EQ(c.needs_redraw(), s.redraws) << s.what;
    EXPECT_EQ(c.redraw_requests(), requests + (s.redraws ? 1 : 0)) << s.what;
    requests = c.redraw_requests();
    EXPECT_NEAR(c.position().x, s.center.x - s.view.x * 0.5f, 1e-3) << "the origin follows the camera: " << s.what;
    EXPECT_NEAR(c.position().y, s.center.y - s.view.y * 0.5f, 1e-3) << s.what;
    (void)c.mesh();
  }
}

// In the scene: the camera placement feeds it every frame.
struct ChamberInTheScene : game::testing::SceneTest {
  VelithChamber* chamber() { return scene->velith_chamber.get(); }
};

TEST_F(ChamberInTheScene, ShowsTheVistaInTheMenuAndTheBandInARun) {
  app.step(2, true);
  ASSERT_NE(chamber(), nullptr);
  ASSERT_TRUE(scene->main_menu_panel->is_visible());
  EXPECT_TRUE(chamber()->configured());
  EXPECT_TRUE(chamber()->menu_mode());
  // Reduced motion (the default) holds the zoom at 0.9: the view is 1280 / 0.9 wide.
  EXPECT_NEAR(chamber()->view_size().x, 1280 / 0.9f, 1e-2);
  EXPECT_NEAR(chamber()->view_size().y, 800.0f, 1e-2);
  EXPECT_EQ(chamber()->palette(), RunScene::_stage_visual_data(1));
  const int idle = chamber()->redraw_requests();
  app.step(30, true);
  EXPECT_EQ(chamber()->redraw_requests(), idle) << "an idle menu records nothing new";
  EXPECT_FALSE(chamber()->needs_redraw());

  scene->start_run();
  app.tree().dispatch_input(InputEvent::key_event(Key::W, true));
  app.step(1, true);
  EXPECT_FALSE(chamber()->menu_mode());
  EXPECT_EQ(chamber()->redraw_requests(), idle + 1);
  // The band in the chamber's space: world y minus the origin (360 - 400).
  EXPECT_NEAR(chamber()->local_arena().x, scene->current_arena_min_y + 40, 1e-3);
  EXPECT_NEAR(chamber()->local_arena().y, scene->current_arena_max_y + 40, 1e-3);
  const float camera_x = scene->camera->position().x;
  app.step(40, true);
  ASSERT_GT(scene->camera->position().x, camera_x + 50.0f);
  EXPECT_EQ(chamber()->redraw_requests(), idle + 1) << "following the craft moves the chamber, it records nothing";
  EXPECT_NEAR(chamber()->position().x + chamber()->view_size().x * 0.5f, scene->camera_base_position.x, 1e-2);

  // A stage change (set by hand: the run's own clock would take it back at the next step).
  scene->current_stage = 3;
  scene->_apply_stage_band();
  scene->_apply_camera_position();
  EXPECT_EQ(chamber()->redraw_requests(), idle + 2) << "a stage change records once";
  EXPECT_EQ(chamber()->palette(), RunScene::_stage_visual_data(3)) << "the raw palette, without the theme's mix";
}
