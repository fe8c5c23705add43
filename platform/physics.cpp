/*
 * Finds which areas overlap which objects after a physics step, and moves box-shaped bodies
 * against static walls. Objects register with the tree's PhysicsWorld on entering the tree and
 * unregister on leaving it; their shapes are cached in world space and rebuilt on demand once
 * marked stale. The step restores tree order, collects overlaps by sort and sweep, compares them
 * with the pairs stored in the areas, and emits signals last, because the hits are indices into an
 * object list that handlers may change. Body moves are separate: they sweep a box along the
 * motion, so a fast body cannot skip over a thin wall.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(const Rect2& r) { return finite(r.position) && finite(r.size); }

// Non-negative and not NaN; infinities are kept (a shape that covers everything).
float non_negative(float v) { return v > 0.0f ? v : 0.0f; }

Rect2 merged(const Rect2& a, const Rect2& b) {
  const Vec2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
  const Vec2 hi{std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y)};
  return {lo, hi - lo};
}

// Like Rect2::intersects but touching edges count: used only as a coarse filter.
bool touches(const Rect2& a, const Rect2& b) {
  return a.position.x <= b.end().x && b.position.x <= a.end().x && a.position.y <= b.end().y &&
         b.position.y <= a.end().y;
}

// Layers are numbered from 1 to 32, so layer 3 is bit 1 << 2, value 4. Other numbers are ignored,
// which also keeps the shift within the width of the type.
void set_bit(std::uint32_t& bits, int layer_number, bool on) {
  if (layer_number < 1 || layer_number > 32) return;
  const std::uint32_t bit = std::uint32_t{1} << (layer_number - 1);
  bits = on ? (bits | bit) : (bits & ~bit);
}

}  // namespace

/*== SHAPES ================================================================*/

void CollisionShape2D::set_shape(Shape2D shape) {
  // Sizes are corrected in the by-value parameter before it is stored, so negative and NaN sizes
  // become 0 and later code need not test for them.
  if (auto* c = std::get_if<CircleShape>(&shape)) c->radius = non_negative(c->radius);
  if (auto* r = std::get_if<RectangleShape>(&shape)) r->size = {non_negative(r->size.x), non_negative(r->size.y)};
  shape_ = shape;
  settings_changed();
}

void CollisionShape2D::set_disabled(bool disabled) {
  // Setting the same value again must not mark the parent's shapes stale, or they would be placed
  // anew for nothing.
  if (disabled == disabled_) return;
  disabled_ = disabled;
  settings_changed();
}

// Only the direct parent is told, matching place_shapes, which reads only direct children. The
// shapes are not placed here but at the next world_shapes call, so several changes in a row cost
// one rebuild.
void CollisionShape2D::settings_changed() {
  if (Node* p = parent())
    if (CollisionObject2D* o = p->as_collision_object()) o->shapes_stale_ = true;
}

Rect2 WorldShape::bounds() const {
  // A circle of radius 10 at (50, 50) gives position (40, 40) and size (20, 20).
  const Vec2 h = circle ? Vec2{radius, radius} : half;
  return {center - h, h * 2.0f};
}

// The comparisons are strict, so shapes that merely touch do not overlap.
bool shapes_overlap(const WorldShape& a, const WorldShape& b) {
  if (a.empty() || b.empty()) return false;
  if (a.circle && b.circle) {
    // Squared lengths avoid a square root: radii 3 and 4 reach 7, so the squared distance must be
    // below 49.
    const float reach = a.radius + b.radius;
    return (a.center - b.center).length_squared() < reach * reach;
  }
  if (!a.circle && !b.circle) {
    return std::fabs(a.center.x - b.center.x) < a.half.x + b.half.x &&
           std::fabs(a.center.y - b.center.y) < a.half.y + b.half.y;
  }
  const WorldShape& c = a.circle ? a : b;
  const WorldShape& r = a.circle ? b : a;
  // Closest point of the rectangle to the circle's centre.
  const Vec2 d = c.center - r.center;
  // Worked relative to the rectangle's centre: with half size (10, 5) and d = (13, 9), the nearest
  // point is (10, 5) and the gap (3, 4). Its squared length is 25, so radius 5 only touches and
  // radius 6 overlaps. A centre inside the rectangle is its own nearest point, with gap 0.
  const Vec2 nearest{std::clamp(d.x, -r.half.x, r.half.x), std::clamp(d.y, -r.half.y, r.half.y)};
  return (d - nearest).length_squared() < c.radius * c.radius;
}

