/*
 * Draws the run's nodes a second time as a chase view, with world x as depth and world y as
 * sideways position. _watch_branch lists the drawable nodes, and child_added signals extend the
 * list while the view is active. In render, _collect_records filters that list by visibility and
 * depth and sorts it far to near; the draw methods then clip in world space, project and fill the
 * mesh. They share the origin, arena and scale cached by _sync_projection, which must run before
 * drawing. The scratch vectors are shared too, so nothing in them survives the next draw step.
 */
#include "game/interface/velith_portal_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string_view>

#include "game/craft/player_controller.h"
#include "game/run_scene.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/physics.h"
#include "platform/scene_tree.h"
#include "platform/text.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

using plat::Color;
using plat::Mesh;
using plat::Vec2;

// What a registered source draws.
enum SourceKind : std::uint8_t { kPolygon = 1, kLine, kShape, kLabel2D, kLabel };

// Matched on the exact name. _watch_branch stops at such a node, so nothing below it is drawn
// either.
constexpr std::array<std::string_view, 3> EXCLUDED = {"Background", "LaneGuide", "VelithChamber"};

// Looked up once, when a polygon is registered; other kinds of source are never solid. The size is
// written out, so a new name needs the count raised here and in the assertion. An unfilled entry
// would be an empty name and would match an unnamed polygon.
constexpr std::array<std::string_view, 18> SOLID_NAMES = {
    "CorridorWallShape",  "Body",                  "ShardShape",          "AmmoBulletCapsuleShape",
    "GreenHealthPackBody", "HazardShape",          "CrackedTargetShape",  "MovingHazardShape",
    "BossRedTriangleShape", "BossMovingHazardShape", "BossSmallRedShardShape", "BossBlueAmmoCapsule",
    "BossTealCrackedWeakPointPlate", "BossCannonSlugBody", "BossHolvarShell", "BossEmberCore",
    "BossHolvarCannon",   "BossCannonMuzzle",
};
static_assert(SOLID_NAMES.size() == 18, "the raised solids");

// Heights above the floor. project subtracts them from CAMERA_HEIGHT, so a raised point lands
// further up the screen than the floor point beneath it.
constexpr double CORRIDOR_ELEVATION = 40.0;
constexpr double BOSS_ELEVATION = 20.0;
constexpr double BODY_ELEVATION = 10.0;
constexpr float MIN_ALPHA = 0.005f;
constexpr Color SIDE_SHADE{0.44f, 0.49f, 0.55f, 1.0f};
constexpr float HIGHLIGHT = 1.12f;
constexpr Color FOOTPRINT_FILL{0.003f, 0.008f, 0.012f, 0.45f};
constexpr Color FOOTPRINT_EDGE{0.58f, 0.72f, 0.74f, 0.24f};
constexpr int CIRCLE_POINTS = 20;

bool named_in(std::string_view name, const auto& list) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The pitch's cosine and sine, taken once: every projected point needs them.
const double kCosPitch = std::cos(VelithPortalView::CAMERA_PITCH);
// kReferenceDepth below reads both values, and dynamic initialisation within a file follows the
// order of declaration, so the two must stay above it.
const double kSinPitch = std::sin(VelithPortalView::CAMERA_PITCH);
// The view depth of the craft's floor point.
const double kReferenceDepth = VelithPortalView::CAMERA_SETBACK * kCosPitch + VelithPortalView::CAMERA_HEIGHT * kSinPitch;

// The limit of project's screen y for a floor point infinitely far ahead, where v / d tends to
// minus the tangent of the pitch. The factors 0.65 and 0.85 must match those in project, or the
// floor would not run out at the horizon.
double horizon_y(double height) { return height * (0.65 - 0.85 * std::tan(VelithPortalView::CAMERA_PITCH)); }

// The tolerance is DEPTH_TIE for depths up to 1 and grows with them beyond that: at depth 500 it
// is 500 times DEPTH_TIE. The relation is not transitive, so it cannot serve as a sort comparator.
bool about_equal_depth(double a, double b) {
  return a == b || std::fabs(a - b) < std::max(VelithPortalView::DEPTH_TIE,
                                               VelithPortalView::DEPTH_TIE * std::max(std::fabs(a), std::fabs(b)));
}

// Queued for freeing, itself or through a node above it.
bool pending_free(const plat::Node* node) {
  // A quick way out for the frames in which nothing is queued, which spares the walk up the tree
  // for each source.
  if (!plat::Node::any_queued_for_deletion()) return false;
  for (const plat::Node* n = node; n; n = n->parent())
    if (n->is_queued_for_deletion()) return true;
  return false;
}

