// Overlap areas and the character box: what enters and exits when, the fixed
// delivery order after the step, handlers that free things, and sliding into
// walls without sinking into them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics.h"
#include "platform/scene_tree.h"
#include "platform/ui/control.h"

using namespace plat;

namespace {

// The parent owns the new area, and remove_child hands that ownership back as a unique_ptr; the
// returned pointer is good only while the node lives. The child must be named "Shape", because
// shape_of looks it up by that name.
Area2D* make_area(Node* parent, const std::string& name, Vec2 at, Shape2D shape) {
  auto* a = parent->make_child<Area2D>(name);
  a->set_position(at);
  a->make_child<CollisionShape2D>("Shape", shape);
  return a;
}

// `at` is the centre and `size` the full extent: a box of {20, 20} at {0, 0} reaches from -10 to
// 10 on both axes.
CharacterBody2D* make_box(Node* parent, const std::string& name, Vec2 at, Vec2 size) {
  auto* b = parent->make_child<CharacterBody2D>(name);
  b->set_position(at);
  b->make_child<CollisionShape2D>("Shape", RectangleShape{size});
  return b;
}

// Unlike make_box this takes the wall by its corner and size. Shapes are centred on their node, so
// the node goes to the rectangle's centre: {0, 100, 400, 20} puts it at (200, 110) with the top
// face at y = 100.
StaticBody2D* make_wall(Node* parent, const std::string& name, Rect2 r) {
  auto* w = parent->make_child<StaticBody2D>(name);
  w->set_position(r.center());
  w->make_child<CollisionShape2D>("Shape", RectangleShape{r.size});
  return w;
}

// The cast is unchecked, so this is only for nodes whose child "Shape" is a CollisionShape2D, as
// the helpers above build them.
CollisionShape2D* shape_of(Node* n) { return static_cast<CollisionShape2D*>(n->find_child("Shape")); }

// Records every overlap signal of the areas it watches as "Area>enter>Other".
struct Journal {
  std::vector<std::string> lines;
  // The handlers hold a pointer to this journal and a copy of the area's name, so writing a line
  // does not touch the area. All four signals feed one list, which is what lets the tests compare
  // the order across areas and kinds.
  void watch(Area2D* a) {
    const std::string who = a->name();
    a->body_entered.connect_untargeted([this, who](Node* n) { lines.push_back(who + ">enter>" + n->name()); });
    a->body_exited.connect_untargeted([this, who](Node* n) { lines.push_back(who + ">exit>" + n->name()); });
    a->area_entered.connect_untargeted([this, who](Area2D* n) { lines.push_back(who + ">enter>" + n->name()); });
    a->area_exited.connect_untargeted([this, who](Area2D* n) { lines.push_back(who + ">exit>" + n->name()); });
  }
  // Hands out the lines and leaves the list empty, so each check sees only what was logged since
  // the previous take.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace

// --- Shapes --------------------------------------------------------------------

TEST(PhysicsShapes, OverlapTableAcrossKinds) {
  auto circle = [](Vec2 c, float r) { WorldShape s; s.circle = true; s.center = c; s.radius = r; return s; };
  // Takes the half size, not the full one: centre 19 with half 10 spans 9 to 29, which a circle of
  // radius 10 around the origin reaches by 1.
  auto rect = [](Vec2 c, Vec2 half) { WorldShape s; s.circle = false; s.center = c; s.half = half; return s; };
  struct Case {
    const char* what;
    WorldShape a, b;
    bool overlap;
  };
  // Shapes that only touch do not overlap: centres 20 apart with radii 10 + 10 give false. In the
  // corner case the bounding boxes do cross, as the rectangle starts at (8, 8), but that corner is
  // about 11.3 from the centre and the radius is 10.
  const Case cases[] = {
      {"circles apart", circle({0, 0}, 10), circle({25, 0}, 10), false},
      {"circles crossing", circle({0, 0}, 10), circle({19, 0}, 10), true},
      {"circles touching", circle({0, 0}, 10), circle({20, 0}, 10), false},
      {"circle near a rect's corner, outside", circle({0, 0}, 10), rect({18, 18}, {10, 10}), false},
      {"circle over a rect's edge", circle({0, 0}, 10), rect({19, 0}, {10, 10}), true},
      {"circle inside a rect", circle({0, 0}, 1), rect({0, 0}, {50, 50}), true},
      {"rects crossing", rect({0, 0}, {10, 5}), rect({19, 9}, {10, 5}), true},
      {"rects touching", rect({0, 0}, {10, 5}), rect({20, 0}, {10, 5}), false},
      {"zero radius overlaps nothing", circle({0, 0}, 0), rect({0, 0}, {10, 10}), false},
      {"flat rect overlaps nothing", rect({0, 0}, {10, 0}), rect({0, 0}, {10, 10}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shapes_overlap(c.a, c.b), c.overlap) << c.what;
    // Overlap must not depend on the argument order, which matters most for a circle against a
    // rectangle, where the two sides are of different kinds.
    EXPECT_EQ(shapes_overlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
  }
}

TEST(PhysicsShapes, GlobalScaleAppliesAndBadSizesBecomeEmpty) {
  SceneTree tree;
  auto* holder = tree.root()->make_child<Node2D>("Holder");
  holder->set_scale({2.0f, 3.0f});
  auto* a = make_area(holder, "Zone", {10, 0}, RectangleShape{{10, 10}});
  // A plain node below the shape must add nothing to the collected list: the two entries expected
  // are Shape and Round.
  shape_of(a)->make_child<Node2D>("Ignored");
  a->make_child<CollisionShape2D>("Round", CircleShape{4});
  std::vector<WorldShape> shapes;
  a->collect_world_shapes(shapes);
  ASSERT_EQ(shapes.size(), 2u);
  // The holder's scale {2, 3} acts on place and size alike: x is 10 * 2 = 20, and the half size 5
  // becomes 5 * 2 = 10 by 5 * 3 = 15.
  EXPECT_EQ(shapes[0].center, (Vec2{20, 0}));
  EXPECT_EQ(shapes[0].half, (Vec2{10, 15}));
  EXPECT_FLOAT_EQ(shapes[1].radius, 12.0f) << "radius takes the larger scale";

  auto* s = shape_of(a);
  s->set_circle_radius(-5.0f);
  EXPECT_EQ(s->circle_radius(), 0.0f);
  // Each component is judged by itself: the NaN width becomes 0 while the height of 4 is kept.
  s->set_rect_size({std::nanf(""), 4.0f});
  EXPECT_EQ(s->rect_size(), (Vec2{0.0f, 4.0f}));
}

// Shapes are kept placed in world space between steps: every change that moves
// one, at any height above it, must show at the next read, exactly as placing
// them afresh would give.
TEST(PhysicsShapes, KeptShapesFollowEveryChangeThatMovesThem) {
  struct Scene {
    SceneTree tree;
    Node2D* holder = nullptr;  // Holder / Plain (a Node) / Zone / Shape
    Node2D* other = nullptr;   // another Node2D the zone may move under
    Control* panel = nullptr;  // Holder / Panel (a Control) / Boxed / Shape
    Area2D* zone = nullptr;
    Area2D* boxed = nullptr;
  };
  const auto build = [](Scene& s) {
    s.holder = s.tree.root()->make_child<Node2D>("Holder");
    s.holder->set_position({100, 50});
    s.other = s.tree.root()->make_child<Node2D>("Other");
    s.other->set_position({-30, 7});
    Node* plain = s.holder->make_child<Node>("Plain");
    s.zone = make_area(plain, "Zone", {10, 0}, RectangleShape{{10, 10}});
    s.zone->make_child<CollisionShape2D>("Round", CircleShape{4})->set_position({3, 3});
    s.panel = s.holder->make_child<Control>("Panel");
    s.boxed = make_area(s.panel, "Boxed", {5, 5}, CircleShape{6});
  };
  // What placing the shapes afresh gives, from the transforms as they are.
  const auto placed_afresh = [](const CollisionObject2D* o) {
    // Works the placement out anew from the transforms, as the reference for the kept shapes. Only
    // direct children that are enabled shapes count, in child order, so adding, removing,
    // disabling or swapping shapes changes this list too.
    std::vector<std::pair<Vec2, Vec2>> out;  // centre, half size (or radius twice)
    for (const auto& c : o->children()) {
      const auto* s = dynamic_cast<const CollisionShape2D*>(c.get());
      if (!s || s->is_disabled()) continue;
      const Transform2D xf = o->global_transform() * s->local_transform();
      // The lengths of the two axis vectors give the scale even when the node is turned. A
      // rotation therefore moves the centres, but the half sizes stay along the world axes.
      const float sx = xf.x.length(), sy = xf.y.length();
      if (s->is_circle()) out.push_back({xf.origin, Vec2{1, 1} * (s->circle_radius() * std::max(sx, sy))});
      else out.push_back({xf.origin, s->rect_size() * 0.5f * Vec2{sx, sy}});
    }
    return out;
  };
  const auto kept = [](const CollisionObject2D* o) {
    std::vector<std::pair<Vec2, Vec2>> out;
    // A circle is written as its radius twice, the same form the reference uses, so that circles
    // and rectangles can be compared in one list.
    for (const WorldShape& w : o->world_shapes()) out.push_back({w.center, w.circle ? Vec2{w.radius, w.radius} : w.half});
    return out;
  };
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const Case cases[] = {
      {"the holder moves", [](Scene& s) { s.holder->set_position({400, -20}); }},
      {"the holder turns", [](Scene& s) { s.holder->set_rotation(0.5f); }},
      {"the holder scales", [](Scene& s) { s.holder->set_scale({2, 3}); }},
      {"the zone moves to a global position", [](Scene& s) { s.zone->set_global_position({0, 0}); }},
      {"a shape moves", [](Scene& s) { shape_of(s.zone)->set_position({-8, 2}); }},
      {"a shape grows", [](Scene& s) { shape_of(s.zone)->set_rect_size({40, 2}); }},
      {"a shape is disabled", [](Scene& s) { shape_of(s.zone)->set_disabled(true); }},
      {"a shape is added", [](Scene& s) { s.zone->make_child<CollisionShape2D>("More", CircleShape{9}); }},
      {"a shape is removed", [](Scene& s) { s.zone->remove_child(shape_of(s.zone)); }},
      {"the shapes swap places", [](Scene& s) { s.zone->move_child(s.zone->find_child("Round"), 0); }},
      {"the zone moves under another node", [](Scene& s) { s.zone->reparent(s.other); }},
      {"the zone leaves, moves and comes back",
       [](Scene& s) {
         Node* plain = s.zone->parent();
         // The zone has to be held here while it is outside the tree; dropping the returned
         // pointer would free it and leave s.zone dangling.
         std::unique_ptr<Node> out = plain->remove_child(s.zone);
         // The holder moves while the zone is not below it, so nothing on the way down can tell
         // the zone. Its old placement must be given up when it comes back.
         s.holder->set_position({-500, 0});
         plain->add_child(std::move(out));
       }},
      {"a control above moves", [](Scene& s) { s.panel->set_position({300, 300}); }},
  };
  for (const Case& c : cases) {
    Scene s;
    build(s);
    s.tree.physics_step();  // places everything once
    c.change(s);
    EXPECT_EQ(kept(s.zone), placed_afresh(s.zone)) << c.what;
    // The second area is compared in every case as well, so a change meant for the zone must leave
    // the boxed one correctly placed.
    EXPECT_EQ(kept(s.boxed), placed_afresh(s.boxed)) << c.what;
    s.tree.physics_step();
    EXPECT_EQ(kept(s.zone), placed_afresh(s.zone)) << c.what << ", a step later";
  }
}

// --- Enter and exit ------------------------------------------------------------

TEST(AreaOverlap, BodyAlreadyInsideEntersOnceWhenMonitoringStarts) {
  SceneTree tree;
  Journal log;
  auto* zone = make_area(tree.root(), "Zone", {0, 0}, CircleShape{50});
  // Monitoring goes off before the first step, so the ship is already inside when the zone starts
  // to look.
  zone->set_monitoring(false);
  log.watch(zone);
  make_box(tree.root(), "Ship", {10, 0}, {8, 8});
  tree.physics_step();
  EXPECT_TRUE(log.take().empty());
  zone->set_monitoring(true);
  EXPECT_TRUE(log.take().empty()) << "nothing is reported before the next step";
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>enter>Ship"}));
  tree.physics_step();
  tree.physics_step();
  EXPECT_TRUE(log.take().empty()) << "staying inside is not entering again";
  EXPECT_TRUE(zone->overlaps_body(tree.root()->find_child("Ship")));
}

TEST(AreaOverlap, LeavingAndResizingEnterAndExit) {
  SceneTree tree;
  Journal log;
  auto* zone = make_area(tree.root(), "Zone", {0, 0}, CircleShape{20});
  log.watch(zone);
  // The box spans x from 29 to 31. A radius of 20 misses it, 40 reaches it and 10 loses it again;
  // the rectangle 80 wide reaches to 40 and takes it back in.
  auto* ship = make_box(tree.root(), "Ship", {30, 0}, {2, 2});
  tree.physics_step();
  EXPECT_TRUE(log.take().empty());

  shape_of(zone)->set_circle_radius(40);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>enter>Ship"}));
  EXPECT_EQ(zone->overlapping_bodies(), (std::vector<Node*>{ship}));

  shape_of(zone)->set_circle_radius(10);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>exit>Ship"}));

  shape_of(zone)->set_shape(RectangleShape{{80, 10}});
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>enter>Ship"}));
  // This time the body moves and the area stays, which has to end the pair just as a shrinking
  // shape does.
  ship->set_position({500, 0});
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>exit>Ship"}));
  EXPECT_TRUE(zone->overlapping_bodies().empty());
}

TEST(AreaOverlap, SubclassesThatSkipTheBaseEnterAndExitStillRegister) {
  // Game areas override on_enter_tree and on_exit_tree; forgetting the base call
  // must not drop them from the physics world.
  struct Forgetful : Area2D {
    using Area2D::Area2D;
    int entered = 0;
    void on_enter_tree() override { ++entered; }
    void on_exit_tree() override {}
  };
  SceneTree tree;
  Journal log;
  auto* zone = tree.root()->make_child<Forgetful>("Zone");
  zone->make_child<CollisionShape2D>("Shape", CircleShape{20});
  log.watch(zone);
  make_box(tree.root(), "Ship", {5, 0}, {4, 4});
  EXPECT_EQ(zone->entered, 1);
  // The overrides above do not call the base, so a world that is set shows that registration does
  // not depend on these hooks.
  ASSERT_NE(zone->world(), nullptr);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>enter>Ship"}));

  // `out` keeps the zone alive, so the pointer can still be used and the journal's handlers stay
  // connected for the exit that the next step reports.
  std::unique_ptr<Node> out = tree.root()->remove_child(zone);
  EXPECT_EQ(zone->world(), nullptr);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>exit>Ship"})) << "left the tree: the pair ends";
  tree.root()->add_child(std::move(out));
  EXPECT_NE(zone->world(), nullptr);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>enter>Ship"}));
}

// Each change ends an established pair: the area reports one exit at the next step.
TEST(AreaOverlap, WhatEndsAPair) {
  struct Scene {
    SceneTree tree;
    Area2D* zone = nullptr;
    CharacterBody2D* ship = nullptr;
    Area2D* pickup = nullptr;
  };
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    Lines exits;
  };
  std::unique_ptr<Node> kept;  // a node taken out of the tree stays alive here
  // set_collision_layer takes bits, so 2 means the second layer alone, which the zone's mask does
  // not include. set_collision_mask_value takes a layer number counted from 1, so clearing 1 drops
  // the layer that both the ship and the pickup are on.
  const Case cases[] = {
      {"area shape disabled", [](Scene& s) { shape_of(s.zone)->set_disabled(true); }, {"Zone>exit>Ship", "Zone>exit>Pickup"}},
      {"body shape disabled", [](Scene& s) { shape_of(s.ship)->set_disabled(true); }, {"Zone>exit>Ship"}},
      {"monitoring off", [](Scene& s) { s.zone->set_monitoring(false); }, {"Zone>exit>Ship", "Zone>exit>Pickup"}},
      {"monitorable off", [](Scene& s) { s.pickup->set_monitorable(false); }, {"Zone>exit>Pickup"}},
      {"body layer off the mask", [](Scene& s) { s.ship->set_collision_layer(2); }, {"Zone>exit>Ship"}},
      {"area mask cleared", [](Scene& s) { s.zone->set_collision_mask_value(1, false); },
       {"Zone>exit>Ship", "Zone>exit>Pickup"}},
      {"body left the tree", [&](Scene& s) { kept = s.tree.root()->remove_child(s.ship); }, {"Zone>exit>Ship"}},
  };
  for (const Case& c : cases) {
    Scene s;
    Journal log;
    s.zone = make_area(s.tree.root(), "Zone", {0, 0}, CircleShape{30});
    log.watch(s.zone);
    s.ship = make_box(s.tree.root(), "Ship", {5, 0}, {4, 4});
    s.pickup = make_area(s.tree.root(), "Pickup", {-5, 0}, CircleShape{4});
    s.pickup->set_monitoring(false);
    s.tree.physics_step();
    ASSERT_EQ(log.take(), (Lines{"Zone>enter>Ship", "Zone>enter>Pickup"})) << c.what;
    c.change(s);
    s.tree.physics_step();
    EXPECT_EQ(log.take(), c.exits) << c.what;
    s.tree.physics_step();
    EXPECT_TRUE(log.take().empty()) << c.what << ": the exit is reported once";
    // Frees the ship that the last case took out, while its scene still exists, so no node is
    // carried from one case into the next.
    kept.reset();
  }
}

TEST(AreaOverlap, MaskOfTheWatcherMeetsLayerOfTheWatched) {
  struct Case {
    std::uint32_t zone_mask, ship_layer;
    bool seen;
  };
  // A body is seen when mask and layer share a bit: 6 & 4 is 4, but 1 & 2 is 0. In the last row an
  // empty mask sees nothing, even though the ship is on every layer.
  const Case cases[] = {{1, 1, true}, {1, 2, false}, {6, 4, true}, {0, 0xffffffffu, false}};
  for (const Case& c : cases) {
    SceneTree tree;
    auto* zone = make_area(tree.root(), "Zone", {0, 0}, CircleShape{30});
    zone->set_collision_mask(c.zone_mask);
    zone->set_collision_layer(0);  // the zone's own layer plays no part in what it sees
    auto* ship = make_box(tree.root(), "Ship", {0, 0}, {4, 4});
    ship->set_collision_layer(c.ship_layer);
    // The watched body's own mask plays no part either.
    ship->set_collision_mask(0);
    tree.physics_step();
    EXPECT_EQ(zone->overlaps_body(ship), c.seen) << c.zone_mask << " vs " << c.ship_layer;
  }
}

TEST(AreaOverlap, AreasSeeEachOtherOnlyWhereMonitorableAndMonitoring) {
  SceneTree tree;
  Journal log;
  auto* a = make_area(tree.root(), "A", {0, 0}, CircleShape{10});
  auto* b = make_area(tree.root(), "B", {5, 0}, CircleShape{10});
  log.watch(a);
  log.watch(b);
  // Monitorable is about being seen, not about seeing: A loses sight of B, while B still reports
  // A.
  b->set_monitorable(false);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"B>enter>A"}));
  EXPECT_TRUE(b->overlaps_area(a));
  EXPECT_FALSE(a->overlaps_area(b));
}

