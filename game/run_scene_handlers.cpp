// Course reports. Every pickup, target and gate handler acts only while a run
// is running, not failed and not paused; a hazard hit only while running and
// not paused.
#include "game/run_scene.h"

namespace game {

namespace {
bool accepts_pickups(const RunScene& s) { return s.running && !s.failed && !s.paused; }
}  // namespace

void RunScene::_on_shard_collected() {
  note_operation("_on_shard_collected");
  if (!accepts_pickups(*this)) return;
  ++shard_count;
  ++upgrade_cycle_shards;
}

void RunScene::_on_hazard_hit() {
  note_operation("_on_hazard_hit");
  if (!running || paused) return;
}

void RunScene::_on_ammo_collected(std::int64_t amount) {
  note_operation("_on_ammo_collected");
  if (!accepts_pickups(*this)) return;
  (void)amount;
}

void RunScene::_on_health_pack_collected(std::int64_t amount) {
  note_operation("_on_health_pack_collected");
  if (!accepts_pickups(*this)) return;
  (void)amount;
}

void RunScene::_on_target_destroyed() {
  note_operation("_on_target_destroyed");
  if (!accepts_pickups(*this)) return;
}

void RunScene::_on_target_hit() {
  note_operation("_on_target_hit");
  if (!accepts_pickups(*this)) return;
}

void RunScene::_on_hazard_gate_passed() {
  note_operation("_on_hazard_gate_passed");
  if (!accepts_pickups(*this)) return;
}

void RunScene::_on_negative_artifact_collected(const std::string& artifact_id) {
  note_operation("_on_negative_artifact_collected");
  if (!accepts_pickups(*this)) return;
  (void)artifact_id;
}

}  // namespace game