/*== OBJECTS ===============================================================*/

CollisionObject2D::~CollisionObject2D() {
  // The world holds raw pointers, so an object still registered must be taken out before its
  // memory goes.
  if (world_) world_->remove(this);
}

void CollisionObject2D::set_collision_layer_value(int layer_number, bool on) { set_bit(layer_, layer_number, on); }
void CollisionObject2D::set_collision_mask_value(int layer_number, bool on) { set_bit(mask_, layer_number, on); }

// The reference is to the object's own cache: the next call after a change refills it, so do not
// keep the reference or pointers into it across moves or shape changes.
const std::vector<WorldShape>& CollisionObject2D::world_shapes() const {
  if (shapes_stale_) place_shapes();
  return shapes_;
}

// Appends without clearing, so a caller can gather the shapes of several objects in one vector.
void CollisionObject2D::collect_world_shapes(std::vector<WorldShape>& out) const {
  const std::vector<WorldShape>& own = world_shapes();
  out.insert(out.end(), own.begin(), own.end());
}

void CollisionObject2D::place_shapes() const {
  shapes_.clear();
  // Placed from here on: the next move at or above this object or a shape of
  // it marks the shapes stale again. Below an unwatched canvas item they stay stale.
  shapes_stale_ = !mark_placed();
  Transform2D own;
  bool have_own = false;
  for (const auto& child : children()) {
    CollisionShape2D* s = child->as_collision_shape();
    if (!s) continue;
    // Done before the disabled test, so disabled shapes are marked as placed too.
    s->mark_placed();
    if (s->is_disabled()) continue;
    // The object's global transform is worked out at most once, and not at all when it has no
    // enabled shape.
    if (!have_own) {
      own = global_transform();
      have_own = true;
    }
    const Transform2D xf = own * s->local_transform();
    // The lengths of the transformed axes are the scale along each axis, whatever the rotation.
    // The rotation itself is not carried into the WorldShape, whose rectangles are axis-aligned.
    const float sx = xf.x.length(), sy = xf.y.length();
    WorldShape w;
    w.center = xf.origin;
    if (s->is_circle()) {
      w.circle = true;
      // A circle stays a circle under uneven scale by taking the larger factor: radius 10 scaled
      // by (2, 1) becomes 20.
      w.radius = s->circle_radius() * std::max(sx, sy);
    } else {
      w.circle = false;
      w.half = s->rect_size() * 0.5f * Vec2{sx, sy};
    }
    shapes_.push_back(w);
  }
}

void CollisionObject2D::platform_enter_tree() {
  shapes_stale_ = true;  // its new place in the tree may put it elsewhere
  tree()->service<PhysicsWorld>().add(this);
}

void CollisionObject2D::platform_exit_tree() {
  // Removing an area that still has pairs also notes its id, so that the next step can report
  // their exits.
  if (world_) world_->remove(this);
}

/*== AREAS =================================================================*/

std::vector<Node*> Area2D::overlapping_bodies() const {
  // Answers from the pairs stored by the last detection, not from current positions. Ids of nodes
  // freed since then resolve to nullptr and are skipped.
  std::vector<Node*> out;
  for (const Pair& p : pairs_)
    if (!p.other_is_area)
      if (Node* n = node_from_id(p.other)) out.push_back(n);
  return out;
}

// The cast is sound because other_is_area was recorded from the object's collision kind, and ids
// are never reused.
std::vector<Area2D*> Area2D::overlapping_areas() const {
  std::vector<Area2D*> out;
  for (const Pair& p : pairs_)
    if (p.other_is_area)
      if (Node* n = node_from_id(p.other)) out.push_back(static_cast<Area2D*>(n));
  return out;
}

bool Area2D::overlaps_body(const Node* body) const {
  if (!body) return false;
  for (const Pair& p : pairs_)
    if (!p.other_is_area && p.other == body->id()) return node_alive(p.other);
  return false;
}

bool Area2D::overlaps_area(const Area2D* area) const {
  if (!area) return false;
  for (const Pair& p : pairs_)
    if (p.other_is_area && p.other == area->id()) return node_alive(p.other);
  return false;
}

/*== BODIES ================================================================*/

