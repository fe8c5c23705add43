/*
 * Stops and restarts the course through the process modes of the scene's direct children. hold()
 * notes a body's mode in held_ before disabling it; release() writes the noted modes back and
 * empties the list.
 */
#include "game/dev/world_freeze.h"

#include <algorithm>

#include "game/course/procedural_spawner.h"
#include "platform/physics.h"

namespace game {

bool WorldFreeze::is_world_body(const plat::Node& child) {
  if (dynamic_cast<const ProceduralSpawner*>(&child)) return true;      // the whole laid course
  if (dynamic_cast<const plat::Area2D*>(&child)) return true;            // pickups, hazards, shots
  for (const char* group : {"world_speed_scaled", "boss_stage_entity", "boss_stage_hazard"})
    if (child.is_in_group(group)) return true;
  return false;
}

void WorldFreeze::hold(plat::Node& scene) {
  // Bodies freed since the last call leave the list first.
  held_.erase(std::remove_if(held_.begin(), held_.end(), [](const Held& h) { return !h.node; }), held_.end());
  for (const auto& child : scene.children()) {
    plat::Node* node = child.get();
    // A body already Disabled is passed over: noting it again would record Disabled as its own
    // mode, and release() would then leave it stopped.
    if (!node || node->is_queued_for_deletion() || node->process_mode() == plat::ProcessMode::Disabled) continue;
    if (!is_world_body(*node)) continue;
    held_.push_back({plat::NodeRef<plat::Node>(node), node->process_mode()});
    node->set_process_mode(plat::ProcessMode::Disabled);
  }
}

void WorldFreeze::release() {
  for (const Held& h : held_)
    if (plat::Node* node = h.node.get()) node->set_process_mode(h.mode);
  held_.clear();
}

}  // namespace game
