/*
 * Places a walled corridor ahead of the craft and lets it exist only if a route through it can be
 * certified. configure() copies the craft's state out of the scene, admit() lays out the walls and
 * certify() checks them and hands a plan to the route certifier. Only an admitted corridor gets
 * wall bodies, becomes active and switches on the craft's corridor collision. advance() then
 * watches for the craft to reach exit_x and calls clear(), which undoes all three.
 */
#include "game/interface/velith_corridor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/craft/player_controller.h"
#include "game/run_scene.h"
#include "platform/clock.h"
#include "platform/physics.h"

namespace game {

namespace {

using plat::Rect2;
using plat::Vec2;

// Seams and pairs are compared within a few float steps: the walls are float
// rectangles whose x are sums, so a section's start and the previous
// section's right edge rarely agree to the last bit. A relative tolerance any
// looser would let real gaps through far along a run (at x = 1,000,000 one
// of 0.00001 is ten units).
bool about_equal(double a, double b) {
  const double magnitude = std::max(std::fabs(a), std::fabs(b));
  // The fixed 0.01 governs up to about x = 21,000; beyond that the relative term takes over,
  // reaching about 0.48 at 1,000,000. The a == b test also accepts equal infinities, whose
  // difference would be NaN.
  return a == b || std::fabs(a - b) <= std::max(0.01, 4.0 * std::numeric_limits<float>::epsilon() * magnitude);
}

bool finite_rect(const Rect2& r) {
  return std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.size.x) &&
         std::isfinite(r.size.y);
}

// The sum is taken in double, so adding a width to a large x does not lose precision before it is
// compared.
double right_of(const Rect2& r) { return static_cast<double>(r.position.x) + r.size.x; }
double bottom_of(const Rect2& r) { return static_cast<double>(r.position.y) + r.size.y; }

// Start and width are rounded to float separately, so a rectangle's right edge may miss the next
// one's start by a little; certify() allows for that.
Rect2 rect_between(double x, double width, double top, double bottom) {
  return {static_cast<float>(x), static_cast<float>(top), static_cast<float>(width), static_cast<float>(bottom - top)};
}

// Leaves the plan unset, so the JSON of such a refusal has no "plan" entry. Refusals that come
// after the plan is built keep theirs.
CorridorAdmission refusal(const char* reason) {
  CorridorAdmission a;
  a.result.certified = false;
  a.result.reason = reason;
  return a;
}

}  // namespace

// Optional values appear only when set. The corridor budget is written inside "plan", so without a
// plan it is left out even if present.
plat::Json CorridorAdmission::to_json() const {
  plat::Json out = result.to_json();
  if (plan) {
    plat::Json p = plan->to_json();
    if (corridor_budget_usec) p["corridor_budget_usec"] = *corridor_budget_usec;
    out["plan"] = std::move(p);
  }
  if (visibility_lead_seconds) out["visibility_lead_seconds"] = *visibility_lead_seconds;
  if (!variant.empty()) out["variant"] = variant;
  if (bend_fallback_reason) out["bend_fallback_reason"] = *bend_fallback_reason;
  if (total_admission_usec) out["total_admission_usec"] = *total_admission_usec;
  return out;
}

// == Geometry =======================================================================

std::vector<Rect2> VelithCorridor::rectangles(double start_x, double lo, double hi, double clear_width) {
  // y grows downwards, so lo is the top of the band. With lo = 100, hi = 500 and a clear width of
  // 200, m is 300 and the opening runs from 200 to 400. Both walls extend past the band, leaving
  // no way round them.
  const double m = (lo + hi) / 2.0;
  return {rect_between(start_x, LENGTH, lo - WALL_OVERHANG, m - clear_width / 2.0),
          rect_between(start_x, LENGTH, m + clear_width / 2.0, hi + WALL_OVERHANG)};
}

std::vector<Rect2> VelithCorridor::bend_rectangles(double start_x, double lo, double hi, int bend) {
  const double m = (lo + hi) / 2.0;
  // Only the sign of bend counts: 2 bends no further than 1, and 0 gives sections in a straight
  // line.
  const double side = bend > 0 ? 1.0 : (bend < 0 ? -1.0 : 0.0);
  const double section = LENGTH / BEND_SECTIONS;
  std::vector<Rect2> out;
  out.reserve(2 * BEND_SECTIONS);
  for (int k = 0; k < BEND_SECTIONS; ++k) {
    const double x = start_x + k * section;
    // The first section sits one step against the bend, the second on the middle and the third one
    // step along it, so a positive bend leads downwards. Only the opening moves; the outer wall
    // edges stay level, as certify() requires.
    const double centre = m + (k - 1) * BEND_STEP * side;
    out.push_back(rect_between(x, section, lo - WALL_OVERHANG, centre - BEND_GAP / 2.0));
    out.push_back(rect_between(x, section, centre + BEND_GAP / 2.0, hi + WALL_OVERHANG));
  }
  return out;
}

