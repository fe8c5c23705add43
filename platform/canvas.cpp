/*
 * Works out what the node tree shows, and where. build_draw_list walks down from the root, turns
 * visible canvas items into entries with a screen transform, tint and clip, orders them by layer,
 * z and tree order, and appends their cached meshes. That walk and the upward ones for transform,
 * tint and z treat a CanvasLayer as the start of a new canvas, so none of these carry across it.
 * The camera methods keep the tree's current camera as a node id, 0 for none, and the walk sees
 * the world through it.
 */
#include "platform/canvas.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/scene_tree.h"

namespace plat {

// --- CanvasItem -------------------------------------------------------------------

bool CanvasItem::is_visible_in_tree() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
      if (!ci->visible_) return false;
    } else if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
      return layer->is_visible();
    }
  }
  return true;
}

void CanvasItem::set_visible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  visibility_changed();
}

Color CanvasItem::inherited_modulate() const {
  Color c = modulate_;
  for (const Node* n = parent(); n; n = n->parent()) {
    if (dynamic_cast<const CanvasLayer*>(n)) break;
    if (auto* ci = dynamic_cast<const CanvasItem*>(n)) c = ci->modulate_ * c;
  }
  return c;
}

// An ancestor with z_as_relative off still adds its own z but ends the sum. An item at relative 2,
// under a parent at absolute 3, under a grandparent at 10, gives 2 + 3 = 5.
int CanvasItem::effective_z() const {
  int z = z_index_;
  if (!z_as_relative_) return z;
  for (Node* n = parent(); n; n = n->parent()) {
    if (n->as_canvas_layer()) break;
    if (const CanvasItem* ci = n->as_canvas_item()) {
      z += ci->z_index_;
      if (!ci->z_as_relative_) break;
    }
  }
  return z;
}

Transform2D CanvasItem::global_transform() const {
  Transform2D xf = local_transform();
  // The cheap kind tests, not casts: this runs for every shape every step.
  for (Node* n = parent(); n; n = n->parent()) {
    if (n->as_canvas_layer()) break;
    if (const CanvasItem* ci = n->as_canvas_item()) xf = ci->local_transform() * xf;
  }
  return xf;
}

const Mesh& CanvasItem::mesh() {
  if (dirty_) {
    mesh_.clear();
    draw(mesh_);
    if (draw_callback_) draw_callback_(mesh_);
    // Cleared last, so a queue_redraw made from inside draw or the callback does not cause another
    // recording.
    dirty_ = false;
  }
  return mesh_;
}

void Node2D::set_global_position(Vec2 p) {
  Transform2D parent_xf;
  for (Node* n = parent(); n; n = n->parent()) {
    if (n->as_canvas_layer()) break;
    if (const CanvasItem* ci = n->as_canvas_item()) {
      // The nearest canvas item's global transform already holds everything above it. With no such
      // parent the identity stays and p itself becomes the position; under a parent merely moved
      // to (100, 50), p = (130, 70) gives (30, 20).
      parent_xf = ci->global_transform();
      break;
    }
  }
  set_position(parent_xf.affine_inverse().xform(p));
}

void Node2D::unplace_below(Node* node) {
  for (const auto& c : node->children()) {
    Node* n = c.get();
    if (n->as_canvas_layer()) continue;  // a layer's items are placed in its own space
    if (CanvasItem* ci = n->as_canvas_item())
      if (Node2D* d = ci->as_node2d()) {
        if (!d->is_placed()) continue;  // and so is everything below it
        d->unplace_subtree();
        continue;
      }
    // Reached for plain nodes and for canvas items that are not Node2Ds: they carry no mark, so
    // the walk passes through to the Node2Ds under them.
    unplace_below(n);
  }
}

void Node2D::unplace_subtree() {
  placed_ = false;
  platform_transform_changed();
  unplace_below(this);
}

bool Node2D::mark_placed() const {
  placed_ = true;
  bool watched = true;
  for (Node* n = parent(); n; n = n->parent()) {
    if (n->as_canvas_layer()) break;
    CanvasItem* ci = n->as_canvas_item();
    if (!ci) continue;
    // Ancestors are marked too because transform_changed walks down only from a placed node; an
    // unmarked parent could move without this node hearing of it.
    if (Node2D* d = ci->as_node2d()) d->placed_ = true;
    else watched = false;
  }
  return watched;
}

// --- Camera2D ----------------------------------------------------------------------

bool Camera2D::is_current() const {
  const SceneTree* t = tree();
  return t && t->current_camera_ == id();
}

void Camera2D::make_current() {
  switched_off_ = false;
  SceneTree* t = tree();
  if (!t) {
    take_over_ = true;
    return;
  }
  if (is_world_camera()) t->current_camera_ = id();
}

