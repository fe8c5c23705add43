/*
 * Turns a build profile into one flat JSON object, apart from the hazard envelopes, which become
 * an array made by their own to_json.
 */
#include "game/course/build_profile.h"

namespace game {

// The keys are spelled out by hand, so a member added to the struct needs its own line here; the
// defaulted operator== takes it in by itself. The first five keys are category names with
// capitals, spaces and slashes, while the others equal their member names.
plat::Json BuildProfile::to_json() const {
  plat::Json envelopes = plat::Json::array();
  for (const HazardEnvelope& e : difficulty_external_hazard_envelopes) envelopes.push_back(e.to_json());
  plat::Json p = plat::Json::object();
  p["Control"] = control;
  p["Collection"] = collection;
  p["Defense"] = defense;
  p["Mobility / Burst"] = mobility_burst;
  p["Risk / Reward"] = risk_reward;
  p["starter_kit_id"] = starter_kit_id;
  p["difficulty_tier_id"] = difficulty_tier_id;
  p["encounter_tier_id"] = encounter_tier_id;
  p["current_ammo"] = current_ammo;
  p["max_ammo"] = max_ammo;
  p["run_modifier_id"] = run_modifier_id;
  p["difficulty_density_multiplier"] = difficulty_density_multiplier;
  p["stage_pressure_progress"] = stage_pressure_progress;
  p["difficulty_speed_multiplier"] = difficulty_speed_multiplier;
  p["difficulty_effective_run_speed"] = difficulty_effective_run_speed;
  p["difficulty_effective_vertical_speed"] = difficulty_effective_vertical_speed;
  p["difficulty_actual_vertical_speed"] = difficulty_actual_vertical_speed;
  p["difficulty_effective_vertical_acceleration"] = difficulty_effective_vertical_acceleration;
  p["difficulty_effective_vertical_deceleration"] = difficulty_effective_vertical_deceleration;
  p["difficulty_certification_forward_speed"] = difficulty_certification_forward_speed;
  // Moved because the local array is not used again. With no envelopes the key is still written,
  // holding an empty array, so a reader finds the same set of keys for every profile.
  p["difficulty_external_hazard_envelopes"] = std::move(envelopes);
  p["difficulty_arena_min_y"] = difficulty_arena_min_y;
  p["difficulty_arena_max_y"] = difficulty_arena_max_y;
  p["difficulty_speed_cap_distance"] = difficulty_speed_cap_distance;
  p["difficulty_safe_gap_multiplier"] = difficulty_safe_gap_multiplier;
  p["difficulty_negative_artifact_multiplier"] = difficulty_negative_artifact_multiplier;
  return p;
}

}  // namespace game
