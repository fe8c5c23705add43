// The portal view: where known world points land on screen, the painter's
// order of overlapping items, and which nodes a pass draws (clips, culls,
// hidden and freed nodes, nodes added while the view is on or off).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/interface/velith_corridor.h"
#include "game/interface/velith_portal_stage.h"
#include "game/interface/velith_portal_view.h"
#include "platform/draw.h"
#include "platform/physics.h"
#include "platform/scene_tree.h"
#include "tests/game/scene_test.h"

using game::VelithPortalView;
using plat::Vec2;

namespace {

// The stage 1 band (225..500) with the craft at its start.
VelithPortalView::Projection stage_one() { return VelithPortalView::Projection::make({1280, 720}, 120.0, 225.0, 500.0); }

}  // namespace

TEST(PortalProjection, KnownPointsLandWhereTheCameraPutsThem) {
  const auto p = stage_one();
  EXPECT_DOUBLE_EQ(p.lateral_scale, 0.66 * 1280.0 / 275.0);
  struct Row {
    const char* what;
    Vec2 world;
    double elevation;
    Vec2 screen;
  };
  const Row rows[] = {
      {"the craft's floor point", {120, 362.5f}, 0, {640.0f, 532.980f}},
      {"the upper band edge at the craft", {120, 225}, 0, {217.6f, 532.980f}},
      {"the lower band edge at the craft", {120, 500}, 0, {1062.4f, 532.980f}},
      {"the floor at the near clip", {-50, 362.5f}, 0, {640.0f, 689.307f}},
      {"the floor at the far clip", {2320, 362.5f}, 0, {640.0f, 169.218f}},
      {"a hazard 1000 ahead, 50 below the middle", {1120, 412.5f}, 0, {702.689f, 250.198f}},
      {"the same hazard's top, raised 10", {1120, 412.5f}, 10, {702.940f, 245.689f}},
  };
  for (const Row& r : rows) {
    const Vec2 s = VelithPortalView::project(p, r.world, r.elevation);
    EXPECT_NEAR(s.x, r.screen.x, 0.01) << r.what;
    EXPECT_NEAR(s.y, r.screen.y, 0.01) << r.what;
  }
  // An arena narrower than 120 scales as if it were 120 wide.
  EXPECT_DOUBLE_EQ(VelithPortalView::Projection::make({1280, 720}, 0, 300, 360).lateral_scale, 0.66 * 1280.0 / 120.0);
}

TEST(PortalPainter, FarthestFirstAndTiesKeepTheSideViewStacking) {
  struct Row {
    double depth;
    int z;
  };
  // Indexed by their registration order.
  const Row rows[] = {
      {500.0, 0},        // 0
      {500.0, -1},       // 1: same depth, lower z: under 0
      {500.000001, 0},   // 2: about equal to 500: after 0 by order, not first by depth
      {800.0, 5},        // 3: farthest of the plain ones
      {100.0, 0},        // 4
      {0.0, 1},          // 5
      {0.000001, 0},     // 6: about zero counts as zero
      {500.01, -5},      // 7: not a tie (0.01 is over the tolerance at 500): before the 500s
      {1000.018, 0},     // 8: the first of a run...
      {1000.009, 9},     // 9: ...within the tolerance of 8
      {1000.0, -9},      // 10: within the tolerance of 9, but not of 8: a run of its own
  };
  std::vector<VelithPortalView::DrawRecord> records;
  for (std::size_t i = 0; i < std::size(rows); ++i) records.push_back({nullptr, 0, rows[i].depth, i, rows[i].z});
  // The input order must not matter.
  std::reverse(records.begin(), records.end());
  VelithPortalView::painter_sort(records);
  std::vector<std::size_t> order;
  for (const auto& r : records) order.push_back(r.order);
  EXPECT_EQ(order, (std::vector<std::size_t>{8, 9, 10, 3, 7, 1, 0, 2, 4, 6, 5}));
}

// -- In the scene -------------------------------------------------------------------------------

