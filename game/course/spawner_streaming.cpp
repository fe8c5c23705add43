// The streaming driver keeps the course laid ahead of the craft: it lays one
// cluster after another until the next anchor lies a full look-ahead beyond
// the craft, frees what the craft has left behind, and reports the hazard
// gates the craft has passed. Around it sit the four mechanisms the run scene
// drives: reserved footprints (x intervals no anchor may fall in), the
// suspension of the course for a boss stage, its scripted restart after the
// boss, and the stationary pressure that sends a lane laser at a craft that
// holds one line for too long.
#include <algorithm>
#include <cmath>

#include "game/course/lock_on_sweeper.h"
#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"

namespace game {

namespace {

constexpr double SPACING_JITTER_SHARE = 0.12;       // of the gap, drawn on top of it
constexpr double FOOTPRINT_CLEARANCE = 211.0;       // units beyond a footprint's right end
constexpr double FOOTPRINT_SAME_CENTER = 0.01;      // units
constexpr double HAZARD_GATE_OFFSET = 210.0;        // units past the anchor
constexpr double BOSS_CLEAR_BEHIND = 120.0;         // units behind the craft a boss start still clears
constexpr double POST_BOSS_GAP_SHARE = 1.18;        // of the base gap, at least, after a boss
constexpr std::int64_t POST_BOSS_SCRIPT_CLUSTERS = 4;
constexpr double STATIONARY_STEP_CAP = 0.25;        // s: a long frame counts at most this much
constexpr double STATIONARY_MIN_BAND = 140.0;       // units of arena a lane laser needs
constexpr double STATIONARY_MIN_HOLD = 1.6;         // s
constexpr double STATIONARY_HOLD_MARGIN = 0.35;     // s beyond the craft's escape time
constexpr double STATIONARY_EYE_OFFSET = 1040.0;    // units ahead of the craft
constexpr double STATIONARY_CHARGE = 0.35;          // s (the warning starts locked)
constexpr double STATIONARY_SWEEP = 0.6;            // s
constexpr double STATIONARY_BEAM_LENGTH = 1120.0;   // units
constexpr double STATIONARY_BEAM_HALF_HEIGHT = 14.0;  // units
constexpr double STATIONARY_ACTIVATION = 1200.0;    // units

}  // namespace

double ProceduralSpawner::_pattern_spacing_bonus(PatternId pattern) {
  switch (pattern) {
    case PatternId::cracked_blocker_choice: return 180.0;
    case PatternId::timing_rotor: return 220.0;
    case PatternId::phase_rotor: return 260.0;
    case PatternId::lock_on_sweeper: return 340.0;
    default: return 0.0;
  }
}

void ProceduralSpawner::update_spawner() {
  PlayerController* c = craft();
  if (!c) return;
  const auto tidy = [this] {
    _cleanup_passed_objects();
    _check_passed_hazard_gates();
  };
  if (generation_suspended || _has_live_reactive_sweeper() || stationary_pending) return tidy();
  const double craft_x = c->position().x;
  if (stationary_recovery_pending) {
    next_spawn_x = std::max(next_spawn_x, craft_x + spawn_ahead);
    stationary_recovery_pending = false;
  }
  while (next_spawn_x < craft_x + spawn_ahead) {
    const double pushed = _advance_past_reserved_footprints(next_spawn_x);
    if (pushed != next_spawn_x) {
      next_spawn_x = pushed;
      continue;
    }
    _spawn_cluster(next_spawn_x);
    const double jitter = layout_jitter_enabled ? encounter_rng.randf_range(0.0, SPACING_JITTER_SHARE * spawn_gap) : 0.0;
    next_spawn_x += spawn_gap + jitter + _pattern_spacing_bonus(current_pattern);
    if (_has_live_reactive_sweeper()) {
      // A laid sweeper holds the course; like the lane laser, the next cluster
      // waits a full look-ahead beyond the craft so it is not laid in view.
      stationary_recovery_pending = true;
      break;
    }
  }
  tidy();
}

void ProceduralSpawner::register_reserved_footprint(double center_x, double half_width) {
  half_width = std::max(0.0, half_width);
  for (ReservedFootprint& f : reserved_spawn_footprints)
    if (std::abs(f.center_x - center_x) <= FOOTPRINT_SAME_CENTER) {
      f.half_width = std::max(f.half_width, half_width);
      return;
    }
  reserved_spawn_footprints.push_back({center_x, half_width});
}

double ProceduralSpawner::_advance_past_reserved_footprints(double candidate_x) const {
  for (const ReservedFootprint& f : reserved_spawn_footprints)
    if (candidate_x >= f.center_x - f.half_width && candidate_x <= f.center_x + f.half_width)
      candidate_x = std::max(candidate_x, f.center_x + f.half_width + FOOTPRINT_CLEARANCE);
  return candidate_x;
}

void ProceduralSpawner::_lay_pattern(PatternId pattern, double x, std::size_t first_new) {
  current_pattern = pattern;
  cluster_health_pack = {};
  bool placed = true;
  switch (pattern) {
    case PatternId::safe_shard_line: _spawn_safe_shard_line(x); break;
    case PatternId::risk_cluster: _spawn_risk_cluster(x); break;
    case PatternId::spike_gate: _spawn_spike_gate(x); break;
    case PatternId::target_practice: _spawn_target_practice(x); break;
    case PatternId::moving_wall: _spawn_moving_wall(x); break;
    case PatternId::breather_gap: _spawn_breather_gap(x); break;
    case PatternId::storm_mix: _spawn_storm_mix(x); break;
    case PatternId::diagonal_drift: _spawn_diagonal_drift(x); break;
    case PatternId::split_path: _spawn_split_path(x); break;
    case PatternId::tactical_split: _spawn_tactical_split(x); break;
    case PatternId::shard_temptation: _spawn_shard_temptation(x); break;
    case PatternId::ammo_line: _spawn_ammo_line(x); break;
    case PatternId::cracked_blocker_choice: _spawn_cracked_blocker_choice(x); break;
    case PatternId::burden_bait: _spawn_burden_bait(x); break;
    case PatternId::hazard_passage: _spawn_hazard_passage(x); break;
    case PatternId::dense_pressure_wave: _spawn_dense_pressure_wave(x); break;
    case PatternId::recovery_lane: _spawn_recovery_lane(x); break;
    case PatternId::timing_rotor: placed = _spawn_timing_rotor(x); break;
    case PatternId::phase_rotor: placed = _spawn_phase_rotor(x); break;
    case PatternId::lock_on_sweeper: placed = _spawn_lock_on_sweeper(x); break;
  }
  if (!placed) {
    current_pattern = PatternId::recovery_lane;
    _spawn_recovery_lane(x);
  }
  _settle_health_pack_lane(first_new);
}

void ProceduralSpawner::_spawn_cluster(double x) {
  // 1-3. The cluster's bookkeeping; every child from here on is new.
  if (health_recovery_cooldown_clusters > 0) --health_recovery_cooldown_clusters;
  const std::size_t first_new = child_count();
  cluster_moving_count = 0;
  // 4. The cluster's lane offset.
  const auto n = static_cast<std::int64_t>(lanes.size());
  cluster_lane_index = layout_jitter_enabled ? encounter_rng.randi_range(0, n - 1) : spawn_index % n;
  // 5-6. A deferred sweeper is retried before any new selection.
  if (!CindralEncounterPolicy::pattern_allowed_for_tier(PatternId::lock_on_sweeper, _content_tier_id()))
    reactive_isolation_pending = false;
  const PatternId chosen = reactive_isolation_pending ? PatternId::lock_on_sweeper : _select_pattern();
  // 7. The layout.
  cluster_health_recovery_needed_before = health_recovery_needed;
  cluster_health_cooldown_before = health_recovery_cooldown_clusters;
  _lay_pattern(chosen, x, first_new);
  // 8. A Burden near the cluster.
  if (current_pattern != PatternId::lock_on_sweeper && current_pattern != PatternId::target_practice)
    _maybe_spawn_negative_artifact(x);
  // 9. What the content tier does not allow goes at once.
  _enforce_tier_children(first_new);
  // 10. The proof that the craft can still pass, or a Recovery Lane instead.
  _enforce_runtime_admission(x, first_new);
  // 11. The delivered census.
  _refresh_delivered_census(first_new);
  // 12. A cluster with a collision hazard gets a gate past its anchor.
  actual_cluster_has_hazard = _new_children_have_collision_hazards(first_new);
  if (actual_cluster_has_hazard) pending_hazard_gate_x.push_back(x + HAZARD_GATE_OFFSET);
  // 13-14. The rhythm record.
  _record_encounter_selection(current_pattern);
  last_pattern = current_pattern;
  ++spawn_index;
  _record_laid_entities(first_new);
}

void ProceduralSpawner::_cleanup_passed_objects() {
  const PlayerController* c = craft();
  if (!c) return;
  const double limit = c->position().x - cleanup_behind;
  for (const auto& child : children()) {
    if (child->is_queued_for_deletion()) continue;
    const plat::Node2D* item = as_course_item(child.get());
    if (item && item->position().x < limit) child->queue_free();
  }
}

void ProceduralSpawner::_check_passed_hazard_gates() {
  const PlayerController* c = craft();
  if (!c) return;
  std::size_t passed = 0;
  while (passed < pending_hazard_gate_x.size() && c->position().x > pending_hazard_gate_x[passed]) ++passed;
  if (passed == 0) return;
  pending_hazard_gate_x.erase(pending_hazard_gate_x.begin(), pending_hazard_gate_x.begin() + static_cast<std::ptrdiff_t>(passed));
  for (std::size_t i = 0; i < passed; ++i) hazard_gate_passed.emit();
}

void ProceduralSpawner::prepare_exclusive_encounter(double craft_x, double reset_ahead) {
  craft_x = std::max(0.0, craft_x);
  generation_suspended = true;
  pending_hazard_gate_x.clear();
  next_spawn_x = std::max(next_spawn_x, craft_x + reset_ahead);
  for (const auto& child : children()) {
    const plat::Node2D* item = as_course_item(child.get());
    if (item && item->position().x > craft_x - BOSS_CLEAR_BEHIND) child->queue_free();
  }
}

void ProceduralSpawner::stabilize_after_boss_exit(double craft_x, double reset_ahead) {
  craft_x = std::max(0.0, craft_x);
  generation_suspended = false;
  next_spawn_x = std::max(next_spawn_x, craft_x + reset_ahead);
  pending_hazard_gate_x.clear();
  current_pattern = PatternId::recovery_lane;
  last_pattern = PatternId::recovery_lane;
  recent_encounter_families = {CindralEncounterPolicy::descriptor(PatternId::recovery_lane).family};
  consecutive_non_recovery = 0;
  last_primary_dynamic = false;
  recovery_required = false;
  // A sweeper deferred before the boss would cut into the post-boss script.
  reactive_isolation_pending = false;
  post_boss_stabilizer_clusters = POST_BOSS_SCRIPT_CLUSTERS;
  spawn_gap = std::max(spawn_gap, POST_BOSS_GAP_SHARE * base_spawn_gap);
  for (const auto& child : children()) {
    const plat::Node2D* item = as_course_item(child.get());
    if (!item) continue;
    const double cx = item->position().x;
    if (cx > craft_x - cleanup_behind && cx < craft_x + reset_ahead) child->queue_free();
  }
}

void ProceduralSpawner::reset_stationary_pressure() {
  if (stationary_pending) stationary_recovery_pending = true;
  stationary_seconds = 0.0;
  stationary_pending = false;
  const PlayerController* c = craft();
  stationary_anchor_y = c ? c->position().y : 0.0;
}

bool ProceduralSpawner::update_stationary_pressure(double delta, bool eligible) {
  const double d = std::clamp(delta, 0.0, STATIONARY_STEP_CAP);
  stationary_cooldown = std::max(0.0, stationary_cooldown - d);
  PlayerController* c = craft();
  if (!eligible || !c || generation_suspended || _has_live_reactive_sweeper()) {
    reset_stationary_pressure();
    return false;
  }
  if (std::abs(c->position().y - stationary_anchor_y) >= STATIONARY_MOVE_DISTANCE) {
    reset_stationary_pressure();
    return false;
  }
  stationary_seconds += d;
  if (stationary_seconds < STATIONARY_SECONDS || stationary_cooldown > 0.0) return false;
  if (certification_arena_max_y() - certification_arena_min_y() < STATIONARY_MIN_BAND || actual_vertical_speed() <= 0.0 ||
      actual_vertical_acceleration() <= 0.0 || actual_vertical_deceleration() <= 0.0) {
    reset_stationary_pressure();
    return false;
  }
  stationary_pending = true;
  if (_has_forward_collision_hazards()) return false;  // the course ahead runs dry first

  const double hold = std::max(STATIONARY_MIN_HOLD, _reactive_escape_hold_seconds() + STATIONARY_HOLD_MARGIN);
  auto sweeper = std::make_unique<CindralLockOnSweeper>("StationaryLaneWarning");
  sweeper->set_position(c->position() + plat::Vec2{static_cast<float>(STATIONARY_EYE_OFFSET), 0.0f});
  sweeper->configure(c, certification_arena_min_y(), certification_arena_max_y(), STATIONARY_CHARGE, hold,
                     STATIONARY_SWEEP, STATIONARY_BEAM_LENGTH, STATIONARY_BEAM_HALF_HEIGHT, STATIONARY_ACTIVATION);
  sweeper->set_tag("stationary_pressure", true);
  sweeper->set_tag("admission_policy", std::string("isolated_stationary_escape_v1"));
  sweeper->set_tag("escape_hold_seconds", hold);
  const std::size_t first_new = child_count();
  CindralLockOnSweeper* live = add_sweeper(std::move(sweeper));
  live->begin_stationary_warning(c->position().y);
  live->player_hit.connect(this, "_on_spawned_player_hit", [this] { _on_spawned_player_hit(); });
  _record_laid_entities(first_new);

  ++stationary_warnings_spawned;
  stationary_recovery_pending = true;
  stationary_cooldown = STATIONARY_COOLDOWN;
  reset_stationary_pressure();
  return true;
}

}  // namespace game
