#include "game/craft/player_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr double kAboutZero = 0.00001;

bool about_zero(double v) { return std::fabs(v) < kAboutZero; }

// a is the clamped value, b the value before clamping.
bool about_equal(double a, double b) { return a == b || std::fabs(a - b) < std::max(kAboutZero, kAboutZero * std::fabs(a)); }

int sign_of(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

}  // namespace

PlayerController::MotionState PlayerController::keyboard_step(MotionState state, double delta, double vertical_axis,
                                                              double speed_limit, double acceleration,
                                                              double deceleration, double minimum_y,
                                                              double maximum_y) {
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

PlayerController::PlayerController(std::string name) : plat::CharacterBody2D(std::move(name)) {
  add_to_group("player");
}

void PlayerController::on_ready() {
  // A scene that overrides a setting moves its base as well.
  base_vertical_speed = vertical_speed;
  base_vertical_acceleration = vertical_acceleration;
  base_vertical_deceleration = vertical_deceleration;
  base_run_speed = run_speed;
}

void PlayerController::reset_to(plat::Vec2 start_position) {
  set_position(start_position);
  velocity = {};
}

void PlayerController::reset_run_stats() {
  vertical_speed = base_vertical_speed;
  vertical_acceleration = base_vertical_acceleration;
  vertical_deceleration = base_vertical_deceleration;
  run_speed = base_run_speed;
  velocity.y = 0.0f;
}

}  // namespace game

namespace game {

void PlayerController::apply_swift_step(std::int64_t level, std::int64_t steady_level) {
  const double swift = 1.0 + 0.06 * static_cast<double>(level);
  const double steady = std::max(0.85, 1.0 - 0.04 * static_cast<double>(steady_level));
  vertical_speed = base_vertical_speed * swift * steady;
  vertical_acceleration = base_vertical_acceleration;
  vertical_deceleration = base_vertical_deceleration * (1.0 + 0.2 * static_cast<double>(steady_level));
  run_speed = base_run_speed;
}

void PlayerController::run_step(double delta, double vertical_axis, bool use_touch_target, double touch_target_y) {
  const plat::Vec2 current = position();
  plat::Vec2 planned = current + plat::Vec2{static_cast<float>(run_speed * delta), 0.0f};
  corridor_contact = false;
  if (use_touch_target) {
    velocity.y = 0.0f;
    const double goal = std::clamp(touch_target_y, min_y, max_y);
    const double step = vertical_speed * delta;
    const double gap = goal - static_cast<double>(current.y);
    planned.y = static_cast<float>(std::fabs(gap) <= step ? goal : static_cast<double>(current.y) + sign_of(gap) * step);
  } else {
    const MotionState next = keyboard_step({current.y, velocity.y}, delta, vertical_axis, vertical_speed,
                                           vertical_acceleration, vertical_deceleration, min_y, max_y);
    planned.y = next.y;
    velocity.y = next.vertical_velocity;
  }
  apply_motion(planned - current);
  const plat::Vec2 moved = position();
  const double clamped = std::clamp(static_cast<double>(moved.y), min_y, max_y);
  if (!about_equal(clamped, moved.y)) velocity.y = 0.0f;
  set_position({moved.x, static_cast<float>(clamped)});
}

void PlayerController::apply_forward_burst(double distance) { apply_motion({static_cast<float>(distance), 0.0f}); }

void PlayerController::apply_motion(plat::Vec2 motion) {
  if (!corridor_collision_enabled) {
    set_position(position() + motion);
    return;
  }
  plat::Vec2 remaining = motion;
  for (int contact = 0; contact < 2; ++contact) {
    if (about_zero(remaining.x) && about_zero(remaining.y)) return;
    const plat::MoveResult hit = move_and_collide(remaining);
    if (!hit.collided()) return;
    corridor_contact = true;
    const plat::Vec2 untravelled = hit.remainder;
    remaining = untravelled - hit.normal * untravelled.dot(hit.normal);
    if (std::fabs(hit.normal.y) > 0.5f) velocity.y = 0.0f;
  }
}

}  // namespace game
