// The player's shot and the answer every damageable entity gives it.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/craft/world_speed.h"
#include "platform/physics.h"

namespace game {

// What take_projectile_damage answers.
struct ProjectileDamageResult {
  bool accepted = false;               // durability lowered; a projectile that gets true is spent
  bool destroyed = false;              // destroyed by this hit or before it
  std::int64_t remaining_durability = 0;
};

// Entities that shots can damage (cracked targets, damageable movers, the boss weak point).
struct ProjectileDamageable {
  virtual ~ProjectileDamageable() = default;
  // `impact_kind` is "direct" for a projectile that touches, "splash" for a route splash.
  virtual ProjectileDamageResult take_projectile_damage(std::int64_t amount, std::string_view impact_kind) = 0;
};

// Flies straight right, slows with the world, damages the first area that
// accepts its hit, removes boss small red shards, passes through everything
// else, and removes itself after its travel.
class Projectile : public plat::Area2D, public WorldSpeedScaled {
 public:
  explicit Projectile(std::string name = "PlayerProjectile");
  const char* type_name() const override { return "Projectile"; }

  void set_world_speed_multiplier(double value) override;
  void process(double delta) override;

  double speed = 760.0;        // units per second at full world speed
  double max_travel = 760.0;   // distance after which it removes itself
  double world_speed_multiplier = 1.0;
  std::int64_t damage_amount = 1;
  double start_x = 0.0;
  bool spent = false;

 protected:
  void on_enter_tree() override;

 private:
  void on_area_entered(plat::Area2D* area);
};

}  // namespace game