// --- Delivery ------------------------------------------------------------------

namespace {
// Moves a node in its step and logs that it ran.
struct Mover : Node {
  Mover(std::string n, Lines* log) : Node(std::move(n)), log_(log) { set_physics_process(true); }
  void physics_process(double) override {
    // Goes into the same list as the journal's signals, so steps and deliveries can be compared in
    // one sequence.
    log_->push_back(name() + ":step");
    if (target) target->set_position(to);
  }
  Lines* log_;
  Node2D* target = nullptr;
  Vec2 to;
};
}  // namespace

TEST(AreaDelivery, AfterEveryNodesStepNeverInsideOne) {
  SceneTree tree;
  Journal log;
  auto* zone = make_area(tree.root(), "Zone", {0, 0}, CircleShape{20});
  log.watch(zone);
  auto* ship = make_box(tree.root(), "Ship", {100, 0}, {4, 4});
  // The mover keeps the address of the journal's list. That stays valid across take(), which swaps
  // the contents and not the vector itself.
  auto* mover = tree.root()->make_child<Mover>("Mover", &log.lines);
  // Steps after Mover has already moved the ship. If the signal went out during the move or
  // between two steps, the enter would stand before "Late:step".
  tree.root()->make_child<Mover>("Late", &log.lines);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Mover:step", "Late:step"}));
  mover->target = ship;
  mover->to = {0, 0};
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Mover:step", "Late:step", "Zone>enter>Ship"}));
}

