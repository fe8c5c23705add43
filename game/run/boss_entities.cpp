/*
 * Runs the weak point's life: contact with the player's body or enough direct damage leads to the
 * one private destroy(), and the destroyed flag keeps both routes from entering it again.
 */
#include "game/run/boss_entities.h"

#include <algorithm>

#include "game/course/course_entities.h"

namespace game {

BossWeakPoint::BossWeakPoint(std::string name) : plat::Area2D(std::move(name)) {
  body_entered.connect(this, "touch", [this](plat::Node* body) {
    if (!destroyed && is_player_body(body)) destroy();
  });
}

void BossWeakPoint::on_enter_tree() {
  plat::Area2D::on_enter_tree();
  // Refills from max_durability on entering the tree, with at least 1 hit left even if the maximum
  // is 0 or negative.
  durability = std::max<std::int64_t>(1, max_durability);
}

ProjectileDamageResult BossWeakPoint::take_projectile_damage(std::int64_t amount, std::string_view impact_kind) {
  if (destroyed || amount <= 0 || impact_kind != "direct") return {false, destroyed, durability};
  durability = std::max<std::int64_t>(0, durability - amount);
  if (durability > 0) return {true, false, durability};
  destroy();
  return {true, true, 0};
}

void BossWeakPoint::destroy() {
  // Set before the signal goes out, so a handler that deals damage again is refused.
  destroyed = true;
  durability = 0;
  stop_reporting(*this);
  boss_weak_point_destroyed.emit();
  queue_free();
}

}  // namespace game
