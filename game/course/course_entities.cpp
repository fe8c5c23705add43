/*
 * Turns physics overlaps and projectile impacts into signals for two pickups and two shootable
 * obstacles. The constructors connect to body_entered: a pickup latches after its first player
 * contact, while an obstacle signals player_hit on every new contact until it is destroyed.
 * Projectile damage lowers durability, and at zero the obstacle marks itself destroyed, stops
 * reporting, emits its signals and queues its own deletion. Entering the tree sets durability and
 * fixes the point the moving hazard swings around, so that hazard must be positioned first.
 */
#include "game/course/course_entities.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_tree.h"

namespace game {

bool is_player_body(const plat::Node* body) { return body && body->is_in_group("player"); }

void stop_reporting(plat::Area2D& area) {
  area.set_monitoring(false);
  area.hide();
  // Pickups get here from inside their own body_entered signal, so this change waits for the
  // deferred call; without a tree there is no queue and it applies at once.
  if (plat::SceneTree* t = area.tree()) t->call_deferred(&area, [a = &area] { a->set_monitorable(false); });
  else area.set_monitorable(false);
}

AmmoPickup::AmmoPickup(std::string name) : plat::Area2D(std::move(name)) {
  body_entered.connect(this, "collect", [this](plat::Node* body) {
    if (collected || !is_player_body(body)) return;
    // Set before the emit, so a second player body or a handler that causes another overlap cannot
    // award the ammo twice.
    collected = true;
    stop_reporting(*this);
    ammo_collected.emit(amount);
  });
}

NegativeArtifact::NegativeArtifact(std::string name) : plat::Area2D(std::move(name)) {
  body_entered.connect(this, "collect", [this](plat::Node* body) {
    if (collected || !is_player_body(body)) return;
    collected = true;
    stop_reporting(*this);
    negative_artifact_collected.emit(artifact_id);
  });
}

MovingHazard::MovingHazard(std::string name) : plat::Area2D(std::move(name)) {
  set_process(true);
  body_entered.connect(this, "hit", [this](plat::Node* body) {
    if (!destroyed && is_player_body(body)) player_hit.emit();
  });
}

void MovingHazard::on_enter_tree() {
  plat::Area2D::on_enter_tree();
  origin_x = position().x;
  origin_y = position().y;
  // Entering the tree again refills durability but leaves destroyed and elapsed as they were.
  durability = std::max<std::int64_t>(1, max_durability);
  add_to_group("world_speed_scaled");
}

void MovingHazard::configure_projectile_damage(bool enabled, std::int64_t durability_value) {
  projectile_damageable = enabled;
  max_durability = std::max<std::int64_t>(1, durability_value);
  durability = max_durability;
}

void MovingHazard::set_world_speed_multiplier(double value) { world_speed_multiplier = std::clamp(value, 0.12, 1.0); }

void MovingHazard::process(double delta) {
  if (destroyed) return;
  // Scaling the time step, not the phase, keeps the path free of jumps when the multiplier
  // changes. With speed 2, no phase offset and amplitude 64, elapsed 0.785 gives a wave near 1, so
  // the vertical mode sits 64 units past origin_y.
  elapsed += delta * world_speed_multiplier;
  const double wave = std::sin(elapsed * speed + phase_offset);
  double x = origin_x, y = origin_y;
  if (motion_mode == "horizontal") {
    x = origin_x + wave * horizontal_amplitude;
  } else if (motion_mode == "diagonal") {
    x = origin_x + wave * horizontal_amplitude;
    y = origin_y + wave * amplitude;
  } else {
    // An unrecognised mode string also lands here and moves vertically.
    y = origin_y + wave * amplitude;
  }
  set_position({static_cast<float>(x), static_cast<float>(y)});
}

ProjectileDamageResult MovingHazard::take_projectile_damage(std::int64_t amount, std::string_view impact_kind) {
  if (destroyed || !projectile_damageable || amount <= 0 || (impact_kind != "direct" && impact_kind != "splash"))
    return {false, destroyed, durability};
  // Overkill stops at zero: durability 3 hit for 5 leaves 0, not -2.
  durability = std::max<std::int64_t>(0, durability - amount);
  if (durability > 0) return {true, false, durability};
  destroyed = true;
  stop_reporting(*this);
  hazard_destroyed.emit(std::string(impact_kind));
  queue_free();
  return {true, true, 0};
}

DestroyableTarget::DestroyableTarget(std::string name) : plat::Area2D(std::move(name)) {
  body_entered.connect(this, "hit", [this](plat::Node* body) {
    if (!destroyed && is_player_body(body)) player_hit.emit();
  });
}

void DestroyableTarget::on_enter_tree() {
  plat::Area2D::on_enter_tree();
  durability = std::max<std::int64_t>(1, max_durability);
}

ProjectileDamageResult DestroyableTarget::take_projectile_damage(std::int64_t amount, std::string_view impact_kind) {
  if (destroyed || amount <= 0 || impact_kind != "direct") return {false, destroyed, durability};
  durability = std::max<std::int64_t>(0, durability - amount);
  // Sent for the final hit too, ahead of target_destroyed and while destroyed is still false.
  target_hit.emit();
  if (durability > 0) return {true, false, durability};
  destroyed = true;
  stop_reporting(*this);
  target_destroyed.emit();
  route_splash_requested.emit(global_position(), route_splash_radius, route_splash_damage);
  queue_free();
  return {true, true, 0};
}

}  // namespace game
