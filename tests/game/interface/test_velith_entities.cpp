// The facet finish: which polygons get it, that later bodies get it at the end
// of the frame they arrive in, and the shading it draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "game/interface/velith_entities.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/physics.h"
#include "tests/game/scene_test.h"

using namespace plat;
using game::VelithEntities;

namespace {

bool finished(const Polygon2D* p) {
  return p->has_tag(VelithEntities::FACET_TAG) && p->material().shader == VelithEntities::facet_shader();
}

Polygon2D* polygon(Node* parent, const std::string& name, std::vector<Vec2> points = {{-10, -6}, {12, 0}, {-10, 6}}) {
  auto* p = parent->make_child<Polygon2D>();
  p->set_name(name);
  p->set_polygon(std::move(points));
  return p;
}

// A small world under a root 2D node, in a tree, as the run scene holds it.
struct FacetWorld : ::testing::Test {
  void SetUp() override {
    root = app.tree().root()->make_child<Node2D>();
    root->set_name("World");
  }
  void end_of_frame() { app.tree().flush_deferred(); }
  HeadlessApp app;
  Node2D* root = nullptr;
};

}  // namespace

TEST_F(FacetWorld, PicksTheBodiesByTheirPolygonNames) {
  struct Case {
    const char* name;
    bool finished;
  };
  const Case cases[] = {
      {"ShardShape", true},          {"AmmoBulletCapsuleShape", true},        {"GreenHealthPackBody", true},
      {"HazardShape", true},         {"CrackedTargetShape", true},            {"MovingHazardShape", true},
      {"BossRedTriangleShape", true}, {"BossMovingHazardShape", true},        {"BossSmallRedShardShape", true},
      {"BossBlueAmmoCapsule", true}, {"BossTealCrackedWeakPointPlate", true}, {"BossCannonSlugBody", true},
      {"CoreGlow", false},           {"ShardGlow", false},                    {"Body", false},
      {"ShieldPip", false},          {"hazardshape", false},
  };
  for (const Case& k : cases) {
    auto* entity = root->make_child<Area2D>();
    Polygon2D* p = polygon(entity, k.name);
    VelithEntities::decorate_existing(root);
    EXPECT_EQ(finished(p), k.finished) << k.name;
    if (!k.finished) {
      EXPECT_EQ(p->material().shader, kDefaultShader) << k.name;
    }
  }
}

TEST_F(FacetWorld, RecordsTheBodysBoxAndLeavesOddPolygonsPlain) {
  struct Case {
    const char* what;
    std::vector<Vec2> points;
    bool finished;
    float box[4];
  };
  const Case cases[] = {
      {"a triangle", {{-10, -6}, {12, 0}, {-10, 6}}, true, {-10, -6, 22, 12}},
      {"a flat sliver keeps its own proportions", {{0, 0}, {100, 1}, {0, 4}}, true, {0, 0, 100, 4}},
      {"two points", {{0, 0}, {10, 10}}, false, {}},
      {"all on one horizontal line", {{0, 5}, {10, 5}, {20, 5}}, false, {}},
      {"all on one vertical line", {{3, 0}, {3, 10}, {3, 20}}, false, {}},
  };
  for (const Case& k : cases) {
    Polygon2D* p = polygon(root->make_child<Node2D>(), "HazardShape", k.points);
    VelithEntities::decorate_existing(root);
    ASSERT_EQ(finished(p), k.finished) << k.what;
    if (!k.finished) continue;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p->material().param[i], k.box[i]) << k.what << " body_bounds " << i;
  }
  // A polygon with a material or a texture of its own is left alone.
  Polygon2D* own_material = polygon(root->make_child<Node2D>(), "ShardShape");
  Material m;
  m.shader = register_shader("test_someone_elses", "void main() { gl_FragColor = v_color; }\n");
  own_material->set_material(m);
  Polygon2D* textured = polygon(root->make_child<Node2D>(), "ShardShape");
  textured->set_texture(create_texture(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255}.data()));
  VelithEntities::decorate_existing(root);
  EXPECT_EQ(own_material->material().shader, m.shader);
  EXPECT_FALSE(own_material->has_tag(VelithEntities::FACET_TAG));
  EXPECT_FALSE(finished(textured));
}