// == Certification ====================================================================

CorridorAdmission VelithCorridor::certify(const std::vector<Rect2>& rects, const CorridorProfile& profile) {
  namespace reason = corridor_reason;
  // 1. The movement profile.
  for (double v : {profile.start_x, profile.forward_speed, profile.vertical_speed, profile.vertical_acceleration,
                   profile.vertical_deceleration, profile.arena_min_y, profile.arena_max_y})
    if (!std::isfinite(v)) return refusal(reason::nonfinite_movement_profile);
  // 2. Two walls, or three sections of two.
  if (rects.size() != 2 && rects.size() != 2 * BEND_SECTIONS) return refusal(reason::unsupported_bend_or_wall_count);
  // 3. Each section, and its seam with the one before.
  std::vector<Vec2> centres;
  // Walls come in pairs, upper then lower, in order of x. Everything below relies on that order,
  // including the use of the second-to-last rectangle as the last upper wall.
  for (std::size_t i = 0; i + 1 < rects.size(); i += 2) {
    const Rect2& upper = rects[i];
    const Rect2& lower = rects[i + 1];
    if (!finite_rect(upper) || !finite_rect(lower)) return refusal(reason::invalid_wall_geometry);
    if (!about_equal(upper.position.x, lower.position.x) || !about_equal(upper.size.x, lower.size.x))
      return refusal(reason::unsupported_bend_or_wall_count);
    const double gap_top = bottom_of(upper);
    const double gap_bottom = lower.position.y;
    // The gap is negative when the walls overlap, so this refuses crossed walls as well as narrow
    // openings.
    if (gap_bottom - gap_top < MIN_GAP || upper.size.y <= 0.0f || lower.size.y <= 0.0f || upper.size.x <= 0.0f)
      return refusal(reason::insufficient_clear_corridor);
    if (i >= 2) {
      const Rect2& prev_upper = rects[i - 2];
      const Rect2& prev_lower = rects[i - 1];
      // The start is compared with the previous section, but the outer edges with the first one,
      // so small mismatches cannot add up from section to section.
      if (!about_equal(upper.position.x, right_of(prev_upper)) ||
          !about_equal(upper.position.y, rects[0].position.y) || !about_equal(bottom_of(lower), bottom_of(rects[1])))
        return refusal(reason::discontinuous_corridor);
      // The height shared by both openings at the seam, which is what the craft can pass through
      // there. Openings of 200 to 400 and 260 to 460 share 400 - 260 = 140; a negative result
      // means they do not meet.
      const double overlap = std::min(gap_bottom, static_cast<double>(prev_lower.position.y)) -
                             std::max(gap_top, bottom_of(prev_upper));
      if (overlap < MIN_SEAM_OVERLAP) return refusal(reason::insufficient_seam_overlap);
    }
    centres.push_back({upper.position.x, static_cast<float>((gap_top + gap_bottom) / 2.0)});
  }
  // 4. The first wall must be readable in time, and not too far ahead.
  const double first_x = rects.front().position.x;
  const double lead = first_x - profile.start_x - HALF_PLAYER.x;
  // The speed test comes first so that the division is not reached with a zero speed. The lead
  // time counts from the craft's front edge, the distance limit from its centre.
  if (profile.forward_speed <= 0.0 || lead / profile.forward_speed < MIN_LEAD_SECONDS ||
      first_x - profile.start_x > MAX_FIRST_WALL_AHEAD)
    return refusal(reason::unreadable_entry_lead);

  // 5. The plan.
  const bool bent = rects.size() == 2 * BEND_SECTIONS;
  const double last_right = right_of(rects[rects.size() - 2]);
  EncounterPlan plan;
  plan.start_x = profile.start_x;
  plan.forward_speed = profile.forward_speed;
  plan.vertical_speed = profile.vertical_speed;
  plan.vertical_acceleration = profile.vertical_acceleration;
  plan.vertical_deceleration = profile.vertical_deceleration;
  plan.arena_min_y = profile.arena_min_y;
  plan.arena_max_y = profile.arena_max_y;
  plan.entry_states = profile.entry_states;
  for (const Rect2& r : rects) {
    HazardEnvelope wall;
    wall.kind = HazardShape::rect;
    wall.motion_mode = HazardMotion::still;
    wall.origin = r.center();
    wall.half_extents = r.size * 0.5f;
    plan.hazards.push_back(wall);
  }
  // The craft's centre must be this far on for its tail to have left the last wall with the margin
  // to spare. admit() uses the same sum for its guarded stretch and for exit_x, so the three have
  // to change together.
  plan.end_x = last_right + HALF_PLAYER.x + EXIT_MARGIN;
  plan.player_half_extents = HALF_PLAYER;
  plan.clearance = CLEARANCE;
  // A caller can shorten the budget but not extend it. The remainder passed to a fallback can even
  // be negative, and the minimum-attempt check below turns that into a refusal.
  plan.max_wall_usec = std::min<std::int64_t>(BUDGET_USEC, profile.corridor_budget_usec.value_or(BUDGET_USEC));
  plan.target_y_values = {centres.front().y};
  if (bent) {
    // A bend is steered by two points, the first opening's centre at the entry and the last one's
    // at the exit, because a single target height cannot describe a path that changes level.
    plan.route_targets = std::vector<PlanPoint>{PlanPoint(static_cast<float>(first_x), centres.front().y),
                                                PlanPoint(static_cast<float>(last_right), centres.back().y)};
    plan.reaction_seconds = BEND_REACTION_SECONDS;
  }

  CorridorAdmission out;
  out.plan = plan;
  out.corridor_budget_usec = profile.corridor_budget_usec;
  out.visibility_lead_seconds = lead / profile.forward_speed;
  out.variant = bent ? "bend" : "straight";
  // 6. Too little time left for a search.
  if (plan.max_wall_usec < MIN_ATTEMPT_USEC) {
    out.result.certified = false;
    out.result.reason = reason::corridor_budget_exhausted;
    return out;
  }
  // 7. The stateful model decides.
  out.result = CindralRouteCertifier().certify_stateful(plan);
  return out;
}