TEST(AreaDelivery, FixedOrderAreasInTreeOrderExitsBeforeEnters) {
  SceneTree tree;
  Journal log;
  // Registration order differs from tree order: the later containers fill first.
  auto* front = tree.root()->make_child<Node2D>("Front");
  auto* back = tree.root()->make_child<Node2D>("Back");
  auto* z2 = make_area(back, "Z2", {0, 0}, CircleShape{30});
  auto* z1 = make_area(front, "Z1", {0, 0}, CircleShape{30});
  // Both zones lie on the same spot and would otherwise report each other among the bodies.
  z1->set_monitorable(false);
  z2->set_monitorable(false);
  log.watch(z1);
  log.watch(z2);
  auto* late = make_box(back, "Late", {500, 0}, {4, 4});
  auto* leaver = make_box(back, "Leaver", {0, 0}, {4, 4});
  auto* early = make_box(front, "Early", {500, 0}, {4, 4});
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Z1>enter>Leaver", "Z2>enter>Leaver"}));

  // Late was created before Early and also moves first, yet Early must be reported first because
  // its container Front comes before Back in the tree. Each zone reports its exit ahead of its
  // enters, and Z1 finishes before Z2 begins.
  late->set_position({1, 0});
  early->set_position({-1, 0});
  leaver->set_position({500, 0});
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Z1>exit>Leaver", "Z1>enter>Early", "Z1>enter>Late",  //
                               "Z2>exit>Leaver", "Z2>enter>Early", "Z2>enter>Late"}));
}

