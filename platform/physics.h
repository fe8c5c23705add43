// 2D physics: overlap areas, static walls and the kinematic character box.
//
// Index
//   [Shapes]    CircleShape, RectangleShape, CollisionShape2D, world-space forms
//   [Objects]   CollisionObject2D: layer, mask, shapes among its children
//   [Areas]     Area2D: overlap signals and queries
//   [Bodies]    PhysicsBody2D, StaticBody2D, CharacterBody2D with move_and_collide/slide
//   [World]     PhysicsWorld: registration, detection and delivery each step
//   [Sweeps]    sweep_rect, the swept box test the character uses
//
// Shapes. An object's shapes are the enabled CollisionShape2D nodes among its
// direct children; changing a radius or size, or disabling a shape, takes
// effect at the next detection. Each object keeps its shapes in world space and
// places them again only after a transform at or above it or its shapes, a
// shape's settings or its list of children changed (see Node2D's placement
// watch), so the still majority of a level costs nothing to place. Shapes are centred on
// their node. A circle's radius is scaled by the larger of its global scale
// factors; a rectangle is taken axis-aligned with its global scale applied and
// its rotation ignored. Touching is not overlapping: shapes must interpenetrate.
//
// Layers. A sees B when A.mask & B.layer is non-zero (both default to 1).
//
// Detection and delivery. Overlaps are found by PhysicsWorld after every node's
// physics_process of the step has run, and delivered right away in this fixed
// order, before the next step:
//   1. areas that left the tree since the last step (still alive), in the order
//      they left: an exit for each pair they had, in their previous order;
//   2. then, for every area in tree order:
//        its exits, in the previous step's order of its pairs,
//        then its enters, in tree order of the other objects.
// An area's pairs are kept in tree order of the other objects as of the last
// detection; that is the "previous order" of the next step.
// Bodies and areas seen by one area share one list in tree order, so an area's
// body_* and area_* events interleave by the other objects' tree order.
// Events come from a snapshot taken after all areas were examined: a handler
// that frees nodes, moves them or changes shapes does not disturb the events of
// this step, and events for nodes freed meanwhile are skipped. The pair state
// is committed before delivery, so such a change shows as exits (or enters) at
// the next step.
//
// What ends a pair: moving apart, a shape resized or disabled, monitoring or
// monitorable switched off, a layer or mask change, or either node leaving the
// tree: the area reports the exit at the next step. A freed node is no longer
// reported at all: a freed area emits nothing, and pairs with a freed object are
// dropped quietly, so no handler ever receives a pointer to a freed node.
// An area that starts monitoring with something already inside reports it
// entered once, at the next detection.
//
// Freeing. An object queued for freeing (queue_free on it or on a node above
// it) stops detecting and being detected at once: the next detection ends its
// pairs, and every event of the current delivery that involves it is dropped
// (enters and exits alike), so a freed entity never reports again.
//
// Pause. An area that cannot process (can_process() false, e.g. a Pausable area
// while the tree is paused) is not examined: it keeps its pairs and reports
// nothing until it can process again. Objects it would see are still detected
// by other areas.
//
// Bodies. Body boxes are axis-aligned: CharacterBody2D moves its first enabled
// rectangle shape (global scale applied, rotation ignored) against the enabled
// rectangle shapes of StaticBody2D nodes whose layer matches its mask. Circle
// shapes of static bodies, other character bodies and plain PhysicsBody2D nodes
// do not block it. It stops kMoveMargin short of a wall along the wall's normal,
// so it never ends inside one; a box that starts inside a wall (teleported
// there) is let out rather than stuck.
//
// Registration. Areas and bodies join their tree's PhysicsWorld as they enter
// it (before their own on_enter_tree) and leave it as they exit (after their own
// on_exit_tree), through the node's sealed platform hooks: a subclass that
// overrides on_enter_tree or on_exit_tree need not call the base class's
// version. The world keeps its list in tree order, rebuilt by one walk of the
// tree after membership changed. Reordering siblings with move_child alone does
// not rebuild it; call PhysicsWorld::mark_order_dirty().
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/canvas.h"
#include "platform/scene_tree.h"

namespace plat {

// [Shapes] -------------------------------------------------------------------

struct CircleShape {
  float radius = 0.0f;  // px
};
struct RectangleShape {
  Vec2 size;  // px, centred on the shape's node
};
using Shape2D = std::variant<CircleShape, RectangleShape>;

class CollisionShape2D : public Node2D {
 public:
  explicit CollisionShape2D(std::string name = "CollisionShape2D") : Node2D(std::move(name)) {}
  CollisionShape2D(std::string name, Shape2D shape) : Node2D(std::move(name)) { set_shape(shape); }
  const char* type_name() const override { return "CollisionShape2D"; }
  CollisionShape2D* as_collision_shape() override { return this; }

