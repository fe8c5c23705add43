// The craft: one kinematic body, the scene node "Player", in the group
// "player" by which every course entity recognises it.
#pragma once

#include "platform/physics.h"

namespace game {

class PlayerController : public plat::CharacterBody2D {
 public:
  explicit PlayerController(std::string name = "Player");
  const char* type_name() const override { return "PlayerController"; }

  // Tuned settings (the run scene rewrites them during a run).
  double vertical_speed = 325.0;         // units/s, limit of the vertical speed
  double vertical_acceleration = 2400.0; // units/s^2 toward the target velocity
  double vertical_deceleration = 5200.0; // units/s^2 braking and reversing
  double run_speed = 220.0;              // units/s forward
  double min_y = 225.0;                  // top edge of the arena band
  double max_y = 500.0;                  // bottom edge of the arena band

  // Base copies, taken from the settings when the craft enters the scene.
  double base_vertical_speed = 325.0;
  double base_vertical_acceleration = 2400.0;
  double base_vertical_deceleration = 5200.0;
  double base_run_speed = 220.0;

  bool corridor_collision_enabled = false;
  bool corridor_contact = false;

  plat::Vec2 velocity;  // only the vertical part is used

  // The craft's vertical motion state: (y, vertical velocity), single precision.
  struct MotionState {
    float y = 0.0f;
    float vertical_velocity = 0.0f;
    bool operator==(const MotionState&) const = default;
  };

  // The keyboard motion model, a pure function: the route certifier steps the
  // very same arithmetic to prove that a route exists. Computed in double
  // precision, stored back in single precision.
  static MotionState keyboard_step(MotionState state, double delta, double vertical_axis, double speed_limit,
                                   double acceleration, double deceleration, double minimum_y, double maximum_y);

  void reset_to(plat::Vec2 start_position);
  void reset_run_stats();
  // Recomputes the tuned values from the base copies.
  void apply_swift_step(std::int64_t level = 1, std::int64_t steady_level = 0);
  // One fixed step: forward by run_speed, vertically by keys or toward the touch target.
  void run_step(double delta, double vertical_axis, bool use_touch_target, double touch_target_y);
  void apply_forward_burst(double distance);

 protected:
  void on_ready() override;

 private:
  void apply_motion(plat::Vec2 motion);
};

}  // namespace game