// One clip pass against x = line, keeping the side `keep_greater` names.
void _clip_polygon(const std::vector<Vec2>& in, float line, bool keep_greater, std::vector<Vec2>& out) {
  // Cleared before the input is read, so in and out must be different vectors.
  out.clear();
  if (in.empty()) return;
  const auto inside = [&](const Vec2& p) { return keep_greater ? p.x >= line : p.x <= line; };
  // Starting from the last point brings the closing edge into the loop.
  Vec2 prev = in.back();
  bool prev_in = inside(prev);
  for (const Vec2& p : in) {
    const bool in_now = inside(p);
    if (in_now != prev_in) {
      // The two ends lie on different sides of the line, so their x values differ and the division
      // holds. For a line at 100 between (80, 0) and (120, 40), t is 0.5 and the new point is
      // (100, 20).
      const float t = (line - prev.x) / (p.x - prev.x);
      out.push_back({line, prev.y + (p.y - prev.y) * t});
    }
    if (in_now) out.push_back(p);
    prev = p;
    prev_in = in_now;
  }
}

// A projected face of a box or a triangle is convex (or seen edge-on): a
// fan, without the general polygon fill's triangulation.
void add_fan(Mesh& mesh, std::initializer_list<Vec2> points, Color color) {
  const std::uint32_t first = mesh.begin(plat::kWhiteTexture);
  for (const Vec2& p : points) mesh.add_vertex(p, color);
  const auto n = static_cast<std::uint32_t>(points.size());
  // Four points give the triangles 0-1-2 and 0-2-3; fewer than three give none.
  for (std::uint32_t i = 1; i + 1 < n; ++i) mesh.add_triangle(first, first + i, first + i + 1);
}
void add_quad(Mesh& mesh, Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) { add_fan(mesh, {a, b, c, d}, color); }

// Most outlines are convex (every turn the same way) and project convex: a
// fan. Others go through the platform's general fill.
void add_outline(Mesh& mesh, const std::vector<Vec2>& points, Color color) {
  const std::size_t n = points.size();
  int turns = 0;
  bool convex = true;
  for (std::size_t i = 0; i < n && convex; ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
    // The sign of the cross product is the direction of the turn at b. Zero means a straight run
    // and is passed over, so extra points along an edge do not spoil the test. A result that is
    // not finite sends the outline to the general fill, as does an outline with no turn at all.
    const float cross = (b - a).cross(c - b);
    if (!std::isfinite(cross)) {
      convex = false;
    } else if (cross != 0.0f) {
      const int turn = cross > 0.0f ? 1 : -1;
      convex = turns == 0 || turns == turn;
      turns = turn;
    }
  }
  if (!convex || turns == 0) {
    plat::add_polygon(mesh, points, color);
    return;
  }
  const std::uint32_t first = mesh.begin(plat::kWhiteTexture);
  for (const Vec2& p : points) mesh.add_vertex(p, color);
  for (std::uint32_t i = 1; i + 1 < n; ++i) mesh.add_triangle(first, first + i, first + i + 1);
}

// The walks up below use the cheap kind tests, not casts: they run for every
// listed source every frame.
bool visible_in_tree(const plat::CanvasItem* item) {
  // The nearest canvas layer ends the walk and its own visibility decides. Nodes that are no
  // canvas items are passed over and hide nothing.
  for (plat::Node* n = const_cast<plat::CanvasItem*>(item); n; n = n->parent()) {
    if (const plat::CanvasLayer* layer = n->as_canvas_layer()) return layer->is_visible();
    if (const plat::CanvasItem* ci = n->as_canvas_item(); ci && !ci->is_visible()) return false;
  }
  return true;
}

// The item's own tint times that of every canvas item above it, up to its canvas.
Color tint_of(const plat::CanvasItem* item) {
  // self_modulate counts for the item alone; from its ancestors only modulate is taken.
  Color c = item->self_modulate() * item->modulate();
  for (plat::Node* n = item->parent(); n; n = n->parent()) {
    if (n->as_canvas_layer()) break;
    if (const plat::CanvasItem* ci = n->as_canvas_item()) c = ci->modulate() * c;
  }
  return c;
}