// == Admission ==========================================================================

CorridorPlacement VelithCorridor::admit(const CorridorCraft& craft, int bend) {
  CorridorPlacement out;
  // 1-3. Bounds, straight width and lead.
  const double lo = craft.min_y;
  const double hi = craft.max_y;
  const double width = std::min(MAX_STRAIGHT_WIDTH, STRAIGHT_WIDTH_SHARE * (hi - lo));
  // Far enough for the required reading time at the current speed, measured from the craft's nose.
  // The overhang is added as slack, so rounding does not push the lead under the minimum that
  // certify() tests.
  const double lead = std::max(ENTRY_LEAD, craft.run_speed * MIN_LEAD_SECONDS + HALF_PLAYER.x + WALL_OVERHANG);
  const double start_x = static_cast<double>(craft.position.x) + lead;
  // 4. Geometry.
  std::vector<Rect2> geometry = bend != 0 ? bend_rectangles(start_x, lo, hi, bend) : rectangles(start_x, lo, hi, width);
  // 5. Nothing from outside the course may stand in the guarded stretch.
  const double guard_start = static_cast<double>(craft.position.x) - HALF_PLAYER.x;
  const double guard_end = right_of(geometry[geometry.size() - 2]) + HALF_PLAYER.x + EXIT_MARGIN;
  for (const HazardEnvelope& h : craft.outside_hazards) {
    const double half = h.kind == HazardShape::circle ? h.radius : h.half_extents.x;
    const double left = static_cast<double>(h.origin.x) - half;
    const double right = static_cast<double>(h.origin.x) + half;
    // Compares x ranges only, so a hazard at any height in the stretch refuses the corridor, and
    // merely touching its edge counts. This runs before any search, so no certifier time is spent
    // on a blocked stretch.
    if (right >= guard_start && left <= guard_end) {
      out.admission = refusal(corridor_reason::external_route_hazard);
      return out;
    }
  }
  // 6. The movement profile.
  CorridorProfile profile;
  profile.start_x = craft.position.x;
  profile.forward_speed = craft.run_speed;
  profile.vertical_speed = craft.vertical_speed;
  profile.vertical_acceleration = craft.vertical_acceleration;
  profile.vertical_deceleration = craft.vertical_deceleration;
  profile.arena_min_y = lo;
  profile.arena_max_y = hi;
  // A single entry state: the craft's present height and vertical velocity. The certificate
  // therefore holds for this moment of entry, not for other heights.
  profile.entry_states = {PlanPoint(craft.position.y, static_cast<float>(craft.vertical_velocity))};
  // 7. The first attempt.
  const std::int64_t started = plat::ticks_usec();
  out.admission = certify(geometry, profile);
  // 8. A bend that failed falls back to a straight corridor on what is left.
  if (bend != 0 && !out.admission.certified()) {
    // Saved now because the second certify() replaces the whole admission; it is put back once
    // that call returns.
    const std::string bend_reason = out.admission.reason().empty() ? "unknown" : out.admission.reason();
    profile.corridor_budget_usec = BUDGET_USEC - (plat::ticks_usec() - started);
    // Both shapes start at start_x and span LENGTH, so the hazard check made for the bend covers
    // the straight corridor too.
    geometry = rectangles(start_x, lo, hi, width);
    out.admission = certify(geometry, profile);
    out.admission.bend_fallback_reason = bend_reason;
  }
  // 9. Timing of both attempts.
  out.admission.total_admission_usec = plat::ticks_usec() - started;
  // 10-11. Walls only for an admitted corridor.
  if (out.admission.certified()) {
    out.geometry = std::move(geometry);
    out.exit_x = right_of(out.geometry[out.geometry.size() - 2]) + HALF_PLAYER.x + EXIT_MARGIN;
  }
  return out;
}

