// Entities that scale their own motion and timers with the world's speed
// (moving hazards, projectiles, rotors, the lock-on sweeper) join the group
// "world_speed_scaled" and implement this.
#pragma once

namespace game {

struct WorldSpeedScaled {
  virtual ~WorldSpeedScaled() = default;
  // Each member clamps the value to 0.12..1.0 itself.
  virtual void set_world_speed_multiplier(double multiplier) = 0;
};

}  // namespace game