// The z index the side view draws the item at.
int effective_z_of(const plat::CanvasItem* item) {
  int z = item->z_index();
  if (!item->z_as_relative()) return z;
  for (plat::Node* n = item->parent(); n; n = n->parent()) {
    if (n->as_canvas_layer()) break;
    if (const plat::CanvasItem* ci = n->as_canvas_item()) {
      // An ancestor with an absolute z still adds its own value before the walk ends. An item at 2
      // under a relative parent at 3 and an absolute grandparent at 10 comes out at 15.
      z += ci->z_index();
      if (!ci->z_as_relative()) break;
    }
  }
  return z;
}

}  // namespace

VelithPortalView::VelithPortalView(std::string name) : plat::Node2D(std::move(name)) {}

// == Projection ===========================================================================

VelithPortalView::Projection VelithPortalView::Projection::make(Vec2 size, double origin_x, double arena_min,
                                                                double arena_max) {
  Projection p;
  p.size = size;
  p.origin_x = origin_x;
  p.arena_min = arena_min;
  p.arena_max = arena_max;
  p.center_y = (arena_min + arena_max) / 2.0;
  // Screen units per world unit at the craft's depth, chosen so that the arena fills
  // ARENA_SCREEN_SHARE of the width there. MIN_ARENA_WIDTH keeps an empty or very narrow arena
  // from dividing by zero or blowing up the scale.
  p.lateral_scale = ARENA_SCREEN_SHARE * size.x / std::max(MIN_ARENA_WIDTH, arena_max - arena_min);
  return p;
}

Vec2 VelithPortalView::project(const Projection& p, Vec2 world, double elevation) {
  // f is the distance ahead of the camera and h the camera's height above the point. Turning both
  // by the pitch gives d along the line of sight and v below it. d is held at 1 or more, so a
  // point at or behind the camera neither divides by zero nor flips over. For a floor point at the
  // craft's x, d equals kReferenceDepth and the sideways scale is exactly lateral_scale.
  const double f = CAMERA_SETBACK + (static_cast<double>(world.x) - p.origin_x);
  const double h = CAMERA_HEIGHT - elevation;
  const double d = std::max(1.0, f * kCosPitch + h * kSinPitch);
  const double v = h * kCosPitch - f * kSinPitch;
  const double sx = p.size.x / 2.0 + (static_cast<double>(world.y) - p.center_y) * p.lateral_scale * kReferenceDepth / d;
  const double sy = 0.65 * p.size.y + 0.85 * p.size.y * v / d;
  return {static_cast<float>(sx), static_cast<float>(sy)};
}

void VelithPortalView::_sync_projection() {
  _size = plat::display().view_size;
  if (const RunScene* run = _run.get()) {
    // Without a run or a craft the last origin stays, so the picture holds its place.
    if (const plat::Node2D* craft = run->player.get()) _origin_x = craft->global_position().x;
    _arena = {run->current_arena_min_y, run->current_arena_max_y};
  }
  const Projection p = Projection::make(_size, _origin_x, _arena.min, _arena.max);
  _center_y = p.center_y;
  _lateral_scale = p.lateral_scale;
}

VelithPortalView::Projection VelithPortalView::projection() const {
  Projection p;
  p.size = _size;
  p.origin_x = _origin_x;
  p.center_y = _center_y;
  p.arena_min = _arena.min;
  p.arena_max = _arena.max;
  p.lateral_scale = _lateral_scale;
  return p;
}

// The inverse of project for floor points at the craft's depth; further ahead one screen unit
// spans more of the world. It refreshes the cache first, so callers need not wait for process.
// Positions beyond the arena return its nearest edge.
double VelithPortalView::screen_x_to_world_y(double screen_x) {
  _sync_projection();
  const double y = _center_y + (screen_x - _size.x / 2.0) / _lateral_scale;
  return std::clamp(y, _arena.min, _arena.max);
}

// == Painter's order =========================================================================

void VelithPortalView::painter_sort(std::vector<DrawRecord>& records) {
  const auto stacking = [](const DrawRecord& a, const DrawRecord& b) {
    return a.z != b.z ? a.z < b.z : a.order < b.order;
  };
  // The first sort compares exact depths, because std::sort needs a consistent order and a
  // tolerance would break it.
  std::sort(records.begin(), records.end(), [&](const DrawRecord& a, const DrawRecord& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return stacking(a, b);
  });
  for (std::size_t first = 0; first < records.size();) {
    // Each run is measured against its first record, not its neighbour, so a long chain of tiny
    // steps cannot grow into one group. Within a run the lower z is drawn first: z 1 and z 5 at
    // the same depth put 5 on top.
    std::size_t end = first + 1;
    while (end < records.size() && about_equal_depth(records[end].depth, records[first].depth)) ++end;
    if (end - first > 1) std::sort(records.begin() + first, records.begin() + end, stacking);
    first = end;
  }
}