namespace {

struct PortalViewInRun : game::testing::LiveRunTest {
  void SetUp() override {
    LiveRunTest::SetUp();
    hold_the_course();
    auto* stage = scene->portal_stage.get();
    ASSERT_NE(stage, nullptr);
    view = stage->view.get();
    ASSERT_NE(view, nullptr);
  }
  // A course-like body: a solid polygon and its collision rectangle.
  plat::Node2D* add_body(const char* name, Vec2 at, plat::Node* parent = nullptr) {
    plat::Node* under = parent ? parent : scene;
    auto* body = under->make_child<plat::Area2D>(name);
    body->set_position(at);
    auto* face = body->make_child<plat::Polygon2D>("HazardShape");
    face->set_polygon({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
    face->set_color({0.9f, 0.2f, 0.2f, 1.0f});
    body->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{40, 40}});
    return body;
  }
  bool listed(const plat::Node* node) {
    plat::Mesh mesh;
    view->render(mesh);
    const auto& r = view->records();
    return std::any_of(r.begin(), r.end(), [&](const auto& rec) { return rec.node == node; });
  }
  float craft_x() { return scene->player->position().x; }
  VelithPortalView* view = nullptr;
};

}  // namespace

TEST_F(PortalViewInRun, ClipsCullsAndHiddenNodes) {
  view->set_active(true);
  plat::Node2D* ahead = add_body("Ahead", {craft_x() + 600.0f, 360.0f});
  plat::Node2D* straddling = add_body("Straddling", {craft_x() - 170.0f, 360.0f});
  plat::Node2D* behind = add_body("Behind", {craft_x() - 300.0f, 360.0f});
  plat::Node2D* far_out = add_body("FarOut", {craft_x() + 2200.0f + 460.0f, 360.0f});
  app.step(1);
  const auto face_of = [](plat::Node* body) { return body->find_child("HazardShape"); };
  EXPECT_TRUE(listed(face_of(ahead)));
  EXPECT_TRUE(listed(face_of(straddling)));
  EXPECT_TRUE(listed(face_of(behind))) << "within the widened window";
  EXPECT_FALSE(listed(face_of(far_out))) << "an origin more than 450 beyond the far clip is culled";

  // Only what survives the clips is drawn: the straddling body is cut at the
  // near clip, the one behind it not drawn at all.
  plat::Mesh mesh;
  view->render(mesh);
  const std::int64_t with_all = view->get_render_stats().polygons;
  behind->hide();
  view->render(mesh);
  EXPECT_EQ(view->get_render_stats().polygons, with_all) << "the body wholly behind the near clip drew nothing";
  straddling->hide();
  view->render(mesh);
  EXPECT_EQ(view->get_render_stats().polygons, with_all - 1) << "the straddling body drew its clipped part";

  // A hidden node draws nothing and stays registered.
  const std::size_t registered = view->registered_count();
  ahead->hide();
  EXPECT_FALSE(listed(face_of(ahead)));
  EXPECT_EQ(view->registered_count(), registered);
  ahead->show();
  EXPECT_TRUE(listed(face_of(ahead)));
}

TEST_F(PortalViewInRun, NodesAddedWhileOffOrOnAreDrawn) {
  plat::Node2D* while_off = add_body("WhileOff", {craft_x() + 500.0f, 360.0f});
  app.step(1);
  view->set_active(true);
  EXPECT_TRUE(listed(while_off->find_child("HazardShape"))) << "found by the walk at activation";

  plat::Node2D* while_on = add_body("WhileOn", {craft_x() + 700.0f, 360.0f});
  app.step(1);
  EXPECT_TRUE(listed(while_on->find_child("HazardShape"))) << "followed through the child-added notice";

  // A node made after a freed one, perhaps where it lay, is a new node.
  plat::Node* freed_face = while_on->find_child("HazardShape");
  while_on->queue_free();
  app.step(1);
  EXPECT_FALSE(listed(freed_face));
  plat::Node2D* successor = add_body("WhileOn", {craft_x() + 700.0f, 360.0f});
  app.step(1);
  EXPECT_TRUE(listed(successor->find_child("HazardShape")));
}