  const Shape2D& shape() const { return shape_; }
  // Negative or NaN radii and sizes become 0 (a shape that overlaps nothing).
  void set_shape(Shape2D shape);
  void set_circle_radius(float radius) { set_shape(CircleShape{radius}); }
  void set_rect_size(Vec2 size) { set_shape(RectangleShape{size}); }
  bool is_circle() const { return std::holds_alternative<CircleShape>(shape_); }
  bool is_rect() const { return std::holds_alternative<RectangleShape>(shape_); }
  float circle_radius() const { return is_circle() ? std::get<CircleShape>(shape_).radius : 0.0f; }
  Vec2 rect_size() const { return is_rect() ? std::get<RectangleShape>(shape_).size : Vec2{}; }

  void set_disabled(bool disabled);
  bool is_disabled() const { return disabled_; }

 private:
  void platform_transform_changed() final { settings_changed(); }
  void settings_changed();  // the object it belongs to places its shapes again

  Shape2D shape_ = CircleShape{0.0f};
  bool disabled_ = false;
};

// A shape placed in the world: a circle, or an axis-aligned rectangle.
struct WorldShape {
  bool circle = true;
  Vec2 center;       // px
  float radius = 0;  // circles
  Vec2 half;         // rectangles: half the size
  Rect2 bounds() const;
  bool empty() const { return circle ? !(radius > 0.0f) : !(half.x > 0.0f && half.y > 0.0f); }
};
bool shapes_overlap(const WorldShape& a, const WorldShape& b);

// [Objects] ------------------------------------------------------------------

class PhysicsWorld;

enum class CollisionKind : std::uint8_t { Area, Body, Static, Character };

// What areas and bodies share: layers, and shapes from their children.
class CollisionObject2D : public Node2D {
 public:
  CollisionObject2D(std::string name, CollisionKind kind) : Node2D(std::move(name)), kind_(kind) {}
  ~CollisionObject2D() override;
  const char* type_name() const override { return "CollisionObject2D"; }
  CollisionObject2D* as_collision_object() override { return this; }
  CollisionKind collision_kind() const { return kind_; }

  std::uint32_t collision_layer() const { return layer_; }
  void set_collision_layer(std::uint32_t bits) { layer_ = bits; }
  std::uint32_t collision_mask() const { return mask_; }
  void set_collision_mask(std::uint32_t bits) { mask_ = bits; }
  // Layer numbers run 1..32, as the bits 0..31.
  void set_collision_layer_value(int layer_number, bool on);
  void set_collision_mask_value(int layer_number, bool on);

  // The world it is registered with while inside a tree.
  PhysicsWorld* world() const { return world_; }

  // The enabled shapes among the direct children, in world space.
  const std::vector<WorldShape>& world_shapes() const;
  // Appends world_shapes().
  void collect_world_shapes(std::vector<WorldShape>& out) const;

 private:
  friend class PhysicsWorld;
  friend class CollisionShape2D;
  void platform_enter_tree() final;
  void platform_exit_tree() final;
  void platform_transform_changed() final { shapes_stale_ = true; }
  void platform_children_changed() final { shapes_stale_ = true; }
  void place_shapes() const;

  PhysicsWorld* world_ = nullptr;  // set while registered
  std::size_t slot_ = 0;           // index in the world's list
  CollisionKind kind_;
  std::uint32_t layer_ = 1;
  std::uint32_t mask_ = 1;
  mutable std::vector<WorldShape> shapes_;  // as of the last placing
  mutable bool shapes_stale_ = true;        // placed again before the next read
};

// [Areas] --------------------------------------------------------------------

class Area2D : public CollisionObject2D {
 public:
  explicit Area2D(std::string name = "Area2D") : CollisionObject2D(std::move(name), CollisionKind::Area) {}
  const char* type_name() const override { return "Area2D"; }

  // Whether this area detects others.
  void set_monitoring(bool on) { monitoring_ = on; }
  bool is_monitoring() const { return monitoring_; }
  // Whether other areas detect this one.
  void set_monitorable(bool on) { monitorable_ = on; }
  bool is_monitorable() const { return monitorable_; }

  Signal<Node*> body_entered;
  Signal<Node*> body_exited;
  Signal<Area2D*> area_entered;
  Signal<Area2D*> area_exited;