TEST(AreaDelivery, HandlerFreeingTheAreaOrTheNextBodyIsSafe) {
  for (const bool free_area : {true, false}) {
    SceneTree tree;
    Journal log;
    auto* zone = make_area(tree.root(), "Zone", {0, 0}, CircleShape{30});
    auto* first = make_box(tree.root(), "First", {500, 0}, {4, 4});
    auto* second = make_box(tree.root(), "Second", {500, 0}, {4, 4});
    auto* other = make_area(tree.root(), "Other", {0, 0}, CircleShape{30});
    zone->set_monitorable(false);
    other->set_monitorable(false);
    log.watch(zone);
    log.watch(other);
    // A reference that can be tested is needed, because the handler frees the body itself and may
    // run again for a later enter.
    NodeRef<Node> second_ref(second);
    // With free_area the handler destroys the very area whose signal is being delivered, so
    // delivery must not touch the zone after the call returns. Otherwise it destroys a body whose
    // enters are still waiting, for this zone and for Other.
    zone->body_entered.connect_untargeted([&](Node*) {
      if (free_area) Node::destroy(zone);
      else if (second_ref) Node::destroy(second_ref.get());
    });
    tree.physics_step();
    first->set_position({0, 0});
    // Both bodies arrive in the same step, so the enter for Second is already due when the handler
    // runs for First.
    second->set_position({0, 0});
    tree.physics_step();
    if (free_area) {
      // Freeing the zone takes its own waiting enter for Second with it, while Other still gets
      // both of its events.
      EXPECT_EQ(log.take(), (Lines{"Zone>enter>First", "Other>enter>First", "Other>enter>Second"}));
    } else {
      EXPECT_EQ(log.take(), (Lines{"Zone>enter>First", "Other>enter>First"}))
          << "events for a body freed meanwhile are skipped";
      EXPECT_EQ(zone->overlapping_bodies(), (std::vector<Node*>{first}));
    }
    tree.physics_step();
    EXPECT_TRUE(log.take().empty()) << "a freed node's pairs are dropped quietly";
  }
}

