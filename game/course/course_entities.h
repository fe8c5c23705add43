// The course's small behaviours beside the Run Spark and the static hazard
// (game/shard.h): the Blue Ammo pickup, the Burden pickup, the oscillating
// hazard and the cracked target. Each is an overlap area that detects only
// the craft (a body in the group "player") and reports by a signal; the run
// scene's handlers apply every effect.
#pragma once

#include <string>

#include "game/course/course_kind.h"
#include "game/craft/projectile.h"
#include "game/craft/world_speed.h"
#include "platform/physics.h"

namespace game {

class AmmoPickup : public plat::Area2D {
 public:
  explicit AmmoPickup(std::string name = "AmmoPickup");
  const char* type_name() const override { return "AmmoPickup"; }
  std::uint8_t game_kind() const override { return course_kind_tag(CourseKind::ammo); }
  std::int64_t amount = 1;
  bool collected = false;
  plat::Signal<std::int64_t> ammo_collected;
};

class NegativeArtifact : public plat::Area2D {
 public:
  explicit NegativeArtifact(std::string name = "NegativeArtifact");
  const char* type_name() const override { return "NegativeArtifact"; }
  std::uint8_t game_kind() const override { return course_kind_tag(CourseKind::burden); }
  std::string artifact_id = "heavy_core";  // "heavy_core", "slow_step" or "magnet_jam"
  bool collected = false;
  plat::Signal<std::string> negative_artifact_collected;
};

// Oscillates around its origin on the world's clock; may be made shootable.
class MovingHazard : public plat::Area2D, public WorldSpeedScaled, public ProjectileDamageable {
 public:
  explicit MovingHazard(std::string name = "MovingHazard");
  const char* type_name() const override { return "MovingHazard"; }
  std::uint8_t game_kind() const override { return course_kind_tag(CourseKind::moving_hazard); }

  void configure_projectile_damage(bool enabled, std::int64_t durability_value = 1);
  ProjectileDamageResult take_projectile_damage(std::int64_t amount, std::string_view impact_kind) override;
  void set_world_speed_multiplier(double value) override;
  void process(double delta) override;

  double amplitude = 64.0;
  double horizontal_amplitude = 0.0;
  double speed = 2.0;  // radians of phase per second of world time
  std::string motion_mode = "vertical";  // "vertical", "horizontal" or "diagonal"
  double phase_offset = 0.0;
  double world_speed_multiplier = 1.0;
  bool projectile_damageable = false;
  std::int64_t max_durability = 1;
  double origin_x = 0.0;
  double origin_y = 0.0;
  double elapsed = 0.0;
  std::int64_t durability = 1;
  bool destroyed = false;

  plat::Signal<> player_hit;
  plat::Signal<std::string> hazard_destroyed;

 protected:
  void on_enter_tree() override;
};

// Keeps hurting the craft until shot to pieces; a splash never harms it.
class DestroyableTarget : public plat::Area2D, public ProjectileDamageable {
 public:
  explicit DestroyableTarget(std::string name = "DestroyableTarget");
  const char* type_name() const override { return "DestroyableTarget"; }
  std::uint8_t game_kind() const override { return course_kind_tag(CourseKind::cracked_target); }

  ProjectileDamageResult take_projectile_damage(std::int64_t amount, std::string_view impact_kind) override;

  std::int64_t max_durability = 1;
  double route_splash_radius = 118.0;
  std::int64_t route_splash_damage = 1;
  std::int64_t durability = 1;
  bool destroyed = false;

  plat::Signal<> player_hit;
  plat::Signal<> target_hit;
  plat::Signal<> target_destroyed;
  plat::Signal<plat::Vec2, double, std::int64_t> route_splash_requested;  // centre, radius, damage

 protected:
  void on_enter_tree() override;
};

// Course entities react only to the craft: a body in the group "player".
bool is_player_body(const plat::Node* body);

// Stops reporting: detection off now, detectability off at the end of the
// physics step, hidden at once.
void stop_reporting(plat::Area2D& area);

}  // namespace game
