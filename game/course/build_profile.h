// What the run tells the course generator about itself: the player's upgrade
// build, kit, tiers, modifier, ammo, stage pressure and the craft's real
// movement limits. The run scene builds one once every fixed step, before
// the course's step (and after every change that matters: an Artifact, the
// content tier, a developer command), and hands it to the spawner, which
// keeps it and reads its values from it (ProceduralSpawner's
// `effective_forward_speed()` and the others), never from copies.
//
// Members carry the record's key names; the five category levels are keyed
// by the category names themselves ("Mobility / Burst"), which to_json
// spells exactly. The JSON form is for the script driver and the command-line
// certifier; nothing on the step's path uses it.
//
// A default-constructed profile holds the values the spawner assumes for a
// key that a partial record lacks, where that value is a fixed number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/course/route_certifier.h"
#include "game/craft/craft_motion.h"
#include "platform/json.h"
#include "platform/math.h"

namespace game {

struct BuildProfile {
  // Summed upgrade levels per category ("Legendary" has no key).
  std::int64_t control = 0;         // "Control"
  std::int64_t collection = 0;      // "Collection"
  std::int64_t defense = 0;         // "Defense"
  std::int64_t mobility_burst = 0;  // "Mobility / Burst"
  std::int64_t risk_reward = 0;     // "Risk / Reward"

  std::string starter_kit_id;                    // the run's kit
  std::string difficulty_tier_id = "beginner";   // the starting tier chosen in the menu
  std::string encounter_tier_id = "beginner";    // the content tier, rising with scored distance
  std::int64_t current_ammo = 0;                 // rounds held
  std::int64_t max_ammo = 6;                     // ammo capacity
  std::string run_modifier_id;                   // "" when the run has none
  double difficulty_density_multiplier = 1.0;                                      // divides the spawn spacing
  double stage_pressure_progress = 0.0;                                            // stage - 1 plus the share of its time band run
  double difficulty_speed_multiplier = 1.0;                                        // the distance speed scale
  double difficulty_effective_run_speed = CRAFT_RUN_SPEED;                         // units/s forward
  double difficulty_effective_vertical_speed = CRAFT_VERTICAL_SPEED;               // units/s, what pattern certification assumes
  double difficulty_actual_vertical_speed = CRAFT_VERTICAL_SPEED;                  // units/s, after Burdens and hit recovery
  double difficulty_effective_vertical_acceleration = CRAFT_VERTICAL_ACCELERATION; // units/s^2
  double difficulty_effective_vertical_deceleration = CRAFT_VERTICAL_DECELERATION; // units/s^2
  double difficulty_certification_forward_speed = CRAFT_RUN_SPEED;                 // units/s, at the tier's speed cap
  std::vector<HazardEnvelope> difficulty_external_hazard_envelopes;
  double difficulty_arena_min_y = 0.0;  // top of the certified arena
  double difficulty_arena_max_y = 0.0;  // bottom of the certified arena
  double difficulty_speed_cap_distance = 0.0;  // carried for information; the spawner does not read it
  double difficulty_safe_gap_multiplier = 1.0;           // multiplies the spawn spacing
  double difficulty_negative_artifact_multiplier = 1.0;  // multiplies the Burden chance

  bool operator==(const BuildProfile&) const = default;

  // All 26 keys, in the order above.
  plat::Json to_json() const;
};

}  // namespace game
