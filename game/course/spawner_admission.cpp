// The safety net every cluster of the streaming driver passes before it
// counts as delivered.
//
// First, tier enforcement: a new hostile entity that the content tier does not
// allow (a role above the tier, a mover beyond the tier's cap, a rotor's
// follow-up spike below "impossible") is destroyed at once, so no later step
// of the cluster sees it, and the census records what was kept and what went.
//
// Second, runtime admission: the route certifier's stateful model must prove
// that the live craft, from the height and vertical velocity it has now, can
// still steer through every live hazard (old ones too, not only the new) to
// 430 units past the new anchor, at the certification forward speed and with
// its real acceleration and braking. The proof runs inside the fixed step
// under a wall-clock budget of 8 ms read from the platform's microsecond
// clock; a cluster that cannot be proved for any reason, a spent budget
// included, is destroyed at once and a Recovery Lane is laid at the same
// anchor instead. A slow machine thus lays more Recovery Lanes; it never
// stalls the game and never delivers an unproved cluster.
//
// Two cases need no proof: a live lock-on sweeper (it is placed only when
// nothing collidable lies ahead, and the course waits for it), and a cluster
// with nothing a craft could touch (pickups only).
#include <utility>
#include <vector>

#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "platform/clock.h"

namespace game {

namespace {

constexpr double ADMISSION_LOOKAHEAD = 430.0;               // units the proof runs past the anchor
constexpr plat::Vec2 ADMISSION_PLAYER_HALF_EXTENTS{16.0f, 16.0f};  // units
constexpr double ADMISSION_CLEARANCE = 6.0;                 // units around every hazard
constexpr std::int64_t ADMISSION_MAX_STATES = 64;           // beam width
constexpr std::int64_t ADMISSION_MAX_TRANSITION_CHECKS = 90000;  // simulated frames
constexpr std::int64_t ADMISSION_ACTION_FRAMES = 10;        // frames one beam action is held
constexpr std::int64_t ADMISSION_MAX_WALL_USEC = 8000;      // microseconds per proof

// The admission's own reason codes (the certifier's are in route_certifier.h).
namespace admission_reason {
constexpr const char* no_live_player = "no_live_player_for_runtime_admission";
constexpr const char* isolated_reactive_escape = "isolated_reactive_escape_policy";
constexpr const char* nothing_to_prove = "recovery_contains_no_new_collision_hazards";
}  // namespace admission_reason

constexpr const char* ADMISSION_SCOPE = "spawn_time_geometry_and_movement_capability";
constexpr const char* ADMISSION_FALLBACK = "Recovery Lane";

bool is_mover(HostileRole role) {
  return role == HostileRole::single_axis_mover || role == HostileRole::diagonal_mover;
}

// The kinds whose presence calls for a proof: a Burden needs no gate, but the
// proof steers around it, so that taking one is never forced.
bool calls_for_proof(CourseKind kind) {
  switch (kind) {
    case CourseKind::static_hazard:
    case CourseKind::moving_hazard:
    case CourseKind::cracked_target:
    case CourseKind::rotor:
    case CourseKind::burden: return true;
    default: return false;
  }
}

}  // namespace

plat::Json RuntimeAdmission::to_json() const {
  if (!held) return plat::Json::object();
  if (!proof) {
    plat::Json out{{"certified", certified}, {"reason", reason}};
    if (!evidence_label.empty()) out["evidence_label"] = std::string(evidence_label);
    if (lock_hold_seconds) out["lock_hold_seconds"] = *lock_hold_seconds;
    return out;
  }
  plat::Json out = proof->to_json();
  out["elapsed_usec"] = elapsed_usec;
  if (pattern) out["pattern"] = std::string(CindralEncounterPolicy::pattern_name(*pattern));
  if (fell_back) out["fallback"] = ADMISSION_FALLBACK;
  return out;
}

void ProceduralSpawner::_enforce_tier_children(std::size_t first_new) {
  // 1. The census starts over for this cluster.
  const std::string_view tier = _content_tier_id();
  last_tier_census = {};
  TierCensus& census = last_tier_census;
  census.held = true;
  census.tier = tier;
  census.selected_tier = _difficulty_tier_id();
  census.pattern = current_pattern;
  census.delivered_pattern = current_pattern;
  // 2-3. The new hostile children in creation order, each against the tier.
  const int mover_cap = CindralEncounterPolicy::max_moving_hazards(tier);
  const bool followups_allowed = CindralEncounterPolicy::rotor_followup_allowed(tier);
  int movers = 0;
  std::vector<plat::Node*> refused;
  const auto& kids = children();
  for (std::size_t i = first_new; i < kids.size(); ++i) {
    plat::Node* child = kids[i].get();
    if (pending_deletion(child)) continue;
    const HostileRole role = _hostile_role_for(child);
    if (role == HostileRole::none) continue;
    bool allowed = CindralEncounterPolicy::hostile_role_allowed(role, tier);
    if (is_mover(role)) allowed = ++movers <= mover_cap && allowed;
    if (child->tag_bool("rotor_followup_pressure") && !followups_allowed) allowed = false;
    if (allowed) {
      child->set_tag("tier_role", std::string(hostile_role_name(role)));
      census.roles.push_back(role);
    } else {
      census.removed_roles.push_back(role);
      refused.push_back(child);
    }
  }
  // 4. Gone at once, not at the end of the frame.
  for (plat::Node* child : refused) plat::Node::destroy(child);
}

EncounterPlan ProceduralSpawner::runtime_admission_plan(double end_x) const {
  const PlayerController* c = craft();
  EncounterPlan plan;
  plan.start_x = c ? static_cast<double>(c->position().x) : 0.0;
  plan.end_x = end_x;
  plan.forward_speed = certification_forward_speed();
  plan.vertical_speed = actual_vertical_speed();
  plan.vertical_acceleration = actual_vertical_acceleration();
  plan.vertical_deceleration = actual_vertical_deceleration();
  plan.arena_min_y = certification_arena_min_y();
  plan.arena_max_y = certification_arena_max_y();
  if (c) plan.entry_states = {PlanPoint(c->position().y, c->velocity.y)};
  plan.target_y_values = {certification_arena_min_y(), certification_arena_max_y(),
                          (certification_arena_min_y() + certification_arena_max_y()) / 2.0};
  plan.target_y_values.insert(plan.target_y_values.end(), lanes.begin(), lanes.end());
  plan.player_half_extents = ADMISSION_PLAYER_HALF_EXTENTS;
  plan.clearance = ADMISSION_CLEARANCE;
  plan.hazards = runtime_hazard_envelopes();
  plan.max_states = ADMISSION_MAX_STATES;
  plan.max_transition_checks = ADMISSION_MAX_TRANSITION_CHECKS;
  plan.action_frames = ADMISSION_ACTION_FRAMES;
  plan.max_wall_usec = ADMISSION_MAX_WALL_USEC;
  return plan;
}

void ProceduralSpawner::_enforce_runtime_admission(double anchor_x, std::size_t first_new) {
  RuntimeAdmission& record = last_runtime_admission;
  // 1. Without a craft there is nothing to prove against; the cluster stays.
  if (!craft()) {
    record = {};
    record.held = true;
    record.reason = admission_reason::no_live_player;
    return;
  }
  // 2. A live sweeper was placed only with nothing collidable ahead.
  if (_has_live_reactive_sweeper()) {
    record = {};
    record.held = true;
    record.reason = admission_reason::isolated_reactive_escape;
    record.evidence_label = CindralEncounterPolicy::EVIDENCE_POLICY_SAFE;
    record.lock_hold_seconds = _reactive_escape_hold_seconds();
    ++runtime_admission_counts.isolated_sweeper;
    return;
  }
  // 3. Nothing new that the craft could touch.
  const auto& kids = children();
  bool needs_proof = false;
  for (std::size_t i = first_new; i < kids.size() && !needs_proof; ++i)
    needs_proof = !pending_deletion(kids[i].get()) && calls_for_proof(kind_of(kids[i].get()));
  if (!needs_proof) {
    record = {};
    record.held = true;
    record.reason = admission_reason::nothing_to_prove;
    return;
  }
  // 4. The proof, timed around the certifier's call.
  const EncounterPlan plan = runtime_admission_plan(anchor_x + ADMISSION_LOOKAHEAD);
  const std::int64_t started = plat::ticks_usec();
  CertificationResult proof = CindralRouteCertifier{}.certify_stateful(plan);
  const std::int64_t elapsed = plat::ticks_usec() - started;
  record = {};
  record.held = true;
  record.certified = proof.certified;
  record.reason = proof.reason;
  record.proof = std::move(proof);
  record.elapsed_usec = elapsed;
  record.pattern = current_pattern;
  if (record.certified) {
    // 5. Every new entity carries the model that proved it.
    ++runtime_admission_counts.accepted;
    for (std::size_t i = first_new; i < kids.size(); ++i) {
      kids[i]->set_tag("admission_model", std::string(CindralRouteCertifier::STATEFUL_MODEL));
      kids[i]->set_tag("admission_scope", std::string(ADMISSION_SCOPE));
    }
  } else {
    // 6. Refused: the whole cluster goes now, pickups included, and a Recovery
    // Lane takes its anchor. A health pack it took from the owed one is owed again.
    std::vector<plat::NodeRef<plat::Node>> laid;
    for (std::size_t i = first_new; i < kids.size(); ++i) laid.emplace_back(kids[i].get());
    for (const auto& ref : laid)
      if (plat::Node* gone = ref.get()) plat::Node::destroy(gone);
    health_recovery_needed = cluster_health_recovery_needed_before;
    health_recovery_cooldown_clusters = cluster_health_cooldown_before;
    _lay_pattern(PatternId::recovery_lane, anchor_x, first_new);
    ++runtime_admission_counts.recovery;
    record.fell_back = true;
  }
  if (admission_observer) admission_observer(plan, record);
}

}  // namespace game
