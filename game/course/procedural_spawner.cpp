// The spawner's state and the operations that configure it: set-up, reset,
// seed, difficulty (the spawn gap and the look-ahead), build profile (the
// craft's motion envelope and the content tier's changes), lanes, shard
// radius, the craft's health (the forced health pack) and the jitter.
#include "game/course/procedural_spawner.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "game/course/course_entities.h"
#include "game/course/laid_entity_hash.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"
#include "game/craft/player_controller.h"
#include "platform/log.h"

namespace game {

namespace {

// The spawn gap's build and run adjustments (units).
constexpr double CONTROL_GAP_BONUS = 5.0;       // per Control level ...
constexpr double CONTROL_GAP_BONUS_CAP = 28.0;  // ... at most
constexpr double RISK_GAP_PENALTY = 6.0;        // per Risk / Reward level ...
constexpr double RISK_GAP_PENALTY_CAP = 24.0;
constexpr double BURST_GAP_PENALTY = 3.0;       // per Mobility / Burst level ...
constexpr double BURST_GAP_PENALTY_CAP = 12.0;
constexpr double BASE_GAP_FLOOR = 360.0;
constexpr double LEAST_GAP_FLOOR = 250.0;
constexpr double STAGE_ONE_BASE_BONUS = 28.0;
constexpr double STAGE_ONE_LEAST_BONUS = 22.0;
constexpr double BASE_GAP_FINAL_FLOOR = 330.0;
constexpr double LEAST_GAP_FINAL_FLOOR = 240.0;
constexpr double GAP_FLOOR = 235.0;
constexpr double MIN_DENSITY_DIVISOR = 0.72;
constexpr double BEGINNER_GAP_FLOOR = 360.0;
constexpr double BEGINNER_GAP_SECONDS = 2.7;     // s of forward travel a beginner gap may span at most
constexpr double STAGE_PRESSURE_SHORTENING = 0.32;  // the gap shrinks by at most 1.32 ...
constexpr double STAGE_PRESSURE_SCALE = 8.0;        // ... approaching it over this much stage progress
constexpr double HEALTH_RECOVERY_SHARE = 0.5;       // health at or below this share of the maximum arms a pack

}  // namespace

std::string_view course_kind_name(CourseKind kind) {
  switch (kind) {
    case CourseKind::shard: return "shard";
    case CourseKind::ammo: return "ammo";
    case CourseKind::health_pack: return "health_pack";
    case CourseKind::static_hazard: return "static_hazard";
    case CourseKind::moving_hazard: return "moving_hazard";
    case CourseKind::cracked_target: return "cracked_target";
    case CourseKind::burden: return "burden";
    case CourseKind::rotor: return "rotor";
    case CourseKind::sweeper: return "sweeper";
    case CourseKind::other: break;
  }
  return "other";
}

ProceduralSpawner::ProceduralSpawner(std::string name) : plat::Node2D(std::move(name)) {}

ProceduralSpawner::~ProceduralSpawner() = default;

CourseKind ProceduralSpawner::kind_of(const plat::Node* child) {
  if (!child) return CourseKind::other;
  // Only the course's entity classes answer a kind (the health pack is a
  // plain area, known by its tag).
  switch (const auto kind = static_cast<CourseKind>(child->game_kind())) {
    case CourseKind::shard:
    case CourseKind::static_hazard:
    case CourseKind::moving_hazard:
    case CourseKind::ammo:
    case CourseKind::cracked_target:
    case CourseKind::burden:
    case CourseKind::rotor:
    case CourseKind::sweeper: return kind;
    case CourseKind::other:
    case CourseKind::health_pack: break;
  }
  if (child->tag_bool("cindral_health_pack")) return CourseKind::health_pack;
  return CourseKind::other;
}

const plat::Node2D* ProceduralSpawner::as_course_item(const plat::Node* child) {
  // The builders add only 2D nodes, and no control ever sits under the
  // spawner: a canvas item here is a Node2D.
  plat::CanvasItem* item = child ? const_cast<plat::Node*>(child)->as_canvas_item() : nullptr;
  assert(!item || dynamic_cast<const plat::Node2D*>(item));
  return static_cast<const plat::Node2D*>(item);
}

bool ProceduralSpawner::pending_deletion(const plat::Node* child) {
  for (const plat::Node* n = child; n; n = n->parent())
    if (n->is_queued_for_deletion()) return true;
  return false;
}

PlayerController* ProceduralSpawner::craft() const { return player.get(); }

void ProceduralSpawner::configure(PlayerController* craft_body) {
  player = craft_body;
  encounter_rng.randomize();
  reset_spawner();
}

void ProceduralSpawner::reset_spawner() {
  // 1. The stationary watch starts over.
  reset_stationary_pressure();
  stationary_cooldown = 0.0;
  stationary_recovery_pending = false;
  stationary_warnings_spawned = 0;
  // 2. Every child goes at the end of the frame; until then the scans skip them.
  for (const auto& c : children()) c->queue_free();
  // 3. The run state.
  spawn_index = 0;
  tier_signature_introduced = false;
  introduced_content_signatures = {};
  content_transition_recovery_pending = false;
  content_transition_count = 0;
  last_content_transition_from = {};
  last_content_transition_to = {};
  beginner_gate_count = 0;
  simple_target_introduced = false;
  last_simple_target_spawn_index = -1;
  last_gentle_mover_spawn_index = -1;
  moving_hazards_destroyed = 0;
  cluster_moving_count = 0;
  consecutive_harmless_clusters = 0;
  last_tier_census = {};
  reactive_isolation_pending = false;
  last_runtime_admission = {};
  runtime_admission_counts = {};
  difficulty = 0.0;
  current_stage = 1;
  cluster_lane_index = 0;
  current_pattern = PatternId::safe_shard_line;
  last_pattern.reset();
  post_boss_stabilizer_clusters = 0;
  player_health_current = 100;
  player_health_maximum = 100;
  health_recovery_needed = false;
  health_recovery_cooldown_clusters = 0;
  pending_hazard_gate_x.clear();
  run_distance = 0;
  _reset_selection_memory();
  generation_suspended = false;
  // 4. The default profile (the tuned craft's motion envelope) and the pacing.
  build_profile = {};
  build_profile_held = false;
  spawn_gap = base_spawn_gap;
  spawn_ahead = OFFSCREEN_PRESPAWN_MIN;
  // 5. The first anchor lies a look-ahead beyond the craft.
  const PlayerController* c = craft();
  initial_spawn_origin_x = c ? c->position().x : 0.0;
  next_spawn_x = initial_spawn_origin_x + spawn_ahead;
  shard_pickup_radius = 20.0;
}

// What selection remembers of the clusters before: the recent families, the
// recovery and route-opening debts, the timed hazards' introductions.
void ProceduralSpawner::_reset_selection_memory() {
  recent_encounter_families.clear();
  consecutive_non_recovery = 0;
  last_primary_dynamic = false;
  recovery_required = false;
  mandatory_route_pending = false;
  last_route_opening_spawn_index = -1;
  timing_rotor_introduced = phase_rotor_introduced = lock_on_sweeper_introduced = false;
  timing_rotor_intro_pending = phase_rotor_intro_pending = lock_on_sweeper_intro_pending = false;
  timing_rotor_last_spawn_index = phase_rotor_last_spawn_index = lock_on_sweeper_last_spawn_index = -100;
}

void ProceduralSpawner::set_run_seed(std::int64_t seed) {
  current_run_seed = seed;
  encounter_rng.seed(static_cast<std::uint64_t>(seed));
}

void ProceduralSpawner::set_difficulty(double value) {
  difficulty = std::clamp(value, 0.0, 1.0);
  const double safe_gap = safe_gap_multiplier(), forward_speed = effective_forward_speed();
  // The profile's levels (a reset's default profile holds none).
  const double c = std::min(CONTROL_GAP_BONUS_CAP, CONTROL_GAP_BONUS * static_cast<double>(build_profile.control));
  const double r = std::min(RISK_GAP_PENALTY_CAP, RISK_GAP_PENALTY * static_cast<double>(build_profile.risk_reward));
  const double b =
      std::min(BURST_GAP_PENALTY_CAP, BURST_GAP_PENALTY * static_cast<double>(build_profile.mobility_burst));
  double base = std::max(BASE_GAP_FLOOR, (base_spawn_gap + c - r - b) * safe_gap);
  double least = std::max(LEAST_GAP_FLOOR, (min_spawn_gap + (c - r - b) / 2.0) * safe_gap);
  const std::string_view modifier = _run_modifier_id();
  if (modifier == "quiet_start" && current_stage <= 2) {
    base += 12.0;
    least += 10.0;
  } else if (modifier == "ember_pressure") {
    base -= 14.0;
    least -= 12.0;
  } else if (modifier == "shard_surge") {
    base -= 10.0;
  } else if (modifier == "fracture_field") {
    base -= 4.0;
  }
  if (current_stage <= 1) {
    base += STAGE_ONE_BASE_BONUS;
    least += STAGE_ONE_LEAST_BONUS;
  }
  base = std::max(BASE_GAP_FINAL_FLOOR, base);
  least = std::max(LEAST_GAP_FINAL_FLOOR, least);
  double gap = std::max(GAP_FLOOR, (base + (least - base) * difficulty) / std::max(MIN_DENSITY_DIVISOR, density_multiplier()));
  const std::string_view tier = _difficulty_tier_id();
  if (tier == "beginner")
    gap = std::min(gap, std::max(BEGINNER_GAP_FLOOR, BEGINNER_GAP_SECONDS * forward_speed));
  gap /= 1.0 + STAGE_PRESSURE_SHORTENING * (1.0 - std::exp(-stage_pressure_progress() / STAGE_PRESSURE_SCALE));
  gap = std::max(gap, forward_speed * CindralEncounterPolicy::minimum_anchor_interval(tier));
  spawn_gap = gap;
  spawn_ahead = std::max(OFFSCREEN_PRESPAWN_MIN, OFFSCREEN_PRESPAWN_SECONDS * forward_speed);
  if (spawn_index == 0 && craft()) next_spawn_x = std::max(next_spawn_x, initial_spawn_origin_x + spawn_ahead);
}

std::string_view ProceduralSpawner::_difficulty_tier_id() const {
  return CindralEncounterPolicy::normalize_tier(build_profile_held ? std::string_view(build_profile.difficulty_tier_id)
                                                                   : std::string_view("beginner"));
}

std::string_view ProceduralSpawner::_content_tier_id() const {
  return build_profile_held ? CindralEncounterPolicy::normalize_tier(build_profile.encounter_tier_id)
                            : _difficulty_tier_id();
}

double ProceduralSpawner::certification_arena_min_y() const {
  if (build_profile_held) return build_profile.difficulty_arena_min_y;
  return lanes.empty() ? 225.0 : *std::min_element(lanes.begin(), lanes.end());
}

double ProceduralSpawner::certification_arena_max_y() const {
  if (build_profile_held) return std::max(build_profile.difficulty_arena_min_y, build_profile.difficulty_arena_max_y);
  return lanes.empty() ? 500.0 : *std::max_element(lanes.begin(), lanes.end());
}

void ProceduralSpawner::set_build_profile(const BuildProfile& profile) {
  // The run sends its profile once a step, often unchanged: the same profile
  // changes nothing but the gap, which follows the difficulty.
  if (build_profile_held && profile == build_profile) return set_difficulty(difficulty);
  // 1. What the profile held so far said.
  const bool held_before = build_profile_held;
  const std::string_view old_start = _difficulty_tier_id();
  const std::string_view old_content = _content_tier_id();
  // 2. The copy, which the course reads from now on.
  build_profile = profile;
  build_profile_held = true;
  // 3. A change of content tier inside the run queues one Recovery Lane.
  const std::string_view new_content = _content_tier_id();
  if (new_content != old_content) {
    tier_signature_introduced =
        introduced_content_signatures[static_cast<std::size_t>(CindralEncounterPolicy::tier_rank(new_content))];
    if (held_before && _difficulty_tier_id() == old_start) {
      content_transition_recovery_pending = true;
      ++content_transition_count;
      last_content_transition_from = old_content;
      last_content_transition_to = new_content;
    }
  }
  // 4. The gap follows.
  set_difficulty(difficulty);
}

void ProceduralSpawner::set_lanes(const std::vector<double>& lane_ys) {
  if (lane_ys.empty()) {
    // Every lane computation takes its index modulo the lane count.
    plat::log_warning("Vuvevuvivod spawner kept its lanes: set_lanes was given an empty list.");
    return;
  }
  lanes = lane_ys;
}

void ProceduralSpawner::set_shard_pickup_radius(double radius) {
  shard_pickup_radius = radius;
  for (const auto& child : children()) {
    if (kind_of(child.get()) != CourseKind::shard) continue;
    for (const auto& part : child->children())
      if (plat::CollisionShape2D* shape = part->as_collision_shape(); shape && shape->is_circle())
        shape->set_circle_radius(static_cast<float>(radius));
  }
}

void ProceduralSpawner::set_player_health_state(std::int64_t current, std::int64_t maximum) {
  player_health_maximum = std::max<std::int64_t>(1, maximum);
  player_health_current = std::clamp<std::int64_t>(current, 0, player_health_maximum);
  if (current >= maximum) {
    health_recovery_needed = false;
  } else if (current <= static_cast<std::int64_t>(std::floor(static_cast<double>(maximum) * HEALTH_RECOVERY_SHARE)) &&
             health_recovery_cooldown_clusters <= 0) {
    health_recovery_needed = true;
  }
}

plat::Vec2 ProceduralSpawner::_jitter(plat::Vec2 base, double amount) {
  if (!layout_jitter_enabled) return base;
  const double dx = encounter_rng.randf_range(-amount, amount);
  const double dy = encounter_rng.randf_range(-amount, amount);
  return {static_cast<float>(base.x + dx), static_cast<float>(base.y + dy)};
}

bool ProceduralSpawner::_has_active_health_pack() const {
  for (const auto& child : children())
    if (child->tag_bool("cindral_health_pack") && !pending_deletion(child.get())) return true;
  return false;
}

bool ProceduralSpawner::_should_force_health_pack(PatternId pattern) const {
  return health_recovery_needed && health_recovery_cooldown_clusters <= 0 && !_has_active_health_pack() &&
         (pattern == PatternId::recovery_lane || pattern == PatternId::breather_gap);
}

void ProceduralSpawner::_record_laid_entities(std::size_t first_new) {
  const auto& kids = children();
  for (std::size_t i = first_new; i < kids.size(); ++i) {
    const plat::Node* child = kids[i].get();
    if (pending_deletion(child)) continue;
    laid_entity_hash = fold_laid_entity(laid_entity_hash, *child, kind_of(child));
    ++laid_entity_count;
  }
}

}  // namespace game