TEST(AreaDelivery, FreedBodyIsDroppedQuietlyAndDepartedAreaReportsExits) {
  SceneTree tree;
  Journal log;
  auto* zone = make_area(tree.root(), "Zone", {0, 0}, CircleShape{30});
  zone->set_monitorable(false);
  log.watch(zone);
  auto* ship = make_box(tree.root(), "Ship", {0, 0}, {4, 4});
  make_box(tree.root(), "Rock", {3, 0}, {4, 4});
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>enter>Ship", "Zone>enter>Rock"}));
  ship->queue_free();
  // queue_free only marks the ship; the frame carries it out, so the next physics step finds the
  // body gone. No exit is sent, since the signal would have to pass a node that no longer exists.
  tree.process_frame(kPhysicsDelta);
  tree.physics_step();
  EXPECT_TRUE(log.take().empty());
  EXPECT_EQ(zone->overlapping_bodies().size(), 1u);

  // Here the node is taken out but stays alive, unlike the freed ship above, so its remaining pair
  // is closed with a proper exit.
  std::unique_ptr<Node> kept = tree.root()->remove_child(zone);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>exit>Rock"})) << "an area taken out of the tree closes its pairs";
  tree.root()->add_child(std::move(kept));
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>enter>Rock"}));
}

TEST(AreaDelivery, QueuedForFreeingStopsReportingAtOnce) {
  // A handler queues the next area (or the parent it sits under) for freeing:
  // its queued enter is dropped, and until the frame frees it, it neither
  // detects nor is detected.
  for (const bool queue_parent : {false, true}) {
    SceneTree tree;
    Journal log;
    auto* ship = make_box(tree.root(), "Ship", {500, 0}, {4, 4});
    auto* first = make_area(tree.root(), "First", {0, 0}, CircleShape{30});
    auto* holder = tree.root()->make_child<Node2D>("Holder");
    auto* second = make_area(holder, "Second", {0, 0}, CircleShape{30});
    auto* watcher = make_area(tree.root(), "Watcher", {0, 0}, CircleShape{30});
    for (Area2D* a : {first, second, watcher}) a->set_monitorable(false);
    // Second alone can be seen by the other areas, so First and Watcher would each enter it as
    // well. Those events must disappear too once it is queued, which is why the expected lines
    // name only the ship.
    second->set_monitorable(true);
    for (Area2D* a : {first, second, watcher}) log.watch(a);
    first->body_entered.connect_untargeted([&](Node*) {
      // Queuing the parent must count for the areas below it, although the area itself was not
      // marked.
      if (queue_parent) holder->queue_free();
      else second->queue_free();
    });
    ship->set_position({0, 0});
    tree.physics_step();
    EXPECT_EQ(log.take(), (Lines{"First>enter>Ship", "Watcher>enter>Ship"})) << "queue_parent " << queue_parent;
    tree.physics_step();
    EXPECT_EQ(log.take(), Lines{}) << "still in the tree, but out of the world";
  }
}

