// What the course generator is told about the run: the build profile (every
// member, every fixed step, handed over as the struct it is), the scene's own
// hazard as an obstacle for route checks, the build's pressure on the
// difficulty, and the Run Spark pickup radius.
#include <algorithm>
#include <cmath>

#include "game/craft/craft_motion.h"
#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/course/shard.h"

namespace game {

// Each category's pull is capped before summing, so control stops counting at level 6, defense and
// mobility_burst at 5, risk_reward at 4. Control 2 with risk_reward 1 gives 1 - 0.05 + 0.035 =
// 0.985.
double RunScene::_build_pressure_modifier() const {
  double m = 1.0;
  m -= std::min(0.14, 0.025 * static_cast<double>(_category_level(UpgradeCategory::control)));
  m -= std::min(0.05, 0.01 * static_cast<double>(_category_level(UpgradeCategory::defense)));
  m += std::min(0.06, 0.012 * static_cast<double>(_category_level(UpgradeCategory::mobility_burst)));
  m += std::min(0.14, 0.035 * static_cast<double>(_category_level(UpgradeCategory::risk_reward)));
  // The caps alone would allow 0.81 to 1.20, so this clamp still trims the extremes at both ends.
  return std::clamp(m, 0.82, 1.16);
}

std::vector<HazardEnvelope> RunScene::_external_certification_hazards() const {
  std::vector<HazardEnvelope> list;
  _fill_external_certification_hazards(list);
  return list;
}

// Yields at most one envelope. Clearing first means a missing, hidden or non-monitoring hazard
// leaves an empty list rather than the previous step's obstacle.
void RunScene::_fill_external_certification_hazards(std::vector<HazardEnvelope>& list) const {
  list.clear();
  const plat::Area2D* h = hazard.get();
  if (!h || !h->is_visible() || !h->is_monitoring()) return;
  for (const auto& child : h->children()) {
    const plat::CollisionShape2D* shape = child->as_collision_shape();
    if (!shape) continue;
    // The first collision shape decides: if it is disabled or not a rectangle, the list stays
    // empty and later children are not tried.
    if (shape->is_disabled() || !shape->is_rect()) return;
    HazardEnvelope envelope;
    envelope.kind = HazardShape::rect;
    envelope.motion_mode = HazardMotion::still;
    envelope.origin = h->position() + shape->position();
    // Envelopes hold half sizes around the origin, so a 40 by 20 rectangle becomes 20 by 10.
    envelope.half_extents = shape->rect_size() * 0.5f;
    list.push_back(std::move(envelope));
    return;
  }
}

BuildProfile RunScene::_build_profile() const {
  BuildProfile p;
  _fill_build_profile(p);
  return p;
}

// Every member the scene sets, written over what `p` held (its texts and the
// envelope list keep their storage from step to step).
void RunScene::_fill_build_profile(BuildProfile& p) const {
  const auto* craft = player.get();
  const double scale = _current_distance_speed_scale();
  // Without a craft the constants stand in, here and for the vertical rates below, so the profile
  // can be filled without a player.
  const double base_run = craft ? craft->base_run_speed : CRAFT_RUN_SPEED;
  const double stage_start = static_cast<double>(current_stage - 1) * STAGE_TIME_BAND_SECONDS;
  // Clamped because elapsed time may lie outside the current stage's band; the share then holds at
  // 0 or 1.
  const double stage_share = std::clamp((run_elapsed_seconds - stage_start) / STAGE_TIME_BAND_SECONDS, 0.0, 1.0);
  p.control = _category_level(UpgradeCategory::control);
  p.collection = _category_level(UpgradeCategory::collection);
  p.defense = _category_level(UpgradeCategory::defense);
  p.mobility_burst = _category_level(UpgradeCategory::mobility_burst);
  p.risk_reward = _category_level(UpgradeCategory::risk_reward);
  p.starter_kit_id = active_starter_kit_id;
  p.difficulty_tier_id = active_difficulty_tier_id;
  p.encounter_tier_id = active_encounter_tier_id;
  p.current_ammo = current_ammo;
  p.max_ammo = max_ammo;
  p.run_modifier_id = current_run_modifier_id;
  p.difficulty_density_multiplier = difficulty_density_multiplier;
  // Stages count from 1, so halfway through stage 3's time band this is 2 + 0.5 = 2.5.
  p.stage_pressure_progress = static_cast<double>(current_stage - 1) + stage_share;
  p.difficulty_speed_multiplier = scale;
  p.difficulty_effective_run_speed = base_run * scale;
  p.difficulty_effective_vertical_speed = _current_certified_vertical_speed();
  p.difficulty_actual_vertical_speed = _current_effective_vertical_speed();
  p.difficulty_effective_vertical_acceleration = craft ? craft->vertical_acceleration : CRAFT_VERTICAL_ACCELERATION;
  p.difficulty_effective_vertical_deceleration = craft ? craft->vertical_deceleration : CRAFT_VERTICAL_DECELERATION;
  // Uses the tier's speed cap, not the current distance scale used for the effective run speed
  // above, so the two forward speeds can differ.
  p.difficulty_certification_forward_speed = base_run * _difficulty_speed_cap(active_difficulty_tier_id);
  _fill_external_certification_hazards(p.difficulty_external_hazard_envelopes);
  p.difficulty_arena_min_y = current_arena_min_y;
  p.difficulty_arena_max_y = current_arena_max_y;
  p.difficulty_speed_cap_distance = SPEED_CAP_DISTANCE;
  p.difficulty_safe_gap_multiplier = difficulty_safe_gap_multiplier;
  p.difficulty_negative_artifact_multiplier = difficulty_negative_artifact_multiplier;
}

void RunScene::_sync_spawner_build_profile() {
  auto* course = spawner.get();
  if (!course) return;
  // The scratch profile is a member, so refilling it on each sync reuses its storage;
  // _build_profile starts from a fresh one instead.
  _fill_build_profile(build_profile_scratch);
  course->set_build_profile(build_profile_scratch);
  course->set_run_distance(distance);
}

double RunScene::_current_shard_pickup_radius() const {
  double radius = 20.0 + starter_kit_pickup_radius_bonus + 10.0 * static_cast<double>(magnet_shard_level) +
                  14.0 * static_cast<double>(shard_sense_level);
  // The square root gives diminishing returns: level 1 adds 6, level 4 adds 12.
  radius += 6.0 * std::sqrt(static_cast<double>(_upgrade_level(UpgradeId::overclock_magnet)));
  // A one-time step on top of the 10 per level: magnet level 2 with shard sense 1 and no other
  // bonus gives 20 + 20 + 14 + 18 = 72.
  if (magnet_shard_level >= 1) radius += 18.0;
  if (_holvar_node_unlocked(HolvarNodeId::spark_magnet)) radius += 16.0;
  if (_holvar_node_unlocked(HolvarNodeId::spark_surge)) radius += 8.0;
  // Applied last so the jam scales every bonus; the floor keeps the radius at 6 or more while
  // jammed.
  if (magnet_jam_timer > 0.0) radius = std::max(6.0, radius * MAGNET_JAM_RADIUS_MULTIPLIER);
  return radius;
}

void RunScene::_set_static_shard_pickup_radius(double radius) {
  plat::Area2D* s = shard.get();
  if (!s) return;
  // Resizes only the first circle found; other shapes keep their size.
  for (const auto& child : s->children())
    if (plat::CollisionShape2D* shape = child->as_collision_shape(); shape && shape->is_circle()) {
      shape->set_circle_radius(static_cast<float>(radius));
      return;
    }
}

// One computed value goes to both the scene's own shard and the spawner, so they agree. Nothing
// here watches the inputs: call it again after a level, node or jam change.
void RunScene::_recalculate_pickup_radius() {
  const double radius = _current_shard_pickup_radius();
  _set_static_shard_pickup_radius(radius);
  if (auto* course = spawner.get()) course->set_shard_pickup_radius(radius);
}

}  // namespace game