bool CharacterBody2D::box(Rect2& out) const {
  // The first enabled rectangle among the direct children is the body's box; circles and further
  // rectangles play no part in moving.
  for (const auto& child : children()) {
    const CollisionShape2D* s = child->as_collision_shape();
    if (!s || s->is_disabled() || !s->is_rect()) continue;
    const Transform2D xf = global_transform() * s->local_transform();
    const Vec2 half = s->rect_size() * 0.5f * Vec2{xf.x.length(), xf.y.length()};
    out = Rect2{xf.origin - half, half * 2.0f};
    // Non-finite numbers answer false, and move then treats the body as having no box.
    return finite(out);
  }
  return false;
}

// One allowed contact means stopping at the first wall; two allow one slide along it, ending at a
// second wall if there is one.
MoveResult CharacterBody2D::move_and_collide(Vec2 motion) { return move(motion, 1); }
SlideResult CharacterBody2D::move_and_slide(Vec2 motion) { return move(motion, 2); }

// Sweeps the box, advances to the earliest wall, and repeats with the part of the motion that runs
// along that wall. The position is written once at the end, so no intermediate place is ever set
// on the node.
MoveResult CharacterBody2D::move(Vec2 motion, int max_contacts) {
  MoveResult result;
  if (!finite(motion)) {
    result.remainder = motion;  // refuse to move to nowhere
    return result;
  }
  const Vec2 start = global_position();
  Rect2 body;
  // Without a world or a usable box there is nothing to collide with, so the whole motion is
  // applied.
  if (!world() || !box(body)) {
    set_global_position(start + motion);
    result.travel = motion;
    return result;
  }

  // Walls within reach of this move: the slide never leaves the first sweep's bounds.
  struct Wall {
    Rect2 rect;
    NodeId id;
  };
  std::vector<Wall> walls;
  const Rect2 reach = merged(body, Rect2{body.position + motion, body.size});
  for (const CollisionObject2D* o : world()->objects()) {
    // Only this body's mask against the wall's layer counts; the wall's own mask is not consulted.
    if (o == this || o->collision_kind() != CollisionKind::Static || !(collision_mask() & o->collision_layer()))
      continue;
    for (const WorldShape& s : o->world_shapes()) {
      // Circles do not block moves, since sweep_rect handles rectangles only.
      if (s.circle) continue;
      const Rect2 r = s.bounds();
      if (finite(r) && touches(r, reach)) walls.push_back({r, o->id()});
    }
  }

  Vec2 offset;
  Vec2 step = motion;
  for (;;) {
    const Rect2 moving{body.position + offset, body.size};
    SweepHit best;
    NodeId best_id = 0;
    for (const Wall& w : walls) {
      const SweepHit h = sweep_rect(moving, step, w.rect);
      // The strict comparison keeps the first wall on a tie, so equal times resolve by the world's
      // object order.
      if (h.hit && (!best.hit || h.time < best.time)) {
        best = h;
        best_id = w.id;
      }
    }
    if (!best.hit) {
      offset += step;
      break;
    }
    // Stop kMoveMargin short of the wall along its normal (at once if already that close).
    const float along = std::fabs(step.dot(best.normal));
    // The margin is a distance along the normal, so dividing by the speed along it turns it into a
    // fraction of the step. With step (0, 10), normal (0, -1) and a hit at 0.5, t is 0.5 -
    // kMoveMargin / 10. The clamp to 0 keeps a body already within the margin from being pushed
    // backwards.
    const float t = along > 0.0f ? std::max(0.0f, best.time - kMoveMargin / along) : 0.0f;
    offset += step * t;
    ++result.contacts;
    // A second contact overwrites the first, so the result names the last wall hit.
    result.normal = best.normal;
    result.collider = NodeRef<Node>(node_from_id(best_id));
    if (result.contacts >= max_contacts) break;
    const Vec2 rest = step * (1.0f - t);
    // Removes the part of the rest that points into the wall: rest (6, 4) on a floor with normal
    // (0, -1) has dot -4, which leaves (6, 0).
    step = rest - best.normal * rest.dot(best.normal);
    // A head-on hit leaves nothing to slide with.
    if (step.length_squared() <= 0.0f) break;
  }

  set_global_position(start + offset);
  result.travel = offset;
  // Includes the motion lost into walls while sliding, not just distance left untravelled.
  result.remainder = motion - offset;
  return result;
}

/*== SWEEPS ================================================================*/

