/*
 * Swings one or two arms of harmful circles around a fixed hub and reports when the player's body
 * touches the hub or a circle. Configuration sets the arm and circle counts, entering the tree
 * builds the matching nodes once, and each frame then advances a scaled clock and places
 * everything from it. The angle is a pure function of that clock, and certification_specs
 * describes the same motion as data, so angle_at and the specs must change together. The drawn
 * swing arcs depend only on the settings and are not refreshed per frame.
 */
#include "game/course/timing_rotor.h"

#include <algorithm>
#include <cmath>

#include "game/course/course_entities.h"

namespace game {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float ARC_WIDTH = 4.0f;        // px
constexpr float ARM_WIDTH = 7.0f;        // px
constexpr double HUB_GLOW_MARGIN = 10.0;     // units beyond the hub
constexpr double SEGMENT_GLOW_MARGIN = 7.0;  // units beyond a circle

struct VariantLook {
  plat::Color arc, arm, hub_glow, hub_body, circle_glow;
};
constexpr VariantLook kTimingLook{{1.0f, 0.55f, 0.18f, 0.48f},
                                  {1.0f, 0.7f, 0.22f, 0.9f},
                                  {1.0f, 0.3f, 0.08f, 0.22f},
                                  {0.95f, 0.22f, 0.08f, 1.0f},
                                  {1.0f, 0.55f, 0.12f, 0.22f}};
constexpr VariantLook kPhaseLook{{0.3f, 0.72f, 1.0f, 0.48f},
                                 {0.44f, 0.82f, 1.0f, 0.92f},
                                 {0.22f, 0.54f, 1.0f, 0.24f},
                                 {0.34f, 0.28f, 0.96f, 1.0f},
                                 {0.32f, 0.74f, 1.0f, 0.24f}};

// Phase circles alternate between two blues, so both arms get the same inner and outer shade.
// Timing circles brighten outward, with green at 0.42, 0.50 and 0.58 for the three circles.
plat::Color circle_body_color(bool phase, int j) {
  if (phase) return {0.28f + 0.1f * static_cast<float>(j % 2), 0.55f, 1.0f, 1.0f};
  return {1.0f, 0.42f + 0.08f * static_cast<float>(j), 0.1f, 1.0f};
}

}  // namespace

CindralTimingRotor::CindralTimingRotor(std::string name) : plat::Node2D(std::move(name)) { set_process(true); }

// Sets the arm and circle counts that _build_visuals turns into nodes, so the variant has to be
// chosen before the rotor enters the tree. Negative difficulty counts as 0, and a direction of 0
// counts as positive. Difficulty 0.5 gives a rate of 1.36 for timing and 1.26 for phase. The clock
// is left as it is.
void CindralTimingRotor::configure_variant(bool phase, int direction, double phase_arg, double difficulty) {
  variant_id = phase ? "phase" : "timing";
  arm_count = phase ? 2 : 1;
  segments_per_arm = phase ? 2 : 3;
  segment_count = arm_count * segments_per_arm;
  swing_amplitude = phase ? PHASE_SWING_AMPLITUDE : TIMING_SWING_AMPLITUDE;
  angular_speed = 1.0 + (phase ? PHASE_DIFFICULTY_RATE : TIMING_DIFFICULTY_RATE) * std::max(0.0, difficulty);
  maximum_radius = 102.0;
  direction_sign = direction < 0 ? -1 : 1;
  phase_offset = phase_arg;
  // Outside the tree no nodes have been built yet; on_enter_tree does the first drawing. Inside
  // it, the arcs need redrawing here because process refreshes only the arms and circles.
  if (is_inside_tree()) {
    _update_motion_arcs();
    _update_geometry();
  }
}

void CindralTimingRotor::configure_timing_rotor(int direction, double phase, double difficulty) {
  configure_variant(false, direction, phase, difficulty);
}

void CindralTimingRotor::configure_phase_rotor(int direction, double phase, double difficulty) {
  configure_variant(true, direction, phase, difficulty);
}

// The arm oscillates about its centre line and never turns fully round. The sign sits inside the
// sine, so with a phase of 0 it decides which way the arm leaves the centre. At rate 1.0 a full
// swing and back takes 2 pi, about 6.3 seconds of rotor clock.
double CindralTimingRotor::angle_at(double time_seconds, int arm_index) const {
  return base_angle + arm_index * kPi +
         std::sin(time_seconds * angular_speed * direction_sign + phase_offset) * swing_amplitude;
}

