/*
 * Gives chosen polygons a cut-crystal look by replacing their material. A depth-first walk starts
 * at the run scene: a polygon ends its branch and is finished if its name or its place under the
 * craft qualifies it, while any other node that may be entered is first watched for new children
 * and then descended into. Children that arrive later come back into the same walk through the
 * watcher. A tag on finished polygons and a key on the watch connections let the walk cross the
 * same nodes again without doing anything twice.
 */
#include "game/interface/velith_entities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/physics.h"
#include "platform/scene_tree.h"

namespace game {

namespace {

// Compared with the whole polygon name, so a renamed or numbered body such as "HazardShape2" does
// not match and keeps its plain look.
constexpr std::array<std::string_view, 12> kSolidBodies = {
    "ShardShape", "AmmoBulletCapsuleShape", "GreenHealthPackBody", "HazardShape", "CrackedTargetShape",
    "MovingHazardShape",
    // The boss stage's bodies.
    "BossRedTriangleShape", "BossMovingHazardShape", "BossSmallRedShardShape", "BossBlueAmmoCapsule",
    "BossTealCrackedWeakPointPlate", "BossCannonSlugBody",
};

// Names the connection on `child_added`; the walk checks for it before connecting, so a node
// visited twice still has one watcher.
constexpr std::string_view kWatchKey = "velith_entity_facets_watch";

// Three planes cut by a slanted edge, with a glint along it. Kept in step with
// VelithEntities::shade below.
const char* const kFacetShader =
    "void main() {\n"
    "  vec2 p = (v_uv - u_param.xy) / max(u_param.zw, vec2(0.001));\n"
    "  vec4 base = v_color;\n"
    "  float e = 0.44 + 0.18 * p.x;\n"
    "  float upper = p.y < e ? 1.0 : 0.0;\n"
    "  float lower = p.y >= 0.54 + 0.16 * p.x ? 1.0 : 0.0;\n"
    "  float left = (p.x < 0.30 && upper < 0.5) ? 1.0 : 0.0;\n"
    "  float light = 0.98 + 0.16 * upper - 0.20 * lower - 0.07 * left;\n"
    "  vec3 shaded = base.rgb * light;\n"
    "  float glint = 1.0 - smoothstep(0.0, 0.018, abs(p.y - e));\n"
    "  shaded = mix(shaded, base.rgb + 0.12, glint * 0.34);\n"
    "  gl_FragColor = vec4(clamp(shaded, 0.0, 1.0), base.a);\n"
    "}\n";

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Static and rigid bodies (the corridor's walls among them) are never entered;
// overlap areas and the craft's character body are.
bool enters(plat::Node* node) {
  // A refused node is neither descended into nor watched, so polygons added beneath it later stay
  // unfinished too.
  plat::CanvasItem* item = node->as_canvas_item();
  if (!item || !item->as_node2d()) return false;  // screen overlays and plain nodes
  if (node->as_collision_shape()) return false;
  if (dynamic_cast<plat::Line2D*>(node)) return false;
  if (plat::CollisionObject2D* object = node->as_collision_object()) {
    const plat::CollisionKind kind = object->collision_kind();
    return kind == plat::CollisionKind::Area || kind == plat::CollisionKind::Character;
  }
  return true;
}

}  // namespace

bool VelithEntities::is_solid_body_name(std::string_view polygon_name) {
  return std::find(kSolidBodies.begin(), kSolidBodies.end(), polygon_name) != kSolidBodies.end();
}

bool VelithEntities::is_craft_body(const plat::Node* polygon) {
  // The name "Body" is too general to decide alone, so the parent must also be in the "player"
  // group and be a character body.
  if (!polygon || polygon->name() != "Body") return false;
  plat::Node* parent = polygon->parent();
  if (!parent || !parent->is_in_group("player")) return false;
  plat::CollisionObject2D* object = parent->as_collision_object();
  return object && object->collision_kind() == plat::CollisionKind::Character;
}

void VelithEntities::decorate_existing(plat::Node* run) { _decorate_branch(run); }

void VelithEntities::_on_child_entered(plat::Node* child) {
  if (!child) return;
  // Outside a tree there is no end of frame to wait for, so the branch is finished at once with
  // the points it has by then.
  plat::SceneTree* tree = child->tree();
  if (!tree) {
    _decorate_branch(child);
    return;
  }
  // Bound to the child's id: a child freed before the end of the frame is skipped.
  tree->call_deferred(child, [child] { _decorate_branch(child); });
}

void VelithEntities::_decorate_branch(plat::Node* node) {
  if (!node || node->is_queued_for_deletion()) return;
  // A polygon is a leaf of the walk: its own children are neither visited nor watched.
  if (auto* polygon = dynamic_cast<plat::Polygon2D*>(node)) {
    if (is_craft_body(polygon) || is_solid_body_name(polygon->name())) _apply_facets(polygon);
    return;
  }
  if (!enters(node)) return;
  if (!node->child_added.is_connected(node, kWatchKey))
    node->child_added.connect(node, std::string(kWatchKey), [](plat::Node* child) { _on_child_entered(child); });
  // By index: a decoration never adds or removes children, but stay safe if one did.
  for (std::size_t i = 0; i < node->children().size(); ++i) _decorate_branch(node->children()[i].get());
}

bool VelithEntities::_apply_facets(plat::Polygon2D* polygon) {
  // The box is measured once. Points changed after the tag is set keep the old box, which is why
  // new bodies are finished only after their creator is done.
  if (!polygon || polygon->has_tag(FACET_TAG)) return false;
  if (polygon->material().shader != plat::kDefaultShader || polygon->texture() != plat::kWhiteTexture) return false;
  const std::vector<plat::Vec2>& pts = polygon->polygon();
  if (pts.size() < 3) return false;
  plat::Vec2 lo = pts.front(), hi = pts.front();
  for (const plat::Vec2& p : pts) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const plat::Vec2 size = hi - lo;
  // Such a box leaves no extent to normalise by; the shader's own floor of 0.001 guards the same
  // division.
  if (size.x <= 0.001f || size.y <= 0.001f) return false;
  plat::Material material;
  material.shader = facet_shader();
  // The shader subtracts the first two values from `v_uv` and divides by the last two. Points
  // spanning (-20, -10) to (20, 30) store -20, -10, 40, 40, so (0, 10) becomes (0.5, 0.5).
  material.param[0] = lo.x;
  material.param[1] = lo.y;
  material.param[2] = size.x;
  material.param[3] = size.y;  // body_bounds: x, y, width, height
  polygon->set_material(material);
  polygon->set_tag(FACET_TAG, true);
  return true;
}

plat::ShaderId VelithEntities::facet_shader() {
  static const plat::ShaderId id = plat::register_shader("velith_entity_facets", kFacetShader);
  return id;
}

plat::Color VelithEntities::shade(plat::Color base, plat::Vec2 p) {
  // The height of the slanted edge at this x. At p = (0.1, 0.8) the edge is 0.458, so the point is
  // not upper; it is lower (0.8 >= 0.556) and left, which makes the light 0.98 - 0.20 - 0.07 =
  // 0.71.
  const float e = 0.44f + 0.18f * p.x;
  const float upper = p.y < e ? 1.0f : 0.0f;
  const float lower = p.y >= 0.54f + 0.16f * p.x ? 1.0f : 0.0f;
  const float left = (p.x < 0.30f && upper < 0.5f) ? 1.0f : 0.0f;
  const float light = 0.98f + 0.16f * upper - 0.20f * lower - 0.07f * left;
  const float glint = 1.0f - smoothstep(0.0f, 0.018f, std::fabs(p.y - e));
  const float t = glint * 0.34f;
  auto channel = [&](float c) {
    const float shaded = c * light;
    // The same blend as the shader's `mix`. On the edge at p = (0.5, 0.53) a channel of 0.5 is
    // shaded to 0.49, then moves 34% of the way to 0.62 and ends near 0.534.
    return std::clamp(shaded + (c + 0.12f - shaded) * t, 0.0f, 1.0f);
  };
  return {channel(base.r), channel(base.g), channel(base.b), base.a};
}

}  // namespace game