TEST(AreaDelivery, PausedAreaKeepsItsPairsUntilResumed) {
  SceneTree tree;
  Journal log;
  auto* zone = make_area(tree.root(), "Zone", {0, 0}, CircleShape{30});
  auto* watcher = make_area(tree.root(), "Watcher", {0, 0}, CircleShape{30});
  // Keeps running while the tree is paused and so acts as the control: its exit proves that the
  // step took place and the ship had left, while Zone stood still.
  watcher->set_process_mode(ProcessMode::Always);
  watcher->set_monitorable(false);
  zone->set_monitorable(false);
  log.watch(zone);
  log.watch(watcher);
  auto* ship = make_box(tree.root(), "Ship", {0, 0}, {4, 4});
  tree.physics_step();
  // Throws away the enters of the first step, which are not what this test is about.
  log.take();
  tree.set_paused(true);
  ship->set_position({500, 0});
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Watcher>exit>Ship"}));
  EXPECT_TRUE(zone->overlaps_body(ship)) << "a paused area keeps its pairs";
  tree.set_paused(false);
  tree.physics_step();
  EXPECT_EQ(log.take(), (Lines{"Zone>exit>Ship"}));
}

// --- Character box -------------------------------------------------------------

TEST(CharacterMove, SlideIntoACornerEndsTouchingBothWalls) {
  SceneTree tree;
  auto* floor = make_wall(tree.root(), "Floor", {0, 100, 400, 20});
  auto* wall = make_wall(tree.root(), "Wall", {300, 0, 20, 100});
  auto* ship = make_box(tree.root(), "Ship", {100, 50}, {20, 20});
  // From (100, 50) the box needs 190 to the right and 40 down to reach both walls, and each motion
  // is long enough for that. The slopes differ so that either wall can come first: {1000, 1000}
  // meets the floor first, {400, 60} the wall.
  const Vec2 motions[] = {{1000, 1000}, {400, 60}, {300, 900}, {5000, 80}};
  for (const Vec2 motion : motions) {
    ship->set_position({100, 50});
    const SlideResult r = ship->move_and_slide(motion);
    Rect2 box;
    ASSERT_TRUE(ship->box(box));
    // The box stops just short of a wall, by at most kMoveMargin, and must not go past it; the
    // extra 1e-3 in the upper bounds allows for float rounding.
    const float gap_right = 300.0f - box.end().x, gap_floor = 100.0f - box.end().y;
    EXPECT_GE(gap_right, 0.0f);
    EXPECT_LE(gap_right, kMoveMargin + 1e-3f);
    EXPECT_GE(gap_floor, 0.0f);
    EXPECT_LE(gap_floor, kMoveMargin + 1e-3f);
    EXPECT_EQ(r.contacts, 2);
    // The part of the motion that the walls took away is handed back, so travel and remainder add
    // up to what was asked for.
    EXPECT_NEAR(r.travel.x + r.remainder.x, motion.x, 1e-3f);
    EXPECT_NEAR(r.travel.y + r.remainder.y, motion.y, 1e-3f);
    EXPECT_TRUE(r.collider.get() == floor || r.collider.get() == wall);
  }
  // Pressing on into the corner, frame after frame, does not jitter.
  const Vec2 rest = ship->position();
  // A small creep or bounce in each call would add up over 30 calls and leave the tolerance, even
  // if one call looked right.
  for (int i = 0; i < 30; ++i) {
    const SlideResult r = ship->move_and_slide({8, 12});
    EXPECT_LE(r.contacts, 2);
    EXPECT_NEAR(ship->position().x, rest.x, 1e-3f);
    EXPECT_NEAR(ship->position().y, rest.y, 1e-3f);
  }
}