TEST_F(FacetWorld, OnlyTheCraftsOwnBodyTakesTheFinish) {
  auto* craft = root->make_child<game::PlayerController>();
  Polygon2D* craft_body = polygon(craft, "Body");
  auto* other = root->make_child<Area2D>();
  Polygon2D* other_body = polygon(other, "Body");
  auto* loose = root->make_child<Node2D>();
  Polygon2D* loose_body = polygon(loose, "Body");
  VelithEntities::decorate_existing(root);
  EXPECT_TRUE(finished(craft_body));
  EXPECT_FALSE(finished(other_body));
  EXPECT_FALSE(finished(loose_body));
}

TEST_F(FacetWorld, NeverEntersStaticBodiesLinesShapesOrScreenLayers) {
  auto* wall = root->make_child<StaticBody2D>();
  Polygon2D* in_wall = polygon(wall, "HazardShape");
  auto* hud = root->make_child<CanvasLayer>();
  Polygon2D* on_screen = polygon(hud, "HazardShape");
  auto* line = root->make_child<Line2D>();
  Polygon2D* under_line = polygon(line, "HazardShape");
  auto* shape = root->make_child<CollisionShape2D>();
  Polygon2D* under_shape = polygon(shape, "HazardShape");
  VelithEntities::decorate_existing(root);
  for (const Polygon2D* p : {in_wall, on_screen, under_line, under_shape}) EXPECT_FALSE(finished(p));
  // Nor does it watch them: a body added there later stays plain too.
  Polygon2D* later = polygon(wall, "ShardShape");
  end_of_frame();
  EXPECT_FALSE(finished(later));
}

// The creator adds the entity first and its polygons and points after: the
// finish waits for the end of the frame.
TEST_F(FacetWorld, BodiesAddedLaterAreFinishedAtTheEndOfTheirFrame) {
  auto* course = root->make_child<Node2D>();
  VelithEntities::decorate_existing(root);

  auto* entity = course->make_child<Area2D>();
  Polygon2D* shape = polygon(entity, "CrackedTargetShape", {});
  EXPECT_FALSE(shape->has_tag(VelithEntities::FACET_TAG)) << "nothing at once";
  shape->set_polygon({{-16, -16}, {16, -16}, {16, 16}, {-16, 16}});
  end_of_frame();
  EXPECT_TRUE(finished(shape));

  // A polygon added to a finished entity later still gets the finish.
  Polygon2D* plate = polygon(entity, "BossTealCrackedWeakPointPlate");
  end_of_frame();
  EXPECT_TRUE(finished(plate));

  // An entity freed in the frame it arrived in is skipped.
  auto* brief = course->make_child<Area2D>();
  polygon(brief, "ShardShape");
  Node::destroy(brief);
  end_of_frame();  // no use of the freed entity
  auto* queued = course->make_child<Area2D>();
  Polygon2D* queued_shape = polygon(queued, "ShardShape");
  queued->queue_free();
  end_of_frame();
  EXPECT_FALSE(queued_shape->has_tag(VelithEntities::FACET_TAG));
}

TEST_F(FacetWorld, DecoratingAgainOrReaddingStacksNothing) {
  auto* course = root->make_child<Node2D>();
  auto* entity = course->make_child<Area2D>();
  Polygon2D* shape = polygon(entity, "HazardShape");
  VelithEntities::decorate_existing(root);
  VelithEntities::decorate_existing(root);
  ASSERT_TRUE(finished(shape));
  const Material first = shape->material();
  EXPECT_EQ(course->child_added.connection_count(), 1u);

  std::unique_ptr<Node> taken = course->remove_child(entity);
  course->add_child(std::move(taken));
  end_of_frame();
  EXPECT_EQ(shape->material(), first);
  EXPECT_EQ(course->child_added.connection_count(), 1u);
  EXPECT_EQ(entity->child_added.connection_count(), 1u);
}