// == The node =============================================================================

bool VelithCorridor::configure(RunScene* run_scene, int bend) {
  run = run_scene;
  auto* craft = run_scene ? run_scene->player.get() : nullptr;
  if (!craft) {
    // A missing scene or craft is reported with the same reason as a movement profile that is not
    // finite.
    admission = refusal(corridor_reason::nonfinite_movement_profile);
    return false;
  }
  CorridorCraft c;
  c.position = craft->position();
  c.vertical_velocity = craft->velocity.y;
  c.min_y = craft->min_y;
  c.max_y = craft->max_y;
  c.run_speed = craft->run_speed;
  c.vertical_speed = run_scene->_current_effective_vertical_speed();
  c.vertical_acceleration = craft->vertical_acceleration;
  c.vertical_deceleration = craft->vertical_deceleration;
  c.outside_hazards = run_scene->_external_certification_hazards();
  CorridorPlacement placed = admit(c, bend);
  // Kept on refusal as well, so the reason can still be read. The return that follows leaves no
  // walls built and the craft's collision flag untouched.
  admission = std::move(placed.admission);
  if (!admission.certified()) return false;
  geometry = std::move(placed.geometry);
  exit_x = placed.exit_x;
  build_walls();
  active = true;
  craft->corridor_collision_enabled = true;
  return true;
}

void VelithCorridor::build_walls() {
  for (const Rect2& r : geometry) {
    auto* wall = make_child<plat::StaticBody2D>("CorridorWall");
    wall->set_position(r.center());
    wall->set_collision_layer(1);
    wall->set_collision_mask(0);
    wall->make_child<plat::CollisionShape2D>("CollisionShape2D", plat::RectangleShape{r.size});
    // The body stands at the rectangle's centre, so the corners are plus and minus half the size:
    // a 600 by 200 wall runs from (-300, -100) to (300, 100). Collision shape, fill and outline
    // all come from the same r, so what is seen matches what is hit.
    const Vec2 h = r.size * 0.5f;
    const std::vector<Vec2> corners = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    auto* face = wall->make_child<plat::Polygon2D>("CorridorWallShape");
    face->set_polygon(corners);
    face->set_color(WALL_COLOR);
    auto* edge = wall->make_child<plat::Line2D>("CorridorWallEdge");
    edge->set_points(corners);
    edge->set_closed(true);
    edge->set_width(WALL_EDGE_WIDTH);
    edge->set_default_color(WALL_EDGE_COLOR);
  }
}

// Returns whether the corridor is still active after this call, so the call that clears it already
// returns false. If the scene or craft is gone, the corridor stays as it is.
bool VelithCorridor::advance() {
  if (!active) return false;
  const RunScene* scene = run.get();
  const plat::Node2D* craft = scene ? scene->player.get() : nullptr;
  if (craft && static_cast<double>(craft->position().x) >= exit_x) clear();
  return active;
}

// Can be called again: walls already queued are skipped. The admission, geometry and exit_x keep
// their last values.
void VelithCorridor::clear() {
  active = false;
  if (RunScene* scene = run.get())
    if (auto* craft = scene->player.get()) craft->corridor_collision_enabled = false;
  for (const auto& child : children()) {
    auto* wall = dynamic_cast<plat::StaticBody2D*>(child.get());
    if (!wall || wall->is_queued_for_deletion()) continue;
    // Deletion is only queued, so the layer is zeroed and the wall hidden first; otherwise it
    // could still be hit and seen until it is removed.
    wall->set_collision_layer(0);
    wall->hide();
    wall->queue_free();
  }
}

}  // namespace game