SweepHit sweep_rect(const Rect2& moving, Vec2 motion, const Rect2& obstacle) {
  // Shrink the moving box to its centre and grow the obstacle by its half size:
  // the question becomes where a point's ray enters a box.
  const Vec2 h = moving.size * 0.5f;
  const Vec2 p = moving.position + h;
  const Vec2 lo = obstacle.position - h;
  const Vec2 hi = obstacle.end() + h;
  SweepHit miss;

  // Strict, so a box resting exactly against the obstacle is not inside and goes on to the ray
  // test.
  if (p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y) {
    // Already inside: the face of least depth decides.
    struct Face {
      float depth;
      Vec2 normal;
    };
    const Face faces[] = {
        {p.y - lo.y, {0.0f, -1.0f}}, {hi.y - p.y, {0.0f, 1.0f}},
        {p.x - lo.x, {-1.0f, 0.0f}}, {hi.x - p.x, {1.0f, 0.0f}},
    };
    const Face* f = &faces[0];
    for (const Face& c : faces)
      if (c.depth < f->depth) f = &c;
    // A shallow overlap blocks only motion into the nearest face. Moving out or along it is free,
    // and so is any motion from deeper inside, so a body embedded in a wall can still get out.
    if (f->depth <= kMoveMargin && motion.dot(f->normal) < 0.0f) return {true, 0.0f, f->normal};
    return miss;
  }

  float t_enter = -std::numeric_limits<float>::infinity();
  float t_exit = std::numeric_limits<float>::infinity();
  Vec2 normal;
  // y first: when both faces are reached at once (a corner), the floor or ceiling wins.
  const float pos[2] = {p.y, p.x}, mins[2] = {lo.y, lo.x}, maxs[2] = {hi.y, hi.x}, dir[2] = {motion.y, motion.x};
  // Narrows the span of times in which the point is inside on both axes. A 10x10 box at (0, 0)
  // moving (20, 0) towards a 10x10 obstacle at (20, 0) has centre (5, 5) and grown x range 15 to
  // 35: it enters at 10/20 = 0.5 and would exit at 1.5, giving a hit at 0.5 with normal (-1, 0).
  for (int axis = 0; axis < 2; ++axis) {
    if (dir[axis] == 0.0f) {
      // No motion on this axis means no division by it. The point must already lie strictly
      // between the faces, so sliding flush along a wall is not a hit.
      if (pos[axis] <= mins[axis] || pos[axis] >= maxs[axis]) return miss;
      continue;
    }
    float t0 = (mins[axis] - pos[axis]) / dir[axis];
    float t1 = (maxs[axis] - pos[axis]) / dir[axis];
    // Motion in the negative direction reaches the far face first.
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > t_enter) {
      t_enter = t0;
      // The normal faces against the motion.
      const float side = dir[axis] > 0.0f ? -1.0f : 1.0f;
      normal = axis == 0 ? Vec2{0.0f, side} : Vec2{side, 0.0f};
    }
    t_exit = std::min(t_exit, t1);
  }
  // Misses are an empty span (including just grazing a corner), an entry after the motion ends,
  // and an obstacle already behind. A flush box moving away has exit time 0 and so is free to
  // leave.
  if (!(t_enter < t_exit) || t_enter > 1.0f || t_exit <= 0.0f) return miss;
  return {true, std::max(0.0f, t_enter), normal};
}

/*== WORLD =================================================================*/

void PhysicsWorld::add(CollisionObject2D* object) {
  // Adding twice is harmless, and an object belongs to one world at a time.
  if (!object || object->world_ == this) return;
  if (object->world_) object->world_->remove(object);
  object->world_ = this;
  // The slot is the object's own index in objects_, which lets remove find it without a search.
  object->slot_ = objects_.size();
  objects_.push_back(object);
  order_dirty_ = true;
}

void PhysicsWorld::remove(CollisionObject2D* object) {
  if (!object || object->world_ != this) return;
  const std::size_t slot = object->slot_;
  if (slot < objects_.size() && objects_[slot] == object) {
    // The last object fills the gap, so removal takes constant time but breaks tree order;
    // order_dirty_ has it rebuilt before the next detection. When the object is itself the last
    // one, this just assigns it to itself.
    objects_[slot] = objects_.back();
    objects_[slot]->slot_ = slot;
    objects_.pop_back();
  } else {
    std::erase(objects_, object);  // not expected: the slot is kept in step
  }
  object->world_ = nullptr;
  order_dirty_ = true;
  // An area is noted by id, not by pointer, since it may be freed before the next step closes its
  // pairs.
  if (object->collision_kind() == CollisionKind::Area && !static_cast<Area2D*>(object)->pairs_.empty())
    departed_.push_back(object->id());
}