// == Operations ================================================================================

void VelithPortalView::configure(RunScene* run_scene) {
  // The same run again changes nothing. Another one, or null, first drops the connections and
  // sources of the old run.
  if (run_scene && _run.get() == run_scene) return;
  _drop_watches();
  _run = run_scene;
  _font = &plat::Font::get(DEFAULT_FONT_SIZE);
  if (run_scene) _watch_branch(run_scene);
  _sync_projection();
  set_process(_active);
  queue_redraw();
}

void VelithPortalView::set_active(bool active) {
  _active = active;
  set_visible(active);
  set_process(active);
  if (active) {
    // Children added while the view was off were ignored by the signal handler, so switching on
    // walks the whole run again. Dead entries go first; nodes already listed are not added twice.
    _prune();
    if (RunScene* run = _run.get()) _watch_branch(run);
    _sync_projection();
  }
  queue_redraw();
}

void VelithPortalView::on_enter_tree() {
  set_visible(_active);
  set_process(_active);
}

// Leaves the view with no sources. A later set_active(true) walks the run again and refills them.
void VelithPortalView::on_exit_tree() { _drop_watches(); }

void VelithPortalView::process(double /*delta*/) {
  if (!_active || !_run) return;
  _sync_projection();
  queue_redraw();
}

// == Sources ===================================================================================

void VelithPortalView::_drop_watches() {
  // The connection handles live in _watched, so each signal is disconnected before the map is
  // cleared. A node that is already gone has nothing to disconnect.
  for (const auto& [id, watch] : _watched)
    if (plat::Node* n = watch.node.get()) n->child_added.disconnect(watch.connection);
  _watched.clear();
  _registered.clear();
  _sources.clear();
  _pending.clear();
}

void VelithPortalView::_prune() {
  std::erase_if(_watched, [](const auto& entry) { return !entry.second.node; });
  std::erase_if(_registered, [](plat::NodeId id) { return !plat::node_alive(id); });
  std::erase_if(_sources, [](const Source& s) { return !plat::node_alive(s.id); });
}

void VelithPortalView::_watch_branch(plat::Node* node) {
  // Stopping here also cuts off everything below the node. That keeps the HUD's layer and the
  // layer holding this view out of the picture.
  if (!node || node == this || node->as_canvas_layer()) return;
  if (dynamic_cast<const plat::Camera2D*>(node)) return;
  if (named_in(node->name(), EXCLUDED)) return;
  plat::CanvasItem* item = node->as_canvas_item();
  auto* label = dynamic_cast<plat::Label*>(node);
  if (item && item->as_control() && !label) return;
  // The run scene itself may be any kind of node. Below it a plain node ends the walk, so a
  // drawable under one is not found.
  if (node != _run.get() && !(item && item->as_node2d()) && !label) return;

  const plat::NodeId id = node->id();
  // emplace adds nothing for a known id, so a repeated walk keeps the one connection per node.
  if (auto [it, added] = _watched.emplace(id, Watch{plat::NodeRef<plat::Node>(node), 0}); added) {
    const plat::NodeId view_id = this->id();
    it->second.connection = node->child_added.connect(this, "_watch_added_child", [view_id](plat::Node* child) {
      // The handler holds the view's id and looks it up on each call, so a signal that comes after
      // the view is freed finds null.
      auto* view = static_cast<VelithPortalView*>(plat::node_from_id(view_id));
      if (!view || !view->_active || !child) return;
      // Only the first child of a batch asks for the deferred call; the others just join the list.
      // Waiting matters because registration reads a node's name and groups once, and the code
      // adding the child may set them after adding it.
      if (view->_pending.empty() && view->tree()) view->tree()->call_deferred(view, [view] { view->_follow_pending(); });
      view->_pending.push_back(child->id());
    });
  }
  std::uint8_t kind = 0;
  if (dynamic_cast<plat::Polygon2D*>(node)) kind = kPolygon;
  else if (dynamic_cast<plat::Line2D*>(node)) kind = kLine;
  else if (node->as_collision_shape()) kind = kShape;
  else if (dynamic_cast<plat::Label2D*>(node)) kind = kLabel2D;
  else if (label) kind = kLabel;
  // Solidity and height are fixed here, so a later change of name or group has no effect on them.
  // A node of no drawable kind is still watched, and its children are walked below.
  if (kind != 0 && _registered.insert(id).second)
    _sources.push_back({id, kind, kind == kPolygon && named_in(node->name(), SOLID_NAMES),
                        static_cast<float>(_source_elevation(node))});
  for (const auto& child : node->children()) _watch_branch(child.get());
}

