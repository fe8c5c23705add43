// The upgrade cycle: an Artifact offer is due when three requirements of the
// next offer hold at once: fresh Run Sparks since the previous offer, safe
// gates since then (each Gate Runner level counts as one more), and seconds
// of active traversal since then. Each offer asks for more than the one
// before; the starting tier and two Holvar Board nodes shift the first.
//
// The traversal clock (_artifact_traversal_clock_active, with the run step)
// runs only in live play: not while paused, while an offer is open, during a
// boss stage, the boss-exit recovery or the speed ramp after an offer.
#include <algorithm>

#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"

namespace game {

namespace {

constexpr std::int64_t MIN_FIRST_UPGRADE_SHARDS = 4;    // the first offer's Sparks, whatever the tier
constexpr std::int64_t UPGRADE_SHARDS_PER_OFFER = 4;    // Sparks added per later offer
constexpr std::int64_t GENTLE_FIRST_UPGRADE_GATES = 3;  // the first offer's gates on Beginner and Easy
constexpr std::int64_t FIRST_UPGRADE_GATES = 4;         // ... on every other tier
constexpr std::int64_t MIN_UPGRADE_GATES = 2;           // the first offer's gates, whatever the tier and board
constexpr std::int64_t UPGRADE_GATES_PER_OFFER = 1;     // gates added per later offer

}  // namespace

std::int64_t RunScene::_upgrade_cycle_shard_requirement(std::int64_t index) const {
  const std::int64_t base = _holvar_node_unlocked(HolvarNodeId::wayfinder_node) ? WAYFINDER_FIRST_UPGRADE_SHARDS
                                                                                : FIRST_UPGRADE_SHARDS;
  const std::int64_t first = std::max(MIN_FIRST_UPGRADE_SHARDS, base + difficulty_upgrade_shard_bonus);
  return first + UPGRADE_SHARDS_PER_OFFER * std::max<std::int64_t>(0, index);
}

std::int64_t RunScene::_upgrade_cycle_gate_requirement(std::int64_t index) const {
  const bool gentle = active_difficulty_tier_id == "beginner" || active_difficulty_tier_id == "easy";
  std::int64_t first = (gentle ? GENTLE_FIRST_UPGRADE_GATES : FIRST_UPGRADE_GATES) + difficulty_upgrade_gate_bonus;
  if (_holvar_node_unlocked(HolvarNodeId::gate_memory)) --first;
  return std::max(MIN_UPGRADE_GATES, first) + UPGRADE_GATES_PER_OFFER * std::max<std::int64_t>(0, index);
}

double RunScene::_upgrade_cycle_seconds_requirement(std::int64_t index, std::string_view tier_id) const {
  const std::int64_t bounded = std::clamp<std::int64_t>(index, -1, 1000);  // the requirement stops growing at 7
  return upgrade_cycle_seconds_requirement(static_cast<int>(bounded), tier_id.empty() ? active_difficulty_tier_id : tier_id);
}

double RunScene::_upgrade_cycle_seconds_remaining() const {
  return std::max(0.0, _upgrade_cycle_seconds_requirement(next_upgrade_index) - upgrade_cycle_active_seconds);
}

std::int64_t RunScene::_effective_upgrade_cycle_gate_count() const { return upgrade_cycle_gates + gate_runner_level; }

std::int64_t RunScene::_effective_upgrade_gate_count() const { return hazard_gates_passed + gate_runner_level; }

bool RunScene::_should_offer_upgrade() const {
  if (paused || !_artifact_traversal_clock_active()) return false;
  return _upgrade_cycle_seconds_remaining() <= 0.0 &&
         upgrade_cycle_shards >= _upgrade_cycle_shard_requirement(next_upgrade_index) &&
         _effective_upgrade_cycle_gate_count() >= _upgrade_cycle_gate_requirement(next_upgrade_index);
}

void RunScene::_offer_upgrade_if_ready() {
  if (_should_offer_upgrade()) _show_upgrade_choice();
}

void RunScene::_reset_upgrade_cycle_progress() {
  // Sparks and gates beyond a requirement are not carried into the next cycle.
  upgrade_cycle_shards = 0;
  upgrade_cycle_gates = 0;
  upgrade_cycle_active_seconds = 0.0;
}

}  // namespace game