// Rebuilds objects_ in depth-first tree order, parents before children, so that detection indices,
// and with them the order of signals, follow the tree.
void PhysicsWorld::refresh_order(SceneTree& tree) {
  std::vector<CollisionObject2D*> walked;
  walked.reserve(objects_.size());
  std::vector<Node*> stack{tree.root()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (CollisionObject2D* o = n->as_collision_object(); o && o->world_ == this) walked.push_back(o);
    const auto& kids = n->children();
    // Pushed in reverse so that the first child is popped first.
    for (std::size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i].get());
  }
  // Slots also serve as the membership test below: an object whose slot does not lead back to
  // itself in walked was missed.
  for (std::size_t i = 0; i < walked.size(); ++i) walked[i]->slot_ = i;
  // Anything registered that the walk missed (outside this tree) keeps its place at the end.
  for (CollisionObject2D* o : objects_)
    if (o->slot_ >= walked.size() || walked[o->slot_] != o) {
      o->slot_ = walked.size();
      walked.push_back(o);
    }
  objects_ = std::move(walked);
  order_dirty_ = false;
}

namespace {

// A node waiting to be freed (or below one that is) neither detects nor is
// detected, from the moment it is queued.
bool leaving(const Node* node) {
  for (const Node* n = node; n; n = n->parent())
    if (n->is_queued_for_deletion()) return true;
  return false;
}

}  // namespace

void PhysicsWorld::find_pairs() {
  // Entries run parallel to objects_, index for index, so the list must not change until the areas
  // have been compared.
  entries_.assign(objects_.size(), Entry{});
  sweep_.clear();
  hits_.clear();
  const bool any_leaving = Node::any_queued_for_deletion();
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    CollisionObject2D* o = objects_[i];
    Entry& e = entries_[i];
    const std::vector<WorldShape>& shapes = o->world_shapes();
    // Borrowed from the object's cache; valid because nothing moves while pairs are being found.
    e.shapes = shapes.data();
    e.shape_count = static_cast<std::uint32_t>(shapes.size());
    const bool gone = any_leaving && leaving(o);
    if (o->collision_kind() == CollisionKind::Area) {
      const auto* a = static_cast<const Area2D*>(o);
      // An area that cannot process is not examined, so it keeps its stored pairs and reports no
      // exits while paused. One that is examined but not monitoring gets no hits, so its old pairs
      // do close. Either can still be detected by others.
      e.examined = a->can_process();
      e.monitor = e.examined && a->is_monitoring() && !gone;
      e.detectable = a->is_monitorable() && !gone;
    } else {
      e.detectable = !gone;
    }
    if (e.shape_count == 0) continue;
    Rect2 b = e.shapes[0].bounds();
    for (std::uint32_t s = 1; s < e.shape_count; ++s) b = merged(b, e.shapes[s].bounds());
    e.bounds = b;
    // Non-finite bounds would break the sort; such objects overlap nothing.
    if (finite(b) && (e.monitor || e.detectable)) sweep_.push_back(static_cast<std::uint32_t>(i));
  }

  // Sort and sweep on x: only objects whose spans overlap on x are compared.
  std::sort(sweep_.begin(), sweep_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const float ax = entries_[a].bounds.position.x, bx = entries_[b].bounds.position.x;
    // Equal left edges fall back to the index, which keeps the result the same from run to run.
    return ax < bx || (ax == bx && a < b);
  });
  for (std::size_t a = 0; a < sweep_.size(); ++a) {
    const std::uint32_t i = sweep_[a];
    const Entry& ei = entries_[i];
    const float right = ei.bounds.end().x;
    // Entries are sorted by left edge, so the first one starting at or past the right edge ends
    // the scan. For spans 0-10, 5-8 and 10-12, the first is compared with the second but not the
    // third.
    for (std::size_t b = a + 1; b < sweep_.size() && entries_[sweep_[b]].bounds.position.x < right; ++b) {
      const std::uint32_t j = sweep_[b];
      const Entry& ej = entries_[j];
      // Detection is one-way: the monitor's mask must include the other's layer. Both directions
      // are decided here so the shape tests run once per pair.
      const bool i_sees = ei.monitor && ej.detectable && (objects_[i]->mask_ & objects_[j]->layer_);
      const bool j_sees = ej.monitor && ei.detectable && (objects_[j]->mask_ & objects_[i]->layer_);
      if (!i_sees && !j_sees) continue;
      if (!ei.bounds.intersects(ej.bounds)) continue;
      bool overlap = false;
      for (std::uint32_t s = 0; s < ei.shape_count && !overlap; ++s)
        for (std::uint32_t t = 0; t < ej.shape_count && !overlap; ++t)
          overlap = shapes_overlap(ei.shapes[s], ej.shapes[t]);
      if (!overlap) continue;
      // Stored as monitor first, other second; diff_area relies on this to find an area's hits as
      // one sorted run.
      if (i_sees) hits_.emplace_back(i, j);
      if (j_sees) hits_.emplace_back(j, i);
    }
  }
  // By monitor, then by the other's tree order.
  std::sort(hits_.begin(), hits_.end());
}