void VelithPortalView::_follow_pending() {
  std::vector<plat::NodeId> pending;
  // The list is swapped out first, so children added during the walk go into a fresh list with its
  // own deferred call, and the loop's vector stays unchanged.
  pending.swap(_pending);
  for (plat::NodeId id : pending) {
    plat::Node* node = plat::node_from_id(id);
    // Between signal and call the child may have been freed, detached or moved; it is followed
    // only if its present parent is watched.
    if (!node || pending_free(node) || !node->parent() || !_watched.contains(node->parent()->id())) continue;
    _watch_branch(node);
  }
}

void VelithPortalView::_collect_records() {
  _records.clear();
  const double lo = NEAR_DEPTH - CULL_MARGIN;
  const double hi = FAR_DEPTH + CULL_MARGIN;
  std::size_t kept = 0;
  for (const Source& s : _sources) {
    plat::Node* node = plat::node_from_id(s.id);
    if (!node) continue;  // freed: dropped below
    // Compacts the list in place: with A, a freed B and C, C moves into slot 1 and the resize
    // below leaves two. kept never passes the read position, so no unread source is overwritten.
    _sources[kept++] = s;
    plat::CanvasItem* item = node->as_canvas_item();
    if (!item || pending_free(node) || !visible_in_tree(item)) continue;
    const double depth = static_cast<double>(item->global_transform().origin.x) - _origin_x;
    // Depth is taken at the node's origin, while its outline may reach further. CULL_MARGIN keeps
    // such nodes, and the exact cut comes later, on the points.
    if (depth < lo || depth > hi) continue;
    // The record count so far serves as the order, so ties in depth and z fall back to the order
    // of registration.
    _records.push_back({item, s.kind, depth, _records.size(), effective_z_of(item), s.solid, s.elevation});
  }
  _sources.resize(kept);
  painter_sort(_records);
}

Color VelithPortalView::_source_color(const plat::CanvasItem* item, Color base) const {
  return base * tint_of(item);
}

double VelithPortalView::_source_elevation(const plat::Node* node) const {
  const std::string& name = node->name();
  if (name == "CorridorWallShape" || name == "CorridorWallEdge") return CORRIDOR_ELEVATION;
  const plat::Node* run = _run.get();
  // The nearest ancestor in a known group decides, starting with the node itself. The walk stops
  // before the run scene, so groups on that do not count.
  for (const plat::Node* n = node; n && n != run; n = n->parent()) {
    if (n->is_in_group("player")) return BODY_ELEVATION;
    if (n->is_in_group("boss_stage_entity")) return BOSS_ELEVATION;
  }
  return BODY_ELEVATION;
}

// == Drawing ======================================================================================

void VelithPortalView::_project_polygon(const std::vector<Vec2>& world, double elevation, std::vector<Vec2>& out) const {
  // Clipping comes before projection, because project pins d for points behind the camera and
  // would distort them. The cuts depend on world x alone, so one outline projected at two heights
  // yields matching points in the same order.
  _clip_polygon(world, static_cast<float>(_origin_x + NEAR_DEPTH), true, _clip_scratch);
  _clip_polygon(_clip_scratch, static_cast<float>(_origin_x + FAR_DEPTH), false, out);
  if (out.size() < 3) {
    out.clear();
    return;
  }
  for (Vec2& p : out) p = project(projection(), p, elevation);
}

void VelithPortalView::_draw_world_line(Mesh& mesh, Vec2 a, Vec2 b, Color color, double width, double elevation) {
  const float near_x = static_cast<float>(_origin_x + NEAR_DEPTH);
  const float far_x = static_cast<float>(_origin_x + FAR_DEPTH);
  if ((a.x < near_x && b.x < near_x) || (a.x > far_x && b.x > far_x)) return;
  // A line across the band has equal x at both ends, so there is nothing to clip and no slope to
  // divide by.
  if (a.x != b.x) {
    const auto onto = [&](Vec2& end, const Vec2& other, float line) {
      const float t = (line - end.x) / (other.x - end.x);
      end = {line, end.y + (other.y - end.y) * t};
    };
    if (a.x < near_x) onto(a, b, near_x);
    if (b.x < near_x) onto(b, a, near_x);
    if (a.x > far_x) onto(a, b, far_x);
    if (b.x > far_x) onto(b, a, far_x);
  }
  const double depth = (static_cast<double>(a.x) + b.x) / 2.0 - _origin_x;
  // Lines thin out with distance: at a depth equal to FOCAL_DEPTH they are half as wide as at the
  // craft. The floor of 0.65 keeps far ones visible, and the ceiling is 16 on a view 720 high,
  // scaled with the height.
  const double thickness = std::clamp(width * _lateral_scale * FOCAL_DEPTH / (FOCAL_DEPTH + depth), 0.65,
                                      16.0 * _size.y / 720.0);
  const Vec2 pts[2] = {project(projection(), a, elevation), project(projection(), b, elevation)};
  plat::add_polyline(mesh, pts, static_cast<float>(thickness), color, false, true);
  // The lane lines and rungs of the environment pass through here as well, so the count is above
  // that of the run's own lines.
  ++_stats.line_segments;
}