void Camera2D::set_current(bool current) {
  if (current) {
    make_current();
    return;
  }
  switched_off_ = true;
  take_over_ = false;
  if (is_current()) hand_over(*tree());
}

bool Camera2D::is_world_camera() const {
  for (const Node* n = parent(); n; n = n->parent())
    if (dynamic_cast<const CanvasLayer*>(n)) return false;
  return true;
}

Camera2D* Camera2D::first_to_take_over(Node* node, const Camera2D* leaving) {
  // A node already out of the tree (part of a subtree on its way out) has
  // nothing in the tree below it either.
  if (!node->is_inside_tree() || dynamic_cast<CanvasLayer*>(node)) return nullptr;
  if (auto* cam = dynamic_cast<Camera2D*>(node);
      cam && cam != leaving && !cam->switched_off_ && !cam->is_queued_for_deletion())
    return cam;
  for (const auto& c : node->children())
    if (Camera2D* cam = first_to_take_over(c.get(), leaving)) return cam;
  return nullptr;
}

void Camera2D::hand_over(SceneTree& tree) {
  Camera2D* next = first_to_take_over(tree.root(), this);
  tree.current_camera_ = next ? next->id() : 0;
}

void Camera2D::platform_enter_tree() {
  SceneTree* t = tree();
  const bool wanted = take_over_ || (!switched_off_ && !t->current_camera());
  take_over_ = false;
  if (wanted && is_world_camera()) t->current_camera_ = id();
}

void Camera2D::platform_exit_tree() {
  // Relies on tree() still answering the old tree during this call; otherwise is_current would be
  // false and no other camera would take over.
  if (is_current()) hand_over(*tree());
}

Camera2D* SceneTree::current_camera() const {
  Node* n = node_from_id(current_camera_);
  // The cast holds only as long as nothing but Camera2D ids is stored in current_camera_.
  return n && n->tree() == this ? static_cast<Camera2D*>(n) : nullptr;
}

// Uses only the position of the global transform; the node's rotation and scale do not affect the
// view. With center (100, 50), zoom 2 and a view of 800 x 600, the origin is (200, 200), so the
// center lands at (400, 300), the middle of the view.
Transform2D Camera2D::view_transform() const {
  const Vec2 center = global_position() + offset_;
  const Vec2 half = display().view_size * 0.5f;
  // screen = (world - center) * zoom + half
  Transform2D t;
  t.x = {zoom_.x, 0.0f};
  t.y = {0.0f, zoom_.y};
  t.origin = {half.x - center.x * zoom_.x, half.y - center.y * zoom_.y};
  return t;
}

// --- Draw list ------------------------------------------------------------------------

namespace {

struct DrawEntry {
  std::uint64_t key;  // layer, z, then tree order: unique, so a plain sort is stable
  CanvasItem* item;
  Transform2D xf;  // item to screen
  Color tint;
  ClipRect clip;
};

struct WalkContext {
  int layer = 0;
  Transform2D canvas_to_screen;
  Transform2D to_canvas;  // parent's transform within its canvas
  Color modulate{1, 1, 1, 1};
  int z = 0;
  ClipRect clip;
};

// Axis-aligned box around the transformed corners, so a rotated rectangle yields a larger box: a
// 10 x 10 square turned by 45 degrees gives about 14.1 x 14.1.
Rect2 bounds_of(const Transform2D& xf, const Rect2& r) {
  const Vec2 corners[4] = {xf.xform(r.position), xf.xform({r.position.x + r.size.x, r.position.y}),
                           xf.xform(r.position + r.size), xf.xform({r.position.x, r.position.y + r.size.y})};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo, hi - lo};
}

ClipRect intersect(const ClipRect& a, const Rect2& b) {
  if (!a.enabled) return {b, true};
  const float x0 = std::max(a.rect.position.x, b.position.x);
  const float y0 = std::max(a.rect.position.y, b.position.y);
  const float x1 = std::min(a.rect.position.x + a.rect.size.x, b.position.x + b.size.x);
  const float y1 = std::min(a.rect.position.y + a.rect.size.y, b.position.y + b.size.y);
  // Rectangles that do not meet give size 0 with clipping still enabled, which is not the same as
  // no clip: x ranges 0..100 and 150..250 give x0 = 150, x1 = 100 and width 0.
  return {{{x0, y0}, {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)}}, true};
}

// Layer 1 with z -1 puts 32769 and 32767 in the top two fields, ahead of layer 1 with z 0, which
// has 32768 in the second. Values out of range are clamped and share a level with the limit.
std::uint64_t sort_key(int layer, int z, std::uint32_t order) {
  // Layers and z fit in 16 bits each (biased to sort negatives first); the
  // low 32 bits keep tree order.
  const auto bias = [](int v) { return static_cast<std::uint64_t>(std::clamp(v, -32768, 32767) + 32768); };
  return (bias(layer) << 48) | (bias(z) << 32) | order;
}

