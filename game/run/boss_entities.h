// The boss stage's two entities with behaviour of their own; its triangles,
// movers and capsules are the course's static hazard, moving hazard and ammo
// pickup, and its small red shards plain overlap areas.
//
// The boss weak point: the teal plate the boss stage hangs on the boss body.
// One direct shot destroys it (a route splash never reaches it), and so does
// the craft's touch; either way it reports boss_weak_point_destroyed exactly
// once, stops detecting and being detected, and is freed at the end of the
// frame. The touch marks it destroyed as the fatal shot does, so a shot
// arriving in the same frame is refused instead of counting it a second time.
#pragma once

#include <cstdint>

#include "game/craft/projectile.h"
#include "platform/physics.h"
#include "platform/signal.h"

namespace game {

class BossWeakPoint : public plat::Area2D, public ProjectileDamageable {
 public:
  explicit BossWeakPoint(std::string name = "BossTealWeakPoint");
  const char* type_name() const override { return "BossWeakPoint"; }

  ProjectileDamageResult take_projectile_damage(std::int64_t amount, std::string_view impact_kind) override;

  std::int64_t max_durability = 1;  // hits needed; the boss stage leaves it at 1
  std::int64_t durability = 1;      // hits left
  bool destroyed = false;

  plat::Signal<> boss_weak_point_destroyed;

 protected:
  void on_enter_tree() override;

 private:
  void destroy();
};

// A cannon bolt: no collision shape; the boss stage moves it by its fixed
// velocity and tests its distance to the craft and to course hazards.
class BossAttackBolt : public plat::Area2D {
 public:
  explicit BossAttackBolt(std::string name = "BossAttackBolt") : plat::Area2D(std::move(name)) {}
  const char* type_name() const override { return "BossAttackBolt"; }

  plat::Vec2 velocity{-520.0f, 0.0f};  // units/s at full world speed
};

}  // namespace game