void VelithPortalView::_draw_polygon_source(Mesh& mesh, const DrawRecord& record) {
  const auto* poly = static_cast<const plat::Polygon2D*>(record.node);
  const std::vector<Vec2>& points = poly->polygon();
  if (points.size() < 3) return;
  const Color color = _source_color(poly, poly->color());
  if (color.a < MIN_ALPHA) return;
  const plat::Transform2D xf = poly->global_transform();
  _world_scratch.clear();
  for (const Vec2& p : points) _world_scratch.push_back(xf.xform(p));
  const double elevation = record.elevation;
  _project_polygon(_world_scratch, elevation, _top_scratch);
  if (_top_scratch.size() < 3) return;
  if (record.solid) {
    // The same world outline at floor level; its points pair up with those of the top by index,
    // which the side faces rely on.
    _project_polygon(_world_scratch, 0.0, _foot_scratch);
    const Color side = color * SIDE_SHADE;
    const std::size_t n = std::min(_foot_scratch.size(), _top_scratch.size());
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      add_quad(mesh, _foot_scratch[i], _foot_scratch[j], _top_scratch[j], _top_scratch[i], side);
    }
    // The top goes over the sides, so faces turned away from the camera need no test of their own.
    add_outline(mesh, _top_scratch, color);
    Vec2 centroid;
    for (const Vec2& p : _top_scratch) centroid += p;
    centroid = centroid / static_cast<float>(_top_scratch.size());
    const Color bright{std::min(1.0f, color.r * HIGHLIGHT), std::min(1.0f, color.g * HIGHLIGHT),
                       std::min(1.0f, color.b * HIGHLIGHT), color.a};
    // A lighter wedge between the first edge and the centre. Each channel stops at 1: 0.95 times
    // 1.12 would be 1.064.
    add_fan(mesh, {_top_scratch[0], _top_scratch[1], centroid}, bright);
  } else {
    add_outline(mesh, _top_scratch, color);
  }
  ++_stats.polygons;
}

void VelithPortalView::_draw_line_source(Mesh& mesh, const DrawRecord& record) {
  const auto* line = static_cast<const plat::Line2D*>(record.node);
  const std::vector<Vec2>& points = line->points();
  if (points.size() < 2) return;
  const plat::Transform2D xf = line->global_transform();
  // A stretched node uses its longer axis, since a line here has one width.
  const double scale = std::max(xf.x.length(), xf.y.length());
  const double width = line->width() * scale;
  const double elevation = record.elevation;
  const Color plain = _source_color(line, line->default_color());
  const std::vector<Color>& gradient = line->gradient();
  const std::size_t last = points.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    Color c = plain;
    if (!gradient.empty()) {
      // The gradient sampled at i / (count - 1): one colour per point here.
      const std::size_t at = std::min(i, gradient.size() - 1);
      c = _source_color(line, gradient[at]);
    }
    _draw_world_line(mesh, xf.xform(points[i]), xf.xform(points[i + 1]), c, width, elevation);
  }
  // The closing segment takes the plain colour even when the line has a gradient. If there are
  // fewer colours than segments, the loop above repeats the last one.
  if (line->closed()) _draw_world_line(mesh, xf.xform(points[last]), xf.xform(points[0]), plain, width, elevation);
}

