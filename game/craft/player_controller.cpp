/*
 * Keeps the craft's tuned settings apart from their base copies and moves it one fixed step at a
 * time. on_ready takes the copies that the reset and swift step calculations start from. run_step
 * plans a place from touch or keys, apply_motion travels there, sliding along corridor surfaces
 * when collision is on, and the result is clamped to the band. velocity.y carries the keyboard
 * speed from step to step.
 */
#include "game/craft/player_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

using craft_motion::about_equal;
using craft_motion::about_zero;
using craft_motion::sign_of;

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

// Works from the base copies, so repeated calls do not compound. With a base speed of 325, level 3
// and steady level 2 give 325 × 1.18 × 0.92 = 352.82. The steady factor bottoms out at 0.85 from
// steady level 4 on.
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
    // Lands exactly on the goal once it is within one step, so the craft does not swing around it.
    planned.y = static_cast<float>(std::fabs(gap) <= step ? goal : static_cast<double>(current.y) + sign_of(gap) * step);
  } else {
    const MotionState next = keyboard_step({current.y, velocity.y}, delta, vertical_axis, vertical_speed,
                                           vertical_acceleration, vertical_deceleration, min_y, max_y);
    planned.y = next.y;
    velocity.y = next.vertical_velocity;
  }
  apply_motion(planned - current);
  const plat::Vec2 moved = position();
  // A slide along a slanted surface can change y after planning, so the place reached is clamped
  // again.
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
  // The first hit turns the remaining motion along the surface; whatever is left after a second
  // hit is dropped.
  for (int contact = 0; contact < 2; ++contact) {
    if (about_zero(remaining.x) && about_zero(remaining.y)) return;
    const plat::MoveResult hit = move_and_collide(remaining);
    if (!hit.collided()) return;
    corridor_contact = true;
    const plat::Vec2 untravelled = hit.remainder;
    // Removes the part pointing into the surface: a remainder of (3, 4) on normal (0, -1) becomes
    // (3, 0).
    remaining = untravelled - hit.normal * untravelled.dot(hit.normal);
    if (std::fabs(hit.normal.y) > 0.5f) velocity.y = 0.0f;
  }
}

}  // namespace game