TEST_F(PortalViewInRun, CorridorWallsRiseHighestAndCastFootprints) {
  scene->player->set_position({3000.0f, 362.5f});
  auto* corridor = scene->make_child<game::VelithCorridor>("PortalCorridor");
  ASSERT_TRUE(corridor->configure(scene, 0)) << corridor->admission.reason();
  plat::Node2D* body = add_body("Ahead", {3700.0f, 362.5f});
  view->set_active(true);
  app.step(1);
  plat::Mesh mesh;
  view->render(mesh);
  const auto stats = view->get_render_stats();
  EXPECT_EQ(stats.footprints, 2 + 1 + 1) << "two walls, the body and the craft";
  EXPECT_GE(stats.polygons, 2 + 1);
  EXPECT_EQ(stats.unsupported_shapes, 0);
  EXPECT_EQ(stats.labels, 0);
  EXPECT_GT(stats.line_segments, 8) << "the environment's lines and the walls' edges";
  // The wall's face is raised to 40: its top lies above that of a body raised to 10 at the same spot.
  const auto& p = view->projection();
  EXPECT_LT(VelithPortalView::project(p, {3700, 362.5f}, 40).y, VelithPortalView::project(p, {3700, 362.5f}, 10).y);
  (void)body;
}

TEST_F(PortalViewInRun, ItsPictureIsPartOfTheFramesOneDrawList) {
  view->set_active(true);
  add_body("Ahead", {craft_x() + 600.0f, 360.0f});
  app.step(2);
  plat::DrawList list;
  app.tree().build_draw_list(list);
  const std::uint32_t ink = plat::pack_color(VelithPortalView::INK);
  EXPECT_TRUE(std::any_of(list.vertices.begin(), list.vertices.end(), [&](const auto& v) { return v.rgba == ink; }));
  EXPECT_FALSE(view->mesh().empty());
  view->set_active(false);
  app.tree().build_draw_list(list);
  EXPECT_FALSE(std::any_of(list.vertices.begin(), list.vertices.end(), [&](const auto& v) { return v.rgba == ink; }))
      << "switched off, the side view shows";
}

TEST_F(PortalViewInRun, InverseOfTheProjectionAtTheCraft) {
  view->set_active(true);
  const auto& p = view->projection();
  for (double y : {p.arena_min + 10.0, p.center_y, p.arena_max - 10.0}) {
    const Vec2 s = VelithPortalView::project(p, {static_cast<float>(p.origin_x), static_cast<float>(y)});
    EXPECT_NEAR(view->screen_x_to_world_y(s.x), y, 1e-3);
  }
  EXPECT_DOUBLE_EQ(view->screen_x_to_world_y(-5000.0), p.arena_min) << "clamped to the band";
}

TEST_F(PortalViewInRun, LabelsBeyondTheFarClipStayListedButUndrawn) {
  view->set_active(true);
  auto* near_label = scene->make_child<plat::Label2D>("NearLabel", "GATE");
  near_label->set_position({craft_x() + 500.0f, 360.0f});
  auto* far_label = scene->make_child<plat::Label2D>("FarLabel", "FAR GATE");
  far_label->set_position({craft_x() + 2300.0f, 360.0f});
  auto* empty_label = scene->make_child<plat::Label2D>("EmptyLabel", "");
  empty_label->set_position({craft_x() + 600.0f, 360.0f});
  app.step(1);
  EXPECT_TRUE(listed(far_label)) << "its origin lies inside the widened window";
  EXPECT_TRUE(listed(near_label));
  EXPECT_EQ(view->get_render_stats().labels, 1) << "only the near label with text is drawn";
  const plat::Json stats = view->get_render_stats().to_json();
  EXPECT_EQ(stats["viewport"]["width"], 1280.0);
  EXPECT_EQ(stats["projection"]["near"], -170.0);
}
