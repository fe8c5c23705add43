// The course generator owned by the run scene: lays encounter patterns ahead
// of the craft and relays its entities' reports. This first form keeps the
// craft, the reserved footprints and its per-run settings and lays nothing.
#pragma once

#include <string>
#include <vector>

#include "game/course/build_profile.h"
#include "platform/canvas.h"
#include "platform/random.h"

namespace game {

class PlayerController;

struct ReservedFootprint {
  double center_x = 0.0;
  double half_width = 0.0;
};

class ProceduralSpawner : public plat::Node2D {
 public:
  explicit ProceduralSpawner(std::string name = "ProceduralSpawner");
  const char* type_name() const override { return "ProceduralSpawner"; }

  // Keeps the craft, randomises the encounter source and resets.
  void configure(PlayerController* player);
  // Cluster anchors skip [center_x - half_width, center_x + half_width] for the spawner's life.
  void register_reserved_footprint(double center_x, double half_width);
  const std::vector<ReservedFootprint>& reserved_footprints() const { return reserved_footprints_; }

  void reset_spawner();
  // Keeps a copy of the run's profile.
  void set_build_profile(const BuildProfile& profile) { build_profile = profile; }
  void set_run_distance(std::int64_t distance) { run_distance = distance < 0 ? 0 : distance; }
  void set_shard_pickup_radius(double radius) { shard_pickup_radius = radius; }
  void set_lanes(std::vector<double> lane_ys) { lanes = std::move(lane_ys); }
  void set_stage(std::int64_t value) { stage = value < 1 ? 1 : value; }
  void set_run_seed(std::int64_t seed);
  void set_difficulty(double value) { difficulty = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value); }
  // Streams the course ahead of the craft (nothing is laid yet).
  void update_spawner() {}
  // True once when the craft has stayed in one lane too long; an ineligible
  // step restarts the measurement.
  bool update_stationary_pressure(double /*delta*/, bool eligible) {
    if (!eligible) stationary_seconds = 0.0;
    return false;
  }
  void reset_stationary_pressure() { stationary_seconds = 0.0; }
  // The craft's health, for scheduling health packs.
  void set_player_health_state(std::int64_t current, std::int64_t maximum) {
    player_health = current;
    player_max_health = maximum;
  }

  // Reports relayed to the run scene.
  plat::Signal<> shard_collected;
  plat::Signal<std::int64_t> ammo_collected;
  plat::Signal<std::int64_t> health_pack_collected;
  plat::Signal<> player_hit;
  plat::Signal<> target_destroyed;
  plat::Signal<> target_hit;
  plat::Signal<> hazard_gate_passed;
  plat::Signal<std::string> negative_artifact_collected;

  plat::NodeRef<PlayerController> player;
  plat::Rng encounter_rng;
  BuildProfile build_profile;  // the last one received
  std::vector<double> lanes;
  std::string current_pattern;
  std::int64_t run_distance = 0;
  std::int64_t stage = 1;
  std::int64_t spawn_index = 0;
  double next_spawn_x = 0.0;
  double shard_pickup_radius = 20.0;
  double difficulty = 0.0;
  double stationary_seconds = 0.0;
  std::int64_t player_health = 100;
  std::int64_t player_max_health = 100;

 private:
  std::vector<ReservedFootprint> reserved_footprints_;
};

}  // namespace game
