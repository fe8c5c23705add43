// Which pattern the next cluster lays: a fixed order of rules over the
// spawner's selection state, each answering or passing on, with the encounter
// policy judging every candidate and, in the ordinary case, one weighted roll
// from the encounter source. After a cluster is laid the pattern it really
// delivered is recorded; the record is what later choices read (the recovery
// debt, the family window, the introductions and the tier's signature).
//
// Only the weighted pick and the beginner pressure pick draw, each exactly
// once when it has candidates.
#include <algorithm>

#include "game/course/procedural_spawner.h"

namespace game {

namespace {

using P = PatternId;
using Policy = CindralEncounterPolicy;

constexpr std::size_t RECENT_FAMILIES_KEPT = 8;

// With no previous pattern the answer is false, so before the first record an introduction still
// has to wait for a recovery cluster.
bool is_recovery(std::optional<PatternId> pattern) {
  return pattern && Policy::descriptor(*pattern).recovery;
}

bool has_role(const std::vector<HostileRole>& roles, HostileRole role) {
  return std::find(roles.begin(), roles.end(), role) != roles.end();
}

}  // namespace

// The record changes most of these fields after each cluster, so every selection builds a new
// context. The two tiers come from different sources: the content tier fills tier, the difficulty
// tier fills recovery_tier.
PlannerContext ProceduralSpawner::_planner_context() const {
  PlannerContext c;
  c.stage = current_stage;
  c.distance = run_distance;
  c.tier = _content_tier_id();
  c.recovery_tier = _difficulty_tier_id();
  c.signature_introduced = tier_signature_introduced;
  c.last_pattern = last_pattern;
  c.recent_families = recent_encounter_families;
  c.consecutive_non_recovery = consecutive_non_recovery;
  c.primary_dynamic_active = last_primary_dynamic;
  c.recovery_required = recovery_required;
  return c;
}

// Drops every debt the current tier can no longer honour before the rules run. Without this, a
// pending introduction left from a higher tier would keep rule 9 answering with Recovery Lanes.
// The check on the way out covers the rules that skip the filter.
PatternId ProceduralSpawner::_select_pattern() {
  const std::string_view tier = _content_tier_id();
  if (!Policy::pattern_allowed_for_tier(P::timing_rotor, tier)) timing_rotor_intro_pending = false;
  if (!Policy::pattern_allowed_for_tier(P::phase_rotor, tier)) phase_rotor_intro_pending = false;
  if (!Policy::pattern_allowed_for_tier(P::lock_on_sweeper, tier)) {
    lock_on_sweeper_intro_pending = false;
    reactive_isolation_pending = false;
  }
  if (!Policy::pattern_allowed_for_tier(P::cracked_blocker_choice, tier)) mandatory_route_pending = false;
  const PatternId chosen = _select_pattern_unchecked();
  return Policy::pattern_allowed_for_tier(chosen, tier) ? chosen : P::recovery_lane;
}

// The first rule that answers wins, so moving a rule changes its priority. Some rules use up their
// flag or counter as they answer, so a call is not a harmless query: call it once per cluster.
PatternId ProceduralSpawner::_select_pattern_unchecked() {
  const std::string_view tier = _content_tier_id();
  const int rank = Policy::tier_rank(tier);
  const PlannerContext context = _planner_context();
  const auto accepts = [&context](PatternId p) { return Policy::candidate_allowed(p, context); };

  // 1. A content-tier rise.
  if (content_transition_recovery_pending) {
    // Cleared on use, so a rise costs one cluster. A post-boss script that is also waiting keeps
    // its count and starts at the next cluster.
    content_transition_recovery_pending = false;
    return P::recovery_lane;
  }
  // 2. The post-boss script, without asking the filter.
  if (post_boss_stabilizer_clusters > 0) {
    // The count drops before the switch reads it. A script set to 4 therefore yields cases 3, 2, 1
    // and 0: recovery, ammo, shards, then the split.
    --post_boss_stabilizer_clusters;
    switch (post_boss_stabilizer_clusters) {
      case 3: return P::recovery_lane;
      case 2: return Policy::pattern_allowed_for_tier(P::ammo_line, tier) ? P::ammo_line : P::recovery_lane;
      case 1: return P::safe_shard_line;
      default: return Policy::pattern_allowed_for_tier(P::tactical_split, tier) ? P::tactical_split : P::spike_gate;
    }
  }
  // 3. The first cluster.
  if (current_stage <= 1 && spawn_index == 0) return rank == 0 ? P::spike_gate : P::safe_shard_line;
  // 4. Target practice for the two gentlest tiers.
  if (rank <= 1 && spawn_index >= 2 &&
      (!simple_target_introduced || spawn_index - last_simple_target_spawn_index >= 6) && accepts(P::target_practice))
    return P::target_practice;
  // 5. The beginner branch always answers.
  if (rank == 0) {
    // The negative test lets the first mover come as soon as index 4. After a mover at index 9,
    // the next is forced from index 13 if the filter accepts it.
    if (spawn_index >= 4 && (last_gentle_mover_spawn_index < 0 || spawn_index - last_gentle_mover_spawn_index >= 4) &&
        accepts(P::moving_wall))
      return P::moving_wall;
    if (consecutive_non_recovery >= Policy::maximum_non_recovery("beginner")) return P::breather_gap;
    return _select_beginner_pressure_pattern();
  }
  // 6. The opening sequence, without asking the filter.
  if (current_stage <= 1 && spawn_index < 6) {
    // Indexed by spawn_index, not by a counter of its own. If rule 4 answers at index 2, the
    // breather there is replaced, not postponed, and index 3 still gives the spike gate.
    static constexpr std::array<PatternId, 6> kOpening = {P::safe_shard_line, P::risk_cluster,    P::breather_gap,
                                                          P::spike_gate,      P::safe_shard_line, P::risk_cluster};
    return kOpening[static_cast<std::size_t>(spawn_index)];
  }
  // 7. A harmless streak gets some pressure.
  if (consecutive_harmless_clusters >= 2) {
    // If the filter refuses both, the later rules decide. The streak ends only when a cluster with
    // a hazard is recorded.
    if (accepts(P::spike_gate)) return P::spike_gate;
    if (accepts(P::risk_cluster)) return P::risk_cluster;
  }
  // 8. The tier's signature, previewed.
  const PatternId signature = Policy::tier_signature_pattern(tier);
  // A refused signature becomes a Recovery Lane, whose record clears the recovery debt, and the
  // preview can be tried again at the next cluster.
  if (Policy::signature_preview_allowed(signature, context)) return accepts(signature) ? signature : P::recovery_lane;
  // 9. Guided introductions of the three timed hazards, in order.
  struct Intro {
    PatternId pattern;
    bool due;
    // A reference to the spawner's own flag, so setting it through the const row below still
    // changes the member.
    bool& pending;
  };
  const Intro intros[] = {{P::timing_rotor, _timing_rotor_intro_due(), timing_rotor_intro_pending},
                          {P::phase_rotor, _phase_rotor_intro_due(), phase_rotor_intro_pending},
                          {P::lock_on_sweeper, _lock_on_sweeper_intro_due(), lock_on_sweeper_intro_pending}};
  for (const Intro& intro : intros) {
    // Once due, the introduction stays pending until the record sees the hazard delivered or the
    // tier forbids it. A hazard that declined and became a Recovery Lane is thus tried again.
    if (intro.due) intro.pending = true;
    if (!intro.pending) continue;
    // An introduction takes at least two clusters: a recovery first, then the hazard. The first
    // pending row always returns, so later ones wait their turn.
    if (!is_recovery(last_pattern)) return P::recovery_lane;
    return accepts(intro.pattern) ? intro.pattern : P::recovery_lane;
  }
  // 10. The route obligation.
  if (_route_obligation_due()) mandatory_route_pending = true;
  if (mandatory_route_pending) {
    if (!accepts(P::cracked_blocker_choice)) return P::recovery_lane;
    // Cleared on choice, not on delivery. If the route is replaced while being laid, its last
    // index stays unchanged, so the obligation is found due again.
    mandatory_route_pending = false;
    return P::cracked_blocker_choice;
  }
  // 11. The weighted pick: one roll over the accepted rows, in list order.
  std::vector<WeightedPattern> kept;
  double total = 0.0;
  for (const WeightedPattern& row : _weighted_patterns_for_stage())
    if (accepts(row.name)) {
      kept.push_back(row);
      total += row.weight;
    }
  if (kept.empty()) return Policy::safe_fallback(context);
  // With weights 3 and 2 the roll lies between 0 and 5. A roll of 3.4 passes the first row (3 <
  // 3.4) and stops at the second (5 >= 3.4). The order of the rows therefore affects which pattern
  // a given seed yields.
  const double roll = encounter_rng.randf_range(0.0, total);
  double running = 0.0;
  for (const WeightedPattern& row : kept) {
    running += row.weight;
    if (running >= roll) return row.name;
  }
  return Policy::safe_fallback(context);
}

// Reached only after the forced beginner rules have passed, so the spacing limits here are shorter
// than theirs and let a pattern come early by chance.
PatternId ProceduralSpawner::_select_beginner_pressure_pattern() {
  const PlannerContext context = _planner_context();
  const double p = stage_pressure_progress();
  struct Candidate {
    PatternId pattern;
    double weight;
  };
  std::vector<Candidate> candidates;
  const auto offer = [&](PatternId pattern, double weight, bool skip) {
    if (!skip && Policy::candidate_allowed(pattern, context)) candidates.push_back({pattern, weight});
  };
  offer(P::spike_gate, 3.0, false);
  // The bonus stops growing at p = 10. With all four candidates in, the spike gate's share falls
  // from 3 of 7.4 at p = 0 to 3 of 9.9 there.
  offer(P::risk_cluster, 2.0 + std::min(1.5, 0.15 * p), false);
  offer(P::target_practice, 1.4, spawn_index < 2 || spawn_index - last_simple_target_spawn_index < 4);
  offer(P::moving_wall, 1.0 + std::min(1.0, 0.1 * p), spawn_index < 4 || spawn_index - last_gentle_mover_spawn_index < 3);
  if (candidates.empty()) return P::breather_gap;
  double total = 0.0;
  for (const Candidate& c : candidates) total += c.weight;
  double roll = encounter_rng.randf_range(0.0, total);
  for (const Candidate& c : candidates) {
    roll -= c.weight;
    if (roll <= 0.0) return c.pattern;
  }
  // Subtracting can leave a tiny positive remainder through rounding; the last candidate then
  // takes it.
  return candidates.back().pattern;
}

bool ProceduralSpawner::_timing_rotor_intro_due() const {
  return Policy::tier_rank(_content_tier_id()) >= 4 && current_stage >= 2 && run_distance >= 3200 &&
         !timing_rotor_introduced;
}

// Requires the timing rotor to have been delivered, as the sweeper requires this one, so the
// hazards are introduced in turn even if distance makes several due.
bool ProceduralSpawner::_phase_rotor_intro_due() const {
  return Policy::tier_rank(_content_tier_id()) >= 5 && current_stage >= 3 && run_distance >= 6500 &&
         timing_rotor_introduced && !phase_rotor_introduced;
}

bool ProceduralSpawner::_lock_on_sweeper_intro_due() const {
  return Policy::tier_rank(_content_tier_id()) >= 6 && current_stage >= 4 && run_distance >= 7800 &&
         phase_rotor_introduced && !lock_on_sweeper_introduced;
}

bool ProceduralSpawner::_route_obligation_due() const {
  if (!Policy::pattern_allowed_for_tier(P::cracked_blocker_choice, _content_tier_id())) return false;
  if (current_stage < 3 || run_distance < 5200) return false;
  return (last_route_opening_spawn_index < 0 && spawn_index >= 5) || spawn_index - last_route_opening_spawn_index >= 6;
}

// Judges by pattern and stage alone, whereas the record uses what was really laid. A new pattern
// counts as having a gate unless it is listed here.
bool ProceduralSpawner::_pattern_has_hazard_gate(PatternId pattern) const {
  switch (pattern) {
    case P::safe_shard_line: return current_stage >= 2;
    case P::breather_gap:
    case P::recovery_lane:
    case P::ammo_line: return false;
    default: return true;
  }
}

// Must run after the hazard flag and the census are refreshed and before spawn_index advances,
// since it stores that index as this cluster's own.
void ProceduralSpawner::_record_encounter_selection(PatternId pattern) {
  const PatternDescriptor& d = Policy::descriptor(pattern);
  const std::string_view tier = _content_tier_id();
  const bool hazard = actual_cluster_has_hazard;
  const std::vector<HostileRole>& roles = last_tier_census.delivered_roles;
  // A pressure pattern that ended up without a hazard counts as recovery, so it clears the debt
  // and lengthens the harmless streak.
  const bool recovery = d.recovery || !hazard;
  consecutive_harmless_clusters = recovery ? consecutive_harmless_clusters + 1 : 0;
  if (hazard && pattern == P::spike_gate && _difficulty_tier_id() == "beginner") ++beginner_gate_count;
  // The target must be in the census. If it was removed, the practice stays owed and rule 4 can
  // offer it again.
  if (hazard && pattern == P::target_practice && has_role(roles, HostileRole::breakable_target)) {
    simple_target_introduced = true;
    last_simple_target_spawn_index = spawn_index;
  }
  if (hazard && pattern == Policy::tier_signature_pattern(tier) &&
      has_role(roles, Policy::tier_signature_role(tier))) {
    tier_signature_introduced = true;
    introduced_content_signatures[static_cast<std::size_t>(Policy::tier_rank(tier))] = true;
  }
  if (pattern == P::moving_wall && has_role(roles, HostileRole::single_axis_mover))
    last_gentle_mover_spawn_index = spawn_index;
  if (recovery) {
    consecutive_non_recovery = 0;
    recovery_required = false;
  } else {
    ++consecutive_non_recovery;
    // Set afresh by each pressure cluster: a threat cost of 3 demands recovery next, a cost of 2
    // does not.
    recovery_required = d.threat_cost >= 3;
  }
  last_primary_dynamic = hazard && d.primary_dynamic;
  recent_encounter_families.push_back(d.family);
  while (recent_encounter_families.size() > RECENT_FAMILIES_KEPT)
    recent_encounter_families.erase(recent_encounter_families.begin());
  if (pattern == P::cracked_blocker_choice) last_route_opening_spawn_index = spawn_index;
  // The pattern name is enough here, because a hazard that declined arrives as a Recovery Lane.
  if (pattern == P::timing_rotor) {
    timing_rotor_introduced = true;
    timing_rotor_intro_pending = false;
    timing_rotor_last_spawn_index = spawn_index;
  } else if (pattern == P::phase_rotor) {
    phase_rotor_introduced = true;
    phase_rotor_intro_pending = false;
    phase_rotor_last_spawn_index = spawn_index;
  } else if (pattern == P::lock_on_sweeper) {
    lock_on_sweeper_introduced = true;
    lock_on_sweeper_intro_pending = false;
    lock_on_sweeper_last_spawn_index = spawn_index;
  }
}

}  // namespace game
