// The hazard of the "Timing Rotor" and "Phase Rotor" patterns: a fixed hub
// with one arm (timing) or two opposite arms (phase) that swing like a
// pendulum about their centre line. The hub and the circles on the arms hurt
// the craft; the arm lines and the drawn swing arcs do not. The rotor stands
// still in the world, so the craft passes it by timing its approach; its clock
// runs on the frame time scaled by the world speed, so the slow pulse slows
// the swing with the rest of the world.
//
// The spawner configures a rotor before it enters the world; the candidate
// checks configure one that never enters it and only read its motion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/course/course_kind.h"
#include "game/course/route_certifier.h"
#include "game/craft/world_speed.h"
#include "platform/physics.h"

namespace game {

class CindralTimingRotor : public plat::Node2D, public WorldSpeedScaled {
 public:
  explicit CindralTimingRotor(std::string name = "CindralTimingRotor");
  const char* type_name() const override { return "CindralTimingRotor"; }
  std::uint8_t game_kind() const override { return course_kind_tag(CourseKind::rotor); }

  static constexpr double TIMING_SWING_AMPLITUDE = 0.907571;  // rad, 52 degrees
  static constexpr double PHASE_SWING_AMPLITUDE = 0.802851;   // rad, 46 degrees
  static constexpr double INNER_ORBIT_RADIUS = 42.0;          // units, the innermost circle of an arm
  static constexpr double TIMING_DIFFICULTY_RATE = 0.72;      // swing rate added per unit of difficulty
  static constexpr double PHASE_DIFFICULTY_RATE = 0.52;
  static constexpr int CIRCLE_POINTS = 14;
  static constexpr int ARC_POINTS = 25;

  // One arm, three circles at 42, 72 and 102; rate 1.0 + 0.72 x difficulty.
  void configure_timing_rotor(int direction, double phase, double difficulty);
  // Two opposite arms, circles at 42 and 102 on each; rate 1.0 + 0.52 x difficulty.
  void configure_phase_rotor(int direction, double phase, double difficulty);

  // The angle of an arm (radians, 0 along +x, positive turns down) at a clock time.
  double angle_at(double time_seconds, int arm_index = 0) const;
  // Orbit radius of circle `index`: 42 to maximum_radius along its arm.
  double _segment_radius_for(int index) const;
  static std::vector<plat::Vec2> _circle_polygon(double radius, int points = CIRCLE_POINTS);
  // The hub (static) and every arm circle ("rotor_segment", swinging on the
  // certifier's clock from 0 as the rotor's own clock would), for a hub at
  // `world_origin`. They do not depend on the rotor's clock or world speed.
  std::vector<CertificationSpec> certification_specs(plat::Vec2 world_origin) const;

  void set_world_speed_multiplier(double value) override;
  void process(double delta) override;

  // Settings (angles in radians).
  int segment_count = 3;
  int arm_count = 1;
  int segments_per_arm = 3;
  double maximum_radius = 102.0;  // units
  double hub_radius = 22.0;       // units
  double segment_radius = 13.0;   // units
  double base_angle = 0.0;
  double swing_amplitude = TIMING_SWING_AMPLITUDE;
  double angular_speed = 1.05;  // rad of the sine's argument per second of rotor clock
  double phase_offset = 0.0;
  int direction_sign = 1;
  double world_speed_multiplier = 1.0;
  std::string variant_id = "timing";  // "timing" or "phase"

  // State.
  double elapsed = 0.0;  // s of rotor clock
  std::vector<plat::NodeRef<plat::Area2D>> segment_areas;
  std::vector<plat::NodeRef<plat::Line2D>> arm_lines;
  std::vector<plat::NodeRef<plat::Line2D>> motion_arcs;

  plat::Signal<> player_hit;

 protected:
  void on_enter_tree() override;

 private:
  std::string_view _variant_prefix() const;
  plat::Color _motion_color() const;
  plat::Color _arm_color() const;
  void _hub_colors(plat::Color& glow, plat::Color& body) const;
  void _build_visuals();
  void _update_motion_arcs();
  void _update_geometry();
  void _on_harmful_body_entered(plat::Node* body);
  void configure_variant(bool phase, int direction, double phase_arg, double difficulty);
};

}  // namespace game
