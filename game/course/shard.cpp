/*
 * Both areas turn contact with the player body into a signal; the shard latches after one report
 * until reset_shard re-arms it, while the hazard emits on every player entry.
 */
#include "game/course/shard.h"

#include "game/course/course_entities.h"

#include "platform/scene_tree.h"

namespace game {

Shard::Shard(std::string name) : plat::Area2D(std::move(name)) {
  body_entered.connect(this, "collect", [this](plat::Node* body) { on_body_entered(body); });
}

void Shard::on_body_entered(plat::Node* body) {
  if (collected || !is_player_body(body)) return;
  // Set before the emit, so a handler that calls reset_shard keeps its re-armed state.
  collected = true;
  stop_reporting(*this);
  shard_collected.emit();
}

void Shard::reset_shard(plat::Vec2 start_position) {
  set_position(start_position);
  collected = false;
  show();
  set_monitoring(true);
  if (plat::SceneTree* t = tree()) t->call_deferred(this, [this] { set_monitorable(true); });
  else set_monitorable(true);
}

Hazard::Hazard(std::string name) : plat::Area2D(std::move(name)) {
  body_entered.connect(this, "hit", [this](plat::Node* body) {
    if (is_player_body(body)) player_hit.emit();
  });
}

}  // namespace game