double CindralTimingRotor::_segment_radius_for(int index) const {
  const int k = std::max(1, segments_per_arm);
  // A single circle sits at the arm's end; this return also avoids dividing by k - 1 = 0 below.
  if (k == 1) return maximum_radius;
  // The remainder restarts the spacing on each arm: indices 0 to 3 of the phase rotor give 42,
  // 102, 42, 102.
  const double t = static_cast<double>(index % k) / static_cast<double>(k - 1);
  return INNER_ORBIT_RADIUS + (maximum_radius - INNER_ORBIT_RADIUS) * t;
}

// The first point lies at (radius, 0) and the last one does not repeat it. A count of zero or less
// gives an empty list.
std::vector<plat::Vec2> CindralTimingRotor::_circle_polygon(double radius, int points) {
  std::vector<plat::Vec2> out;
  out.reserve(static_cast<std::size_t>(std::max(0, points)));
  for (int k = 0; k < points; ++k) {
    const double a = 2.0 * kPi * k / points;
    out.push_back({static_cast<float>(std::cos(a) * radius), static_cast<float>(std::sin(a) * radius)});
  }
  return out;
}

// Lists the hub first, then the circles in the same index order as the built nodes: four specs for
// timing, five for phase. Only settings are read, so it works on a rotor that has no nodes.
std::vector<CertificationSpec> CindralTimingRotor::certification_specs(plat::Vec2 world_origin) const {
  std::vector<CertificationSpec> specs;
  CertificationSpec hub;
  hub.kind = HazardShape::circle;
  hub.origin = world_origin;
  hub.radius = hub_radius;
  hub.motion_mode = HazardMotion::still;
  specs.push_back(hub);
  const int per_arm = std::max(1, segments_per_arm);
  for (int j = 0; j < segment_count; ++j) {
    CertificationSpec circle;
    circle.kind = HazardShape::circle;
    circle.origin = world_origin;
    circle.radius = segment_radius;
    circle.motion_mode = HazardMotion::rotor_segment;
    // Integer division picks the arm: phase circles 0 and 1 belong to arm 0, circles 2 and 3 to
    // arm 1, half a turn away. The same split is used in _update_geometry.
    circle.base_angle = base_angle + (j / per_arm) * kPi;
    circle.swing_amplitude = swing_amplitude;
    // Carries the direction in its sign, as the product inside angle_at does.
    circle.speed = angular_speed * direction_sign;
    circle.phase = phase_offset;
    circle.orbit_radius = _segment_radius_for(j);
    specs.push_back(circle);
  }
  return specs;
}

void CindralTimingRotor::set_world_speed_multiplier(double value) {
  // The lower bound keeps the rotor swinging even in the deepest slowdown, and the upper one stops
  // it from running faster than its configured rate.
  world_speed_multiplier = std::clamp(value, 0.12, 1.0);
}

void CindralTimingRotor::on_enter_tree() {
  add_to_group("world_speed_scaled");
  // Must come before _update_geometry, which returns without doing anything while the node lists
  // are empty.
  _build_visuals();
  _update_geometry();
}

void CindralTimingRotor::process(double delta) {
  // Scaling each step, rather than the total time, lets the world speed change without making the
  // arms jump: a 0.016 s frame at half speed adds 0.008 s.
  elapsed += delta * world_speed_multiplier;
  _update_geometry();
}

std::string_view CindralTimingRotor::_variant_prefix() const {
  return variant_id == "phase" ? "PhaseRotor" : "TimingRotor";
}

plat::Color CindralTimingRotor::_motion_color() const {
  return variant_id == "phase" ? kPhaseLook.arc : kTimingLook.arc;
}

plat::Color CindralTimingRotor::_arm_color() const { return variant_id == "phase" ? kPhaseLook.arm : kTimingLook.arm; }

void CindralTimingRotor::_hub_colors(plat::Color& glow, plat::Color& body) const {
  const VariantLook& look = variant_id == "phase" ? kPhaseLook : kTimingLook;
  glow = look.hub_glow;
  body = look.hub_body;
}