TEST(CharacterMove, FastMotionDoesNotTunnel) {
  SceneTree tree;
  auto* thin = make_wall(tree.root(), "Thin", {500, -1000, 1, 2000});
  auto* ship = make_box(tree.root(), "Ship", {0, 0}, {10, 10});
  // The wall is 1 thick and the motion a million long, so looking only at the end position would
  // miss it. The front edge at x = 5 meets it after 495, when y has moved only about 1.5, far from
  // the wall's ends.
  const MoveResult r = ship->move_and_collide({1.0e6f, 3000});
  EXPECT_EQ(r.contacts, 1);
  EXPECT_EQ(r.collider.get(), thin);
  // The normal points from the wall towards the box, here to the left.
  EXPECT_EQ(r.normal, (Vec2{-1, 0}));
  Rect2 box;
  ASSERT_TRUE(ship->box(box));
  EXPECT_LE(box.end().x, 500.0f);
  EXPECT_GT(box.end().x, 499.0f);
}

TEST(CharacterMove, SlidesAlongASeamedFloorAndIgnoresOtherLayers) {
  SceneTree tree;
  make_wall(tree.root(), "TileA", {0, 100, 100, 20});
  make_wall(tree.root(), "TileB", {100, 100, 100, 20});
  auto* ghost = make_wall(tree.root(), "Ghost", {120, 0, 10, 100});
  // The ghost stands across the path from x = 120 to 130. On a layer the ship collides with it
  // would hold the ship's centre near x = 110, so reaching 170 shows that it was ignored.
  ghost->set_collision_layer(4);
  auto* ship = make_box(tree.root(), "Ship", {20, 80}, {20, 20});
  ship->move_and_slide({0, 50});  // settle on the floor
  const float settled_y = ship->position().y;
  // The floor's top is at 100 and half the box is 10, so the centre rests at 90, less the margin.
  EXPECT_NEAR(settled_y, 90.0f - kMoveMargin, 1e-3f);
  // The floor takes the downward 5 and the sideways 150 is kept in full: 20 + 150 = 170. On the
  // way the box crosses from one tile to the next at x = 100, and the two together must count as
  // one contact.
  const SlideResult r = ship->move_and_slide({150, 5});
  EXPECT_EQ(r.contacts, 1);
  EXPECT_NEAR(ship->position().x, 170.0f, 1e-3f) << "the seam between tiles does not snag";
  EXPECT_NEAR(ship->position().y, settled_y, 1e-3f);
}