void VelithPortalView::_draw_collision_footprint(Mesh& mesh, const DrawRecord& record) {
  const auto* shape = static_cast<const plat::CollisionShape2D*>(record.node);
  if (shape->is_disabled()) return;
  _world_scratch.clear();
  const plat::Transform2D xf = shape->global_transform();
  if (shape->is_rect()) {
    const Vec2 h = shape->rect_size() * 0.5f;
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones.
    if (!(h.x > 0.0f && h.y > 0.0f)) return;
    for (const Vec2& p : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) _world_scratch.push_back(xf.xform(p));
  } else if (shape->is_circle()) {
    const float r = shape->circle_radius();
    if (!(r > 0.0f)) return;
    for (int i = 0; i < CIRCLE_POINTS; ++i) {
      const double a = 2.0 * std::numbers::pi * i / CIRCLE_POINTS;
      // Points pass through the full transform, so a circle under an uneven scale leaves an oval
      // footprint.
      _world_scratch.push_back(xf.xform({static_cast<float>(std::cos(a) * r), static_cast<float>(std::sin(a) * r)}));
    }
  } else {
    // Other shapes leave no footprint and show up only in this count.
    ++_stats.unsupported_shapes;
    return;
  }
  _project_polygon(_world_scratch, 0.0, _foot_scratch);
  if (_foot_scratch.size() < 3) return;
  add_outline(mesh, _foot_scratch, FOOTPRINT_FILL);
  plat::add_polyline(mesh, _foot_scratch, 1.0f, FOOTPRINT_EDGE, true, true);
  ++_stats.footprints;
}

void VelithPortalView::_draw_label_source(Mesh& mesh, const DrawRecord& record) {
  std::string_view text;
  int size = 16;
  bool bold = false;
  Color base;
  Vec2 local_centre;
  if (record.kind == kLabel2D) {
    const auto* label = static_cast<const plat::Label2D*>(record.node);
    text = label->text();
    size = label->font_size();
    bold = label->bold();
    base = label->color();
    if (!label->centered()) {
      const plat::Font& font = plat::Font::get(size, bold);
      // An uncentred label's text hangs right and down from its origin, so half its measured size
      // leads to the middle.
      local_centre = {font.measure(text) * 0.5f, font.line_height() * 0.5f};
    }
  } else {
    const auto* label = static_cast<const plat::Label*>(record.node);
    text = label->text();
    size = label->theme_font_size();
    base = label->theme_color("font_color");
    local_centre = label->size() * 0.5f;
  }
  if (text.empty() || !_font) return;
  const Vec2 centre = record.node->global_transform().xform(local_centre);
  const double depth = static_cast<double>(centre.x) - _origin_x;
  // No margin here, unlike in _collect_records: a label is drawn whole or not at all.
  if (depth < NEAR_DEPTH || depth > FAR_DEPTH) return;
  const Vec2 anchor = project(projection(), centre, LABEL_ELEVATION);
  // The text stands upright on the screen and only its size follows depth. Size 16 stays 16 at the
  // craft; at a depth equal to FOCAL_DEPTH it would be 8 and is raised to 13.
  const int font_size = std::clamp(static_cast<int>(size * FOCAL_DEPTH / (FOCAL_DEPTH + depth)), 13, 18);
  const plat::Font& font = plat::Font::get(font_size, bold);
  const Color color = _source_color(record.node, base);
  const float w = font.measure(text);
  const float h = font.line_height();
  plat::add_rect(mesh, {{anchor.x - w / 2.0f - 4.0f, anchor.y - h - 3.0f}, {w + 8.0f, h + 4.0f}}, INK.with_alpha(0.88f));
  const Vec2 baseline{anchor.x - w / 2.0f, anchor.y - 4.0f};
  // draw is handed the top of the text, so the ascent comes off the baseline.
  font.draw(mesh, {baseline.x, baseline.y - font.ascent()}, text, color);
  ++_stats.labels;
}