void CindralTimingRotor::_build_visuals() {
  const std::string prefix(_variant_prefix());
  // The hub marks a rotor that is already built, so entering the tree again adds no second set of
  // nodes or signal connections.
  if (find_child(prefix + "Hub")) return;
  const bool phase = variant_id == "phase";
  const VariantLook& look = phase ? kPhaseLook : kTimingLook;
  motion_arcs.clear();
  arm_lines.clear();
  segment_areas.clear();
  for (int arm = 0; arm < arm_count; ++arm) {
    const std::string suffix = arm_count > 1 ? std::to_string(arm + 1) : "";
    auto* arc = make_child<plat::Line2D>(prefix + "MotionArc" + suffix);
    arc->set_width(ARC_WIDTH);
    arc->set_default_color(_motion_color());
    motion_arcs.emplace_back(arc);
    auto* line = make_child<plat::Line2D>(prefix + "ArmLine" + suffix);
    line->set_width(ARM_WIDTH);
    line->set_default_color(_arm_color());
    arm_lines.emplace_back(line);
  }
  // Used for the hub and each circle. The arcs and arm lines are plain lines with no collision
  // shape, so they cannot hurt.
  const auto harmful = [this](plat::Area2D* area) {
    area->body_entered.connect(this, "_on_harmful_body_entered", [this](plat::Node* b) { _on_harmful_body_entered(b); });
  };
  auto* hub = make_child<plat::Area2D>(prefix + "Hub");
  auto* hub_glow = hub->make_child<plat::Polygon2D>(prefix + "HubGlow");
  hub_glow->set_polygon(_circle_polygon(hub_radius + HUB_GLOW_MARGIN));
  hub_glow->set_color(look.hub_glow);
  auto* hub_body = hub->make_child<plat::Polygon2D>(prefix + "HubShape");
  hub_body->set_polygon(_circle_polygon(hub_radius));
  hub_body->set_color(look.hub_body);
  // The collision circle matches the drawn body, not the glow: the hub hurts at radius 22 while
  // its glow reaches 32. The arm circles likewise hurt at 13 and glow to 20.
  hub->make_child<plat::CollisionShape2D>("HubCollision", plat::CircleShape{static_cast<float>(hub_radius)});
  harmful(hub);
  for (int j = 0; j < segment_count; ++j) {
    auto* seg = make_child<plat::Area2D>(prefix + "Segment" + std::to_string(j + 1));
    auto* glow = seg->make_child<plat::Polygon2D>(prefix + "SegmentGlow");
    glow->set_polygon(_circle_polygon(segment_radius + SEGMENT_GLOW_MARGIN));
    glow->set_color(look.circle_glow);
    auto* body = seg->make_child<plat::Polygon2D>(prefix + "SegmentShape");
    body->set_polygon(_circle_polygon(segment_radius));
    body->set_color(circle_body_color(phase, j));
    seg->make_child<plat::CollisionShape2D>("SegmentCollision", plat::CircleShape{static_cast<float>(segment_radius)});
    harmful(seg);
    segment_areas.emplace_back(seg);
  }
  _update_motion_arcs();
}

void CindralTimingRotor::_update_motion_arcs() {
  if (static_cast<int>(motion_arcs.size()) != arm_count) return;
  for (int arm = 0; arm < arm_count; ++arm) {
    plat::Line2D* arc = motion_arcs[static_cast<std::size_t>(arm)].get();
    if (!arc) continue;
    const double centre = base_angle + arm * kPi;
    std::vector<plat::Vec2> points;
    points.reserve(ARC_POINTS);
    for (int k = 0; k < ARC_POINTS; ++k) {
      // Runs from one end of the swing to the other, both included, which is why the divisor is
      // ARC_POINTS - 1. Of the 25 points, number 12 lies on the centre line. The radius is that of
      // the outermost circle's centre, so the circle itself reaches beyond the line.
      const double a = centre - swing_amplitude + 2.0 * swing_amplitude * k / (ARC_POINTS - 1);
      points.push_back({static_cast<float>(std::cos(a) * maximum_radius), static_cast<float>(std::sin(a) * maximum_radius)});
    }
    arc->set_points(std::move(points));
  }
}

void CindralTimingRotor::_update_geometry() {
  // Guards the indexing below: it does nothing until the nodes exist and their numbers match the
  // settings.
  if (static_cast<int>(segment_areas.size()) != segment_count || static_cast<int>(arm_lines.size()) != arm_count) return;
  for (int arm = 0; arm < arm_count; ++arm) {
    plat::Line2D* line = arm_lines[static_cast<std::size_t>(arm)].get();
    if (!line) continue;
    const double a = angle_at(elapsed, arm);
    line->set_points({{0.0f, 0.0f},
                      {static_cast<float>(std::cos(a) * maximum_radius), static_cast<float>(std::sin(a) * maximum_radius)}});
  }
  const int per_arm = std::max(1, segments_per_arm);
  for (int j = 0; j < segment_count; ++j) {
    plat::Area2D* seg = segment_areas[static_cast<std::size_t>(j)].get();
    if (!seg) continue;
    const double a = angle_at(elapsed, j / per_arm);
    const double r = _segment_radius_for(j);
    // Moves the whole area, so the glow, body and collision shape travel together. Positions are
    // relative to the rotor, whose own origin is the hub.
    seg->set_position({static_cast<float>(std::cos(a) * r), static_cast<float>(std::sin(a) * r)});
  }
}

void CindralTimingRotor::_on_harmful_body_entered(plat::Node* body) {
  // Other bodies are ignored. The hub and each circle report separately, so entering two of them
  // emits the signal twice; what a hit costs is up to the listeners.
  if (is_player_body(body)) player_hit.emit();
}

}  // namespace game