  // As of the last detection, live nodes only, in tree order at that time.
  std::vector<Node*> overlapping_bodies() const;
  std::vector<Area2D*> overlapping_areas() const;
  bool overlaps_body(const Node* body) const;
  bool overlaps_area(const Area2D* area) const;
  bool has_overlapping_bodies() const { return !overlapping_bodies().empty(); }

 private:
  friend class PhysicsWorld;
  struct Pair {
    NodeId other = 0;
    bool other_is_area = false;
    bool operator==(const Pair&) const = default;
  };
  std::vector<Pair> pairs_;  // committed overlaps, in tree order of the others
  bool monitoring_ = true;
  bool monitorable_ = true;
};

// [Bodies] -------------------------------------------------------------------

class PhysicsBody2D : public CollisionObject2D {
 public:
  explicit PhysicsBody2D(std::string name = "PhysicsBody2D", CollisionKind kind = CollisionKind::Body)
      : CollisionObject2D(std::move(name), kind) {}
  const char* type_name() const override { return "PhysicsBody2D"; }
};

// Walls and floors: its rectangle shapes block character bodies.
class StaticBody2D : public PhysicsBody2D {
 public:
  explicit StaticBody2D(std::string name = "StaticBody2D") : PhysicsBody2D(std::move(name), CollisionKind::Static) {}
  const char* type_name() const override { return "StaticBody2D"; }
};

inline constexpr float kMoveMargin = 0.08f;  // px kept between a moved box and a wall

struct MoveResult {
  Vec2 travel;             // how far the body moved, global px
  Vec2 remainder;          // motion - travel: what was not travelled
  Vec2 normal;             // outward normal of the last wall hit; zero when none
  int contacts = 0;        // walls hit during this move (at most 1 or 2)
  NodeRef<Node> collider;  // the last wall hit
  bool collided() const { return contacts > 0; }
};
using SlideResult = MoveResult;

class CharacterBody2D : public PhysicsBody2D {
 public:
  explicit CharacterBody2D(std::string name = "CharacterBody2D")
      : PhysicsBody2D(std::move(name), CollisionKind::Character) {}
  const char* type_name() const override { return "CharacterBody2D"; }

  // Moves by `motion` (global px) up to the first wall and stops there.
  MoveResult move_and_collide(Vec2 motion);
  // Moves by `motion`, sliding along the first wall hit; stops at the second.
  SlideResult move_and_slide(Vec2 motion);
  // The box that moves: the first enabled rectangle shape, global px.
  bool box(Rect2& out) const;

 private:
  MoveResult move(Vec2 motion, int max_contacts);
};

// [World] --------------------------------------------------------------------

class PhysicsWorld : public TreeService {
 public:
  void after_physics_step(SceneTree& tree) override;

  void add(CollisionObject2D* object);
  void remove(CollisionObject2D* object);
  // Registered objects (order is tree order only right after a detection).
  const std::vector<CollisionObject2D*>& objects() const { return objects_; }
  void mark_order_dirty() { order_dirty_ = true; }

 private:
  struct Event {
    NodeId area = 0;
    NodeId other = 0;
    bool other_is_area = false;
    bool entered = false;
  };
  struct Entry {
    Rect2 bounds;
    const WorldShape* shapes = nullptr;  // the object's own, placed this step
    std::uint32_t shape_count = 0;
    bool examined = false;    // an area that can process now
    bool monitor = false;     // an examined area that is monitoring
    bool detectable = false;  // others may see it
  };

  void refresh_order(SceneTree& tree);
  void find_pairs();
  void diff_area(Area2D* area, std::size_t index, std::vector<Event>& events);

  std::vector<CollisionObject2D*> objects_;
  std::vector<NodeId> departed_;  // areas that left with pairs still open
  bool order_dirty_ = false;

  // Scratch reused every step.
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> sweep_;                      // entry indices by bounds' left edge
  std::vector<std::pair<std::uint32_t, std::uint32_t>> hits_;  // (monitor, other), entry indices
  std::vector<NodeId> sorted_ids_;
  std::vector<Area2D::Pair> now_;  // one area's pairs as found this step
  std::vector<Event> events_;
};

// [Sweeps] -------------------------------------------------------------------

struct SweepHit {
  bool hit = false;
  float time = 1.0f;  // fraction of the motion at first contact
  Vec2 normal;        // the obstacle's outward face normal
};

// Swept axis-aligned box against a still one. Sliding along a face (moving
// parallel to it while touching) is not a hit. A box that starts inside by no
// more than kMoveMargin and moves deeper hits at time 0; one deeper inside is
// let out (no hit).
SweepHit sweep_rect(const Rect2& moving, Vec2 motion, const Rect2& obstacle);

}  // namespace plat