// The shading: a bright upper plane over the slanted edge, a dark lower one,
// a slightly dark left one and the strongest glint on the edge itself.
TEST(FacetShade, SplitsTheBoxIntoThreePlanesWithAGlintOnTheEdge) {
  const Color base{0.5f, 0.25f, 0.75f, 0.6f};
  struct Case {
    const char* what;
    Vec2 p;
    float light;
    float glint;  // the part mixed toward the base lightened by 0.12
  };
  const Case cases[] = {
      {"upper plane", {0.5f, 0.1f}, 1.14f, 0.0f},
      {"between the planes", {0.5f, 0.58f}, 0.98f, 0.0f},
      {"lower plane", {0.5f, 0.95f}, 0.78f, 0.0f},
      {"left plane", {0.1f, 0.5f}, 0.91f, 0.0f},
      {"left and lower", {0.1f, 0.6f}, 0.71f, 0.0f},
      {"on the slanted edge", {0.5f, 0.44f + 0.18f * 0.5f}, 0.98f, 0.34f},
  };
  for (const Case& k : cases) {
    const Color c = VelithEntities::shade(base, k.p);
    auto expect = [&](float b) { return b * k.light + (b + 0.12f - b * k.light) * k.glint; };
    EXPECT_NEAR(c.r, expect(base.r), 1e-5) << k.what;
    EXPECT_NEAR(c.g, expect(base.g), 1e-5) << k.what;
    EXPECT_NEAR(c.b, std::min(1.0f, expect(base.b)), 1e-5) << k.what;
    EXPECT_EQ(c.a, base.a) << k.what;
  }
  // The glint fades within 0.018 of the edge, and the result stays in 0 to 1.
  const float edge = 0.44f + 0.18f * 0.5f;
  const Color near_edge = VelithEntities::shade(base, {0.5f, edge + 0.009f});
  EXPECT_GT(near_edge.r, 0.5f * 0.98f);
  EXPECT_LT(near_edge.r, VelithEntities::shade(base, {0.5f, edge}).r);
  EXPECT_EQ(VelithEntities::shade({1, 1, 1, 1}, {0.5f, 0.1f}), (Color{1, 1, 1, 1}));
}

// In the scene: the craft and the course's bodies reach the draw list with the
// finish, their own coordinates as the shading's texture coordinate.
struct FacetsInTheScene : game::testing::LiveRunTest {};

TEST_F(FacetsInTheScene, TheCraftAndTheCoursesBodiesDrawFaceted) {
  auto* craft_body = scene->player->get_node_as<Polygon2D>("Body");
  ASSERT_NE(craft_body, nullptr);
  EXPECT_TRUE(finished(craft_body));
  app.tree().dispatch_input(InputEvent::key_event(Key::W, true));
  app.step(240, false);
  int course_bodies = 0;
  std::vector<Node*> pending{scene->spawner.get()};
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    for (const auto& c : n->children()) pending.push_back(c.get());
    auto* p = dynamic_cast<Polygon2D*>(n);
    if (!p || !VelithEntities::is_solid_body_name(p->name())) continue;
    if (n->is_queued_for_deletion()) continue;
    EXPECT_TRUE(finished(p)) << p->path();
    ++course_bodies;
  }
  EXPECT_GT(course_bodies, 0) << "the spawner made bodies in four seconds";

  app.step(1, true);
  const DrawList& list = app.last_draw_list();
  const DrawBatch* faceted = nullptr;
  for (const DrawBatch& b : list.batches)
    if (b.material == craft_body->material()) faceted = &b;
  ASSERT_NE(faceted, nullptr) << "the craft's body draws with its own finish";
  // Its texture coordinates are its own points, inside its box.
  const float* box = craft_body->material().param;
  for (std::uint32_t i = faceted->first_index; i < faceted->first_index + faceted->index_count; ++i) {
    const DrawVertex& v = list.vertices[list.indices[i]];
    EXPECT_GE(v.u, box[0] - 1e-3f);
    EXPECT_LE(v.u, box[0] + box[2] + 1e-3f);
    EXPECT_GE(v.v, box[1] - 1e-3f);
    EXPECT_LE(v.v, box[1] + box[3] + 1e-3f);
  }
}