void walk(Node* node, const WalkContext& ctx, std::vector<DrawEntry>& out, std::uint32_t& order) {
  if (auto* layer = node->as_canvas_layer()) {
    if (!layer->is_visible()) return;
    WalkContext inner;
    inner.layer = layer->layer();
    inner.canvas_to_screen = Transform2D::translation(layer->offset());
    for (const auto& c : node->children()) walk(c.get(), inner, out, order);
    return;
  }
  auto* item = node->as_canvas_item();
  if (!item) {
    for (const auto& c : node->children()) walk(c.get(), ctx, out, order);
    return;
  }
  if (!item->is_visible()) return;
  WalkContext inner = ctx;
  inner.to_canvas = ctx.to_canvas * item->local_transform();
  inner.modulate = ctx.modulate * item->modulate();
  inner.z = item->z_as_relative() ? ctx.z + item->z_index() : item->z_index();
  const Transform2D screen = ctx.canvas_to_screen * inner.to_canvas;
  // Pushed before the children, so at equal z a parent draws beneath them. It takes ctx.clip, not
  // inner.clip, because an item's clip rectangle limits only what is below it; self_modulate goes
  // into this entry alone.
  out.push_back({sort_key(ctx.layer, inner.z, order++), item, screen, inner.modulate * item->self_modulate(), ctx.clip});
  if (item->clips_children()) inner.clip = intersect(ctx.clip, bounds_of(screen, item->clip_rect_local()));
  for (const auto& c : node->children()) walk(c.get(), inner, out, order);
}

}  // namespace

void SceneTree::build_draw_list(DrawList& list) {
  list.clear();
  list.clear_color = clear_color;
  // Kept between calls so that its capacity is reused. The raw item pointers are good for this
  // call only, so recording a mesh in the loop below must not destroy nodes.
  static thread_local std::vector<DrawEntry> entries;
  entries.clear();
  WalkContext world;
  if (Camera2D* cam = current_camera()) world.canvas_to_screen = cam->view_transform();
  std::uint32_t order = 0;
  walk(root_.get(), world, entries, order);
  // Entries are in tree order already; only (layer, z) may reorder them, and a
  // scene uses few distinct values: a stable counting sort over those.
  static thread_local std::vector<std::uint32_t> draw_order;
  static thread_local std::vector<std::uint32_t> slot;
  static thread_local std::vector<std::uint32_t> bucket_start;
  static thread_local std::vector<std::uint32_t> bucket_of;
  static thread_local std::vector<std::uint32_t> levels;
  levels.clear();
  bool sorted = true;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto level = static_cast<std::uint32_t>(entries[i].key >> 32);
    if (i > 0 && entries[i].key < entries[i - 1].key) sorted = false;
    if (levels.empty() || levels.back() != level) levels.push_back(level);
  }
  draw_order.resize(entries.size());
  if (sorted) {
    for (std::size_t i = 0; i < entries.size(); ++i) draw_order[i] = static_cast<std::uint32_t>(i);
  } else {
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    bucket_start.assign(levels.size() + 1, 0);
    bucket_of.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto level = static_cast<std::uint32_t>(entries[i].key >> 32);
      const auto b = static_cast<std::uint32_t>(std::lower_bound(levels.begin(), levels.end(), level) - levels.begin());
      bucket_of[i] = b;
      // Counts go one place up so that the running sum yields each bucket's start. Levels 0, 1, 0
      // give {0, 2, 1}, then {0, 2, 3}; slots {0, 2} then put the entries in the order 0, 2, 1.
      ++bucket_start[b + 1];
    }
    for (std::size_t b = 1; b < bucket_start.size(); ++b) bucket_start[b] += bucket_start[b - 1];
    slot.assign(bucket_start.begin(), bucket_start.end() - 1);
    for (std::size_t i = 0; i < entries.size(); ++i) draw_order[slot[bucket_of[i]]++] = static_cast<std::uint32_t>(i);
  }
  for (std::uint32_t index : draw_order) {
    const DrawEntry& e = entries[index];
    // Fetched before the tint test, so a fully transparent item still records a pending redraw.
    // Hidden items were not walked and stay dirty until shown.
    const Mesh& m = e.item->mesh();
    if (!m.empty() && e.tint.a > 0.0f) list.append(m, e.xf, e.tint, e.clip);
  }
  // Overlays are appended after the items of every layer.
  for (auto& s : services_) s->draw_overlay(*this, list);
}

}  // namespace plat
