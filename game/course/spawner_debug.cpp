// Laying one named pattern outside the streaming driver: the developer tools'
// pattern spawn. Unlike a cluster of the driver it selects nothing, rolls no
// Burden, runs no admission and counts down no health-pack cooldown, and it
// queues the hazard gate by the pattern rather than by what was laid.
#include <algorithm>

#include "game/course/procedural_spawner.h"

namespace game {

namespace {

constexpr double HAZARD_GATE_OFFSET = 210.0;  // units past the anchor

}  // namespace

bool ProceduralSpawner::debug_spawn_pattern(std::string_view pattern_name, double x_position) {
  // 1-2. The new children start here; the lane is drawn before any check.
  const std::size_t first_new = child_count();
  cluster_moving_count = 0;
  const auto n = static_cast<std::int64_t>(lanes.size());
  cluster_lane_index = layout_jitter_enabled ? encounter_rng.randi_range(0, n - 1) : spawn_index % n;
  // 3. A name outside the twenty, or one the content tier does not admit.
  const std::optional<PatternId> asked = CindralEncounterPolicy::pattern_from_name(pattern_name);
  if (!asked || !CindralEncounterPolicy::pattern_allowed_for_tier(*asked, _content_tier_id())) return false;
  // 4. The layout, with the timed hazards' fallback.
  _lay_pattern(*asked, x_position, first_new);
  // 5. Tier enforcement, the census, the record and the gate.
  _enforce_tier_children(first_new);
  _refresh_delivered_census(first_new);
  actual_cluster_has_hazard = _new_children_have_collision_hazards(first_new);
  _record_encounter_selection(current_pattern);
  last_pattern = current_pattern;
  if (_pattern_has_hazard_gate(current_pattern)) {
    pending_hazard_gate_x.push_back(x_position + HAZARD_GATE_OFFSET);
    std::sort(pending_hazard_gate_x.begin(), pending_hazard_gate_x.end());
  }
  ++spawn_index;
  _record_laid_entities(first_new);
  // 6. Whether the asked pattern itself was laid.
  return current_pattern == *asked;
}

}  // namespace game
