#include "game/course/procedural_spawner.h"

#include "game/craft/player_controller.h"

namespace game {

ProceduralSpawner::ProceduralSpawner(std::string name) : plat::Node2D(std::move(name)) {}

void ProceduralSpawner::configure(PlayerController* craft) {
  player = craft;
  encounter_rng.randomize();
  reset_spawner();
}

void ProceduralSpawner::register_reserved_footprint(double center_x, double half_width) {
  reserved_footprints_.push_back({center_x, half_width < 0.0 ? -half_width : half_width});
}

void ProceduralSpawner::reset_spawner() {
  // Freed at the end of the frame, like every entity behind the craft.
  for (const auto& c : children()) c->queue_free();
  current_pattern.clear();
  spawn_index = 0;
  next_spawn_x = 0.0;
}

void ProceduralSpawner::set_run_seed(std::int64_t seed) { encounter_rng.seed(static_cast<std::uint64_t>(seed)); }

}  // namespace game