void VelithPortalView::_draw_environment(Mesh& mesh) {
  const float W = _size.x;
  const float H = _size.y;
  const float hz = static_cast<float>(horizon_y(H));
  // 1-3. Backdrop, sky bands, ground.
  plat::add_rect(mesh, {{0, 0}, {W, H}}, INK);
  constexpr int kBands = 32;
  const Color sky_top{0.039f, 0.094f, 0.116f, 1.0f};
  for (int i = 0; i < kBands; ++i) {
    const float t = static_cast<float>(i) / (kBands - 1);
    // Each band is one unit taller than its step, which closes the seams between them. The last
    // one starts at the horizon and is covered by the ground drawn next.
    plat::add_rect(mesh, {{0, hz * t}, {W, hz / (kBands - 1) + 1.0f}}, INK.lerp(sky_top, t * t * 0.8f));
  }
  plat::add_rect(mesh, {{0, hz}, {W, H - hz}}, {0.019f, 0.035f, 0.049f, 1.0f});
  // 4. The lane floor.
  const float near_x = static_cast<float>(_origin_x + NEAR_DEPTH);
  const float far_x = static_cast<float>(_origin_x + FAR_DEPTH);
  const float lo = static_cast<float>(_arena.min);
  const float hi = static_cast<float>(_arena.max);
  // Built from the arena's limits and run through the same clipping and projection as the sources,
  // so the floor lines up with what stands on it.
  _world_scratch = {{near_x, lo}, {far_x, lo}, {far_x, hi}, {near_x, hi}};
  _project_polygon(_world_scratch, 0.0, _foot_scratch);
  if (_foot_scratch.size() >= 3) add_outline(mesh, _foot_scratch, {0.027f, 0.055f, 0.071f, 1.0f});
  // 5. Lane lines: the band's edges, then its quarters.
  for (float y : {lo, hi}) _draw_world_line(mesh, {near_x, y}, {far_x, y}, CYAN.with_alpha(0.34f), 0.85, 0.0);
  for (float share : {0.25f, 0.5f, 0.75f}) {
    const float y = lo + (hi - lo) * share;
    _draw_world_line(mesh, {near_x, y}, {far_x, y}, CYAN.with_alpha(0.065f), 0.42, 0.0);
  }
  // 6. Rungs across the band.
  for (double depth : {0.0, 160.0, 360.0, 620.0, 980.0, 1500.0, 2200.0}) {
    // Rungs are placed from the craft, not from fixed world positions, so they keep their place on
    // the screen as the craft advances. The one at depth 0 marks the craft's own position and is
    // brighter.
    const float x = static_cast<float>(_origin_x + depth);
    _draw_world_line(mesh, {x, lo}, {x, hi}, CYAN.with_alpha(depth == 0.0 ? 0.27f : 0.1f), 0.48, 0.0);
  }
  // 7. Wings on both sides.
  for (float s : {-1.0f, 1.0f}) {
    // s picks the side: at a width of 1280 the right wing runs from x 780.8 near the horizon to
    // 1280 at the screen edge, and the left one mirrors it.
    const float inner = W / 2.0f + s * 0.11f * W;
    const float outer = W / 2.0f + s * 0.5f * W;
    add_quad(mesh, {outer, H}, {inner, hz + 48.0f}, {inner + s * 22.0f, hz + 53.0f}, {outer, 0.81f * H},
             {0.023f, 0.046f, 0.059f, 1.0f});
    const Vec2 edge[2] = {{outer, 0.81f * H}, {inner + s * 22.0f, hz + 53.0f}};
    plat::add_polyline(mesh, edge, 1.0f, GOLD.with_alpha(0.19f), false, true);
  }
  // 8. The horizon.
  const Vec2 horizon[2] = {{0, hz}, {W, hz}};
  plat::add_polyline(mesh, horizon, 1.0f, CYAN.with_alpha(0.13f));
}

void VelithPortalView::render(Mesh& mesh) {
  // Returns before the statistics are cleared, so they keep the values of the last frame drawn.
  if (!_active || !_run) return;
  const std::int64_t started = plat::ticks_usec();
  _stats = {};
  _stats.registered_sources = static_cast<std::int64_t>(_sources.size());
  _draw_environment(mesh);
  _collect_records();
  for (const DrawRecord& r : _records)
    if (r.kind == kShape) _draw_collision_footprint(mesh, r);
  for (const DrawRecord& r : _records) {
    switch (r.kind) {
      case kPolygon: _draw_polygon_source(mesh, r); break;
      case kLine: _draw_line_source(mesh, r); break;
      case kLabel2D:
      case kLabel: _draw_label_source(mesh, r); break;
      default: break;
    }
  }
  _stats.draw_cpu_usec = plat::ticks_usec() - started;
  _stats.visible_records = static_cast<std::int64_t>(_records.size());
  _stats.viewport = _size;
  _stats.projection = projection();
}

// near and far are the fixed clip depths, measured from origin_x; the other projection values
// belong to the last frame rendered.
plat::Json VelithPortalView::RenderStats::to_json() const {
  return {
      {"polygons", polygons},
      {"line_segments", line_segments},
      {"footprints", footprints},
      {"labels", labels},
      {"unsupported_shapes", unsupported_shapes},
      {"registered_sources", registered_sources},
      {"draw_cpu_usec", draw_cpu_usec},
      {"visible_records", visible_records},
      {"viewport", {{"width", viewport.x}, {"height", viewport.y}}},
      {"projection",
       {{"origin_x", projection.origin_x},
        {"arena_min", projection.arena_min},
        {"arena_max", projection.arena_max},
        {"near", NEAR_DEPTH},
        {"far", FAR_DEPTH}}},
  };
}

}  // namespace game
