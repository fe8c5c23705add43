/*
 * Carries a shot to the right until it has a hit accepted, meets a small red shard or outruns its
 * travel, measured from where it entered the tree. Setting spent before removal stops further
 * movement and further hits.
 */
#include "game/craft/projectile.h"

#include <algorithm>

namespace game {

Projectile::Projectile(std::string name) : plat::Area2D(std::move(name)) {
  set_process(true);
  area_entered.connect(this, "hit", [this](plat::Area2D* area) { on_area_entered(area); });
}

void Projectile::on_enter_tree() {
  plat::Area2D::on_enter_tree();
  start_x = global_position().x;
  add_to_group("world_speed_scaled");
}

void Projectile::set_world_speed_multiplier(double value) { world_speed_multiplier = std::clamp(value, 0.12, 1.0); }

void Projectile::process(double delta) {
  if (spent) return;
  const plat::Vec2 p = position();
  set_position({p.x + static_cast<float>(speed * world_speed_multiplier * delta), p.y});
  if (global_position().x - start_x > max_travel) queue_free();
}

void Projectile::on_area_entered(plat::Area2D* area) {
  if (spent || !area || area == this) return;
  if (auto* target = dynamic_cast<ProjectileDamageable*>(area)) {
    // A refused hit leaves the shot flying, and the return below keeps a damageable area from also
    // being tested as a shard.
    if (target->take_projectile_damage(damage_amount, "direct").accepted) {
      spent = true;
      queue_free();
    }
    return;
  }
  if (area->is_in_group("boss_stage_small_red_shard")) {
    spent = true;
    area->queue_free();
    queue_free();
  }
}

}  // namespace game
