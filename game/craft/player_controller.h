// The craft: one kinematic body, the scene node "Player", in the group
// "player" by which every course entity recognises it.
#pragma once

#include <algorithm>
#include <cmath>

#include "game/craft/craft_motion.h"
#include "platform/physics.h"

namespace game {

class PlayerController : public plat::CharacterBody2D {
 public:
  explicit PlayerController(std::string name = "Player");
  const char* type_name() const override { return "PlayerController"; }

  // Tuned settings (the run scene rewrites them during a run).
  double vertical_speed = CRAFT_VERTICAL_SPEED;               // units/s, limit of the vertical speed
  double vertical_acceleration = CRAFT_VERTICAL_ACCELERATION; // units/s^2 toward the target velocity
  double vertical_deceleration = CRAFT_VERTICAL_DECELERATION; // units/s^2 braking and reversing
  double run_speed = CRAFT_RUN_SPEED;                         // units/s forward
  double min_y = 225.0;                                       // top edge of the arena band
  double max_y = 500.0;                                       // bottom edge of the arena band

  // Base copies, taken from the settings when the craft enters the scene.
  double base_vertical_speed = CRAFT_VERTICAL_SPEED;
  double base_vertical_acceleration = CRAFT_VERTICAL_ACCELERATION;
  double base_vertical_deceleration = CRAFT_VERTICAL_DECELERATION;
  double base_run_speed = CRAFT_RUN_SPEED;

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
  // precision, stored back in single precision. Defined below, in the header,
  // so that the certifier's searches, which call it hundreds of thousands of
  // times in one check, get it inlined.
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

// The motion model's tolerances: about zero is below 0.00001; a clamped
// value a is about equal to the value b before clamping when they differ by
// less than max(0.00001, 0.00001 × |a|).
namespace craft_motion {
inline constexpr double kAboutZero = 0.00001;
inline bool about_zero(double v) { return std::fabs(v) < kAboutZero; }
inline bool about_equal(double a, double b) {
  return a == b || std::fabs(a - b) < std::max(kAboutZero, kAboutZero * std::fabs(a));
}
inline int sign_of(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }
}  // namespace craft_motion

inline PlayerController::MotionState PlayerController::keyboard_step(MotionState state, double delta,
                                                                     double vertical_axis, double speed_limit,
                                                                     double acceleration, double deceleration,
                                                                     double minimum_y, double maximum_y) {
  using craft_motion::about_equal;
  using craft_motion::about_zero;
  using craft_motion::sign_of;
  const double y = state.y;
  const double v = state.vertical_velocity;
  const double target = std::clamp(vertical_axis, -1.0, 1.0) * speed_limit;
  const bool reversing = !about_zero(v) && !about_zero(target) && sign_of(target) != sign_of(v);
  const double rate = (about_zero(target) || reversing) ? deceleration : acceleration;
  const double max_change = rate * delta;
  double v_next = std::fabs(target - v) <= max_change ? target : v + sign_of(target - v) * max_change;
  const double y_next = y + v_next * delta;
  const double y_clamped = std::clamp(y_next, minimum_y, maximum_y);
  if (!about_equal(y_clamped, y_next)) v_next = 0.0;  // touching an edge of the band stops vertical motion
  return {static_cast<float>(y_clamped), static_cast<float>(v_next)};
}

}  // namespace game