// Compares this step's hits with the area's stored pairs, queues exits before enters, then stores
// the new pairs. Old pairs {A, B} against new {B, C} give exit A, then enter C. If only the tree
// order changed, no event is queued but the new order is stored.
void PhysicsWorld::diff_area(Area2D* area, std::size_t index, std::vector<Event>& events) {
  const auto first = std::lower_bound(hits_.begin(), hits_.end(), std::pair<std::uint32_t, std::uint32_t>(
                                                                      static_cast<std::uint32_t>(index), 0));
  std::vector<Area2D::Pair>& now = now_;
  now.clear();
  for (auto it = first; it != hits_.end() && it->first == index; ++it) {
    const CollisionObject2D* other = objects_[it->second];
    now.push_back({other->id(), other->collision_kind() == CollisionKind::Area});
  }
  // The same pairs as before, all of live objects: nothing to report or store.
  if (now == area->pairs_) return;

  // Sorted copies of the ids allow binary search while the pairs themselves stay in tree order.
  sorted_ids_.clear();
  for (const Area2D::Pair& p : now) sorted_ids_.push_back(p.other);
  std::sort(sorted_ids_.begin(), sorted_ids_.end());
  for (const Area2D::Pair& p : area->pairs_) {
    if (!node_alive(p.other)) continue;  // freed: dropped quietly
    if (!std::binary_search(sorted_ids_.begin(), sorted_ids_.end(), p.other))
      events.push_back({area->id(), p.other, p.other_is_area, false});
  }

  sorted_ids_.clear();
  for (const Area2D::Pair& p : area->pairs_) sorted_ids_.push_back(p.other);
  std::sort(sorted_ids_.begin(), sorted_ids_.end());
  for (const Area2D::Pair& p : now)
    if (!std::binary_search(sorted_ids_.begin(), sorted_ids_.end(), p.other))
      events.push_back({area->id(), p.other, p.other_is_area, true});

  area->pairs_.assign(now.begin(), now.end());  // keeps the area's storage
}

// Must run in this order: tree order first, since the hits are indices into it, then pairs, then
// comparison, then signals. The areas' pairs are updated before any handler runs, so a handler
// that asks an area for its overlaps sees the new state.
void PhysicsWorld::after_physics_step(SceneTree& tree) {
  if (order_dirty_) refresh_order(tree);
  find_pairs();

  events_.clear();
  // Areas that left the tree (still alive) close their pairs first.
  for (NodeId id : departed_) {
    auto* a = static_cast<Area2D*>(node_from_id(id));
    if (!a || a->world_ == this) continue;  // freed, or back in the tree and handled below
    for (const Area2D::Pair& p : a->pairs_)
      if (node_alive(p.other)) events_.push_back({id, p.other, p.other_is_area, false});
    // Cleared so that an area returning later starts afresh, and an id noted twice reports nothing
    // the second time.
    a->pairs_.clear();
  }
  departed_.clear();
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i]->collision_kind() != CollisionKind::Area || !entries_[i].examined) continue;
    diff_area(static_cast<Area2D*>(objects_[i]), i, events_);
  }

  // Deliver from a snapshot: handlers may free nodes, move them or start another detection.
  const std::vector<Event> events = std::move(events_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  events_.clear();
  for (const Event& e : events) {
    // Looked up again for each event, because an earlier handler may have freed either node.
    Node* area_node = node_from_id(e.area);
    Node* other = node_from_id(e.other);
    if (!area_node || !other) continue;
    if (Node::any_queued_for_deletion() && (leaving(area_node) || leaving(other)))
      continue;  // queued for freeing meanwhile: dropped
    auto* area = static_cast<Area2D*>(area_node);
    if (e.other_is_area) {
      auto* other_area = static_cast<Area2D*>(other);
      if (e.entered) area->area_entered.emit(other_area);
      else area->area_exited.emit(other_area);
    } else if (e.entered) {
      area->body_entered.emit(other);
    } else {
      area->body_exited.emit(other);
    }
  }
}

}  // namespace plat
