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

  void reset_to(plat::Vec2 start_position);
  void reset_run_stats();

 protected:
  void on_ready() override;
};

}  // namespace game