TEST(CharacterMove, MoveAndCollideStopsAtTheFirstWall) {
  SceneTree tree;
  make_wall(tree.root(), "Floor", {-100, 100, 400, 20});
  auto* ship = make_box(tree.root(), "Ship", {0, 0}, {20, 20});
  // The lower edge starts at y = 10 and the floor is at 100, so about 90 of the 180 can be
  // travelled. x stops at the same half, near 45, and the rest comes back as the remainder.
  const MoveResult r = ship->move_and_collide({90, 180});
  EXPECT_EQ(r.contacts, 1);
  EXPECT_EQ(r.normal, (Vec2{0, -1}));
  EXPECT_NEAR(ship->position().y, 90.0f - kMoveMargin, 1e-3f);
  EXPECT_NEAR(r.travel.x / r.travel.y, 0.5f, 1e-4f) << "stops along the motion, no slide";
  EXPECT_NEAR(r.travel.x + r.remainder.x, 90.0f, 1e-3f);

  // A NaN that got into the position would spread to everything placed from it, so such a motion
  // must travel nowhere.
  const MoveResult bad = ship->move_and_collide({std::nanf(""), 0});
  EXPECT_EQ(bad.travel, (Vec2{0, 0}));
  EXPECT_NEAR(ship->position().y, 90.0f - kMoveMargin, 1e-3f) << "a NaN motion leaves it in place";
}

TEST(CharacterMove, SweepTable) {
  const Rect2 wall{10, 0, 10, 10};
  // `time` is the share of the motion done at contact, from 0 to 1; a miss is written as 1 with an
  // empty normal.
  struct Case {
    const char* what;
    Rect2 box;
    Vec2 motion;
    bool hit;
    float time;
    Vec2 normal;
  };
  // Head on, the right edge at 5 is 5 short of the wall and the motion is 10, so the time is 0.5;
  // from above, a gap of 5 over a motion of 20 gives 0.25. Touching is no hit: the parallel box
  // slides with its lower edge exactly on the wall's top, and the grazing one meets only the
  // corner point at half time.
  const Case cases[] = {
      {"head on", {0, 0, 5, 5}, {10, 0}, true, 0.5f, {-1, 0}},
      {"short of it", {0, 0, 5, 5}, {4, 0}, false, 1.0f, {}},
      {"parallel along the top face", {12, -5, 5, 5}, {20, 0}, false, 1.0f, {}},
      {"from above", {12, -10, 5, 5}, {0, 20}, true, 0.25f, {0, -1}},
      {"moving away", {0, 0, 5, 5}, {-10, 0}, false, 1.0f, {}},
      {"grazing the corner", {0, 0, 5, 5}, {10, -10}, false, 1.0f, {}},
      {"inside by a hair, pushing in", {5.05f, 0, 5, 5}, {1, 0}, true, 0.0f, {-1, 0}},
      {"deep inside is let out", {12, 2, 5, 5}, {1, 0}, false, 1.0f, {}},
  };
  for (const Case& c : cases) {
    // An overlap is handled by its depth: 0.05 inside and pushing in is stopped at time 0, while a
    // box well inside may move, as it would otherwise be stuck there for good.
    const SweepHit h = sweep_rect(c.box, c.motion, wall);
    EXPECT_EQ(h.hit, c.hit) << c.what;
    // Time and normal are compared for hits only, so the values in the rows of misses are not
    // checked.
    if (!c.hit || !h.hit) continue;
    EXPECT_NEAR(h.time, c.time, 1e-5f) << c.what;
    EXPECT_EQ(h.normal, c.normal) << c.what;
  }
}
