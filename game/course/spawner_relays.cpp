// What the spawner passes on and what its checks read of its children: the
// relays of the entities' reports to the run scene, the health pack's pickup,
// the route splash of a broken cracked target, each child's hostile role and
// the static box that covers its whole motion, the live-sweeper and
// forward-hazard tests, the craft's escape time, and the delivered census that
// pattern selection reads.
#include <algorithm>
#include <cmath>

#include "game/course/course_entities.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/procedural_spawner.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"
#include "game/craft/player_controller.h"
#include "platform/tween.h"

namespace game {

namespace {

// The two caps hold whatever a target asks for: a request of radius 300 and damage 5 strikes
// within 120 units for 1.
constexpr double SPLASH_RADIUS_CAP = 120.0;  // units
constexpr std::int64_t SPLASH_DAMAGE_CAP = 1;
constexpr int SPLASH_RING_SEGMENTS = 12;
constexpr float SPLASH_RING_WIDTH = 4.0f;  // px
constexpr int SPLASH_DRAW_ORDER = 30;
constexpr double SPLASH_SECONDS = 0.16;
constexpr float SPLASH_GROWTH = 1.08f;
constexpr plat::Color SPLASH_COLOR{0.25f, 0.95f, 0.9f, 0.72f};
constexpr double FORWARD_HAZARD_BEHIND = 80.0;  // units behind the craft that still count as ahead
constexpr double ESCAPE_LANE_TRAVEL = 60.0;     // units the craft needs to leave a locked lane
constexpr double ESCAPE_REACTION = 0.2;         // s
// Tolerance for the sine of a rotor's base angle, which is near zero when the arm rests level.
constexpr double ABOUT_ZERO = 0.00001;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// The pack heals once: it is queued for deletion before the signal goes out, and a further contact
// before it is freed stops at the first test. The null test on body also keeps a missing body from
// matching a missing craft.
void ProceduralSpawner::_on_spawned_health_pack_body_entered(plat::Node* body, plat::Area2D* pack) {
  if (!pack || pending_deletion(pack)) return;
  if (!body || body != static_cast<plat::Node*>(craft())) return;
  pack->queue_free();
  health_pack_collected.emit(HEALTH_PACK_HEAL);
}

void ProceduralSpawner::_on_route_splash_requested(plat::Vec2 center, double radius, std::int64_t damage,
                                                   plat::Node* source) {
  _apply_route_splash(center, radius, damage, source);
}

// Clamps the request, draws the ring and then strikes. A radius or damage that is zero or less
// ends it before the ring is drawn.
void ProceduralSpawner::_apply_route_splash(plat::Vec2 center, double radius, std::int64_t damage, plat::Node* source) {
  radius = std::clamp(radius, 0.0, SPLASH_RADIUS_CAP);
  damage = std::clamp<std::int64_t>(damage, 0, SPLASH_DAMAGE_CAP);
  if (radius <= 0.0 || damage <= 0) return;
  _spawn_route_splash_burst(center, radius);
  // Struck children are gathered before any is damaged, because damage may change the child list
  // during the walk. The references also cope with a child that goes away before its turn.
  std::vector<plat::NodeRef<plat::Node>> struck;
  for (const auto& child : children()) {
    const auto* area = dynamic_cast<const plat::Area2D*>(child.get());
    if (!area || child.get() == source || pending_deletion(area)) continue;
    // Measured from centre to centre, so a large entity whose edge is inside the ring but whose
    // centre is outside is not hit. A distance equal to the radius counts.
    if (area->position().distance_to(center) <= radius) struck.emplace_back(child.get());
  }
  for (const auto& ref : struck)
    if (auto* target = dynamic_cast<ProjectileDamageable*>(ref.get())) target->take_projectile_damage(damage, "splash");
}

void ProceduralSpawner::_spawn_route_splash_burst(plat::Vec2 center, double radius) {
  const double r = std::min(radius, SPLASH_RADIUS_CAP);
  std::vector<plat::Vec2> ring;
  // The loop runs one step past the segments: 13 points, 30 degrees apart, the last on top of the
  // first to close the ring. They are laid around zero and the node is moved to the centre, so the
  // ring grows from its own middle.
  for (int i = 0; i <= SPLASH_RING_SEGMENTS; ++i) {
    const double a = 2.0 * kPi * i / SPLASH_RING_SEGMENTS;
    ring.push_back({static_cast<float>(std::cos(a) * r), static_cast<float>(std::sin(a) * r)});
  }
  auto* burst = make_child<plat::Line2D>("RouteSplashBurst");
  burst->set_points(std::move(ring));
  burst->set_width(SPLASH_RING_WIDTH);
  burst->set_default_color(SPLASH_COLOR);
  burst->set_z_as_relative(false);
  burst->set_z_index(SPLASH_DRAW_ORDER);
  burst->set_position(center);
  if (!tree()) return;
  // The ring grows and fades over 0.16 s and then frees itself. The callback keeps a reference,
  // not the bare pointer, because the burst may be gone before the tween ends.
  plat::tween_scale_alpha(
      burst, {SPLASH_GROWTH, SPLASH_GROWTH}, 0.0f, SPLASH_SECONDS,
      [ref = plat::NodeRef<plat::Line2D>(burst)] {
        if (plat::Line2D* b = ref.get()) b->queue_free();
      },
      plat::Ease::Linear);
}

// Maps a child to the role the census and the collision test work with. Any motion but "diagonal"
// counts as single axis and any rotor but "phase" as a timing rotor, so a new mode or variant
// falls into those groups until it is named here.
HostileRole ProceduralSpawner::_hostile_role_for(const plat::Node* child) {
  switch (kind_of(child)) {
    case CourseKind::static_hazard: return HostileRole::static_hazard;
    case CourseKind::moving_hazard:
      return static_cast<const MovingHazard*>(child)->motion_mode == "diagonal" ? HostileRole::diagonal_mover
                                                                                : HostileRole::single_axis_mover;
    case CourseKind::cracked_target: return HostileRole::breakable_target;
    case CourseKind::burden: return HostileRole::optional_burden;
    case CourseKind::rotor:
      return static_cast<const CindralTimingRotor*>(child)->variant_id == "phase" ? HostileRole::phase_rotor
                                                                                  : HostileRole::timing_rotor;
    case CourseKind::sweeper: return HostileRole::reactive_sweeper;
    default: return HostileRole::none;
  }
}

// Gives a box that covers everywhere the child can reach, so callers need not follow its motion.
// Destroyed targets and movers, and kinds without a case, give nullopt.
std::optional<HazardEnvelope> ProceduralSpawner::hazard_envelope_of(const plat::Node* child) {
  const plat::Node2D* item = as_course_item(child);
  if (!item) return std::nullopt;
  plat::Vec2 centre = item->position();
  plat::Vec2 half;
  switch (kind_of(child)) {
    case CourseKind::static_hazard: half = {20.0f, 27.0f}; break;
    case CourseKind::cracked_target:
      if (static_cast<const DestroyableTarget*>(child)->destroyed) return std::nullopt;
      half = {31.0f, 31.0f};
      break;
    case CourseKind::burden: half = {23.0f, 23.0f}; break;
    case CourseKind::moving_hazard: {
      const auto* m = static_cast<const MovingHazard*>(child);
      if (m->destroyed) return std::nullopt;
      // In the tree a mover's position swings, so the origin is the steady centre; before that its
      // position is used.
      if (m->is_inside_tree()) centre = {static_cast<float>(m->origin_x), static_cast<float>(m->origin_y)};
      double hx = 25.0, hy = 25.0;
      // A diagonal mover with amplitudes of 30 across and 42 up gets half extents of 55 and 67.
      if (m->motion_mode == "horizontal" || m->motion_mode == "diagonal") hx += std::abs(m->horizontal_amplitude);
      if (m->motion_mode == "vertical" || m->motion_mode == "diagonal") hy += std::abs(m->amplitude);
      half = {static_cast<float>(hx), static_cast<float>(hy)};
      break;
    }
    case CourseKind::rotor: {
      const auto* r = static_cast<const CindralTimingRotor*>(child);
      const double swing = std::abs(r->swing_amplitude);
      double reach = r->maximum_radius;
      // An arm resting level that swings less than a quarter turn rises only to radius *
      // sin(swing): radius 100 and swing 0.5 reach about 48 units. In any other case the full
      // radius is taken.
      if (std::abs(std::sin(r->base_angle)) < ABOUT_ZERO && swing < kPi / 2.0) reach = r->maximum_radius * std::sin(swing);
      half = {static_cast<float>(r->maximum_radius + r->segment_radius),
              static_cast<float>(std::max(r->hub_radius, reach + r->segment_radius))};
      break;
    }
    default: return std::nullopt;
  }
  HazardEnvelope e;
  e.origin = centre;
  e.half_extents = half;
  return e;
}

// Starts from a copy of the external hazards in the profile, if one is held, and adds the live
// children, so both kinds count in the forward test.
std::vector<HazardEnvelope> ProceduralSpawner::runtime_hazard_envelopes() const {
  std::vector<HazardEnvelope> out;
  if (build_profile_held) out = build_profile.difficulty_external_hazard_envelopes;
  for (const auto& child : children()) {
    if (pending_deletion(child.get())) continue;
    if (std::optional<HazardEnvelope> e = hazard_envelope_of(child.get())) out.push_back(*e);
  }
  return out;
}

// The spawner takes the sweeper in as a child and also keeps a reference, so that
// _has_live_reactive_sweeper need not search all children. A sweeper added by another way would be
// missed there.
CindralLockOnSweeper* ProceduralSpawner::add_sweeper(std::unique_ptr<CindralLockOnSweeper> sweeper) {
  CindralLockOnSweeper* live = add_entity(std::move(sweeper));
  sweepers_.emplace_back(live);
  return live;
}

bool ProceduralSpawner::_has_live_reactive_sweeper() const {
  // Drops references to sweepers that are gone or have moved to another parent. One queued for
  // deletion stays listed for now but does not count as live below.
  std::erase_if(sweepers_, [this](const plat::NodeRef<CindralLockOnSweeper>& ref) {
    const CindralLockOnSweeper* s = ref.get();
    return !s || s->parent() != this;
  });
  for (const auto& ref : sweepers_)
    if (!pending_deletion(ref.get())) return true;
  return false;
}

// Looks at x alone, whatever the lane. With the craft at 1000 the limit is 920: a mover centred on
// 900 with half width 25 ends at 925 and counts, while one on 890 ends at 915 and does not.
// Without a craft the answer is false.
bool ProceduralSpawner::_has_forward_collision_hazards() const {
  const PlayerController* c = craft();
  if (!c) return false;
  const double limit = static_cast<double>(c->position().x) - FORWARD_HAZARD_BEHIND;
  for (const HazardEnvelope& e : runtime_hazard_envelopes())
    if (static_cast<double>(e.origin.x) + e.half_extents.x >= limit) return true;
  return false;
}

// Adds up reversing, getting up to speed, crossing the lane and reacting. With v = 300, d = 1500
// and a = 1000 that is 0.4 + 0.3 + 0.2 + 0.2 = 1.1 s. All three motion values must be above zero,
// since each is a divisor.
double ProceduralSpawner::_reactive_escape_hold_seconds() const {
  const double v = actual_vertical_speed(), a = actual_vertical_acceleration(), d = actual_vertical_deceleration();
  return 2.0 * v / d + v / a + ESCAPE_LANE_TRAVEL / v + ESCAPE_REACTION;
}

// Takes the children from first_new on as the new cluster, so the caller must note the child count
// before laying it. A burden alone does not count as a collision hazard, but a cracked target
// does.
bool ProceduralSpawner::_new_children_have_collision_hazards(std::size_t first_new) const {
  const auto& kids = children();
  for (std::size_t i = first_new; i < kids.size(); ++i) {
    if (pending_deletion(kids[i].get())) continue;
    const HostileRole role = _hostile_role_for(kids[i].get());
    if (role != HostileRole::none && role != HostileRole::optional_burden) return true;
  }
  return false;
}

// Rewrites only the delivered side of the census; the planned tier, pattern and roles stay as they
// were. It must run after the cluster is laid and while current_pattern still names it.
void ProceduralSpawner::_refresh_delivered_census(std::size_t first_new) {
  TierCensus& census = last_tier_census;
  census.held = true;
  census.delivered_pattern = current_pattern;
  census.delivered_roles.clear();
  census.admission_reason = last_runtime_admission.held ? last_runtime_admission.reason : "debug_construction_only";
  // Worked out once before the loop, so every hostile child of the cluster carries the same
  // preview tag.
  const bool preview = CindralEncounterPolicy::signature_preview_allowed(current_pattern, _planner_context());
  const auto& kids = children();
  for (std::size_t i = first_new; i < kids.size(); ++i) {
    plat::Node* child = kids[i].get();
    if (pending_deletion(child)) continue;
    const HostileRole role = _hostile_role_for(child);
    if (role == HostileRole::none) continue;
    // One entry for each hostile child, repeats included, so the list also tells how many were
    // laid. Shards and pickups have no role and get neither an entry nor tags.
    census.delivered_roles.push_back(role);
    child->set_tag("encounter_pattern", std::string(current_pattern_name()));
    child->set_tag("signature_preview", preview);
  }
}

}  // namespace game
