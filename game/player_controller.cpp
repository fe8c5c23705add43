/*
 * Keeps a base copy of the craft's four motion settings, taken when it enters the scene, so a run
 * can rewrite the live values and reset_run_stats can put them back.
 */
#include "game/player_controller.h"

namespace game {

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
  // Position stays as it is here; moving the craft is reset_to's part.
  velocity.y = 0.0f;
}

}  // namespace game
