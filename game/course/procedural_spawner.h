// The course generator owned by the run scene for the program's whole life.
//
// The spawner lays the course ahead of the craft, one cluster (one encounter
// pattern at one anchor x) after another, from a seeded random source, and
// relays what its entities report to the run scene. It has no clock of its
// own: the run step drives it (build profile, distance, difficulty and stage
// every fixed step, then the stationary-pressure check and the streaming
// driver). Its entities are its children; the spawner sits at the world's
// origin, so a child's position is its world position, in the craft's space
// (x grows along the course, y down the screen, lanes are y values).
//
// Determinism. Every draw of the course comes from encounter_rng, in the
// fixed order the rules give (jitter x then y, the lane, the selection roll,
// the spacing jitter, the optional rows' rolls, the Burden rolls); refusals
// and guard exits draw nothing. Every scan over the children walks them in
// tree order and skips a child pending deletion, so the same seed and the
// same play lay the same course on every machine.
//
// Index (the companion unit of each group):
//   [State]       procedural_spawner.cpp   signals, settings, fields, set-up and the setters
//   [Streaming]   spawner_streaming.cpp    the driver, footprints, boss suspension, stationary pressure
//   [Factory]     spawner_factory.cpp      entity builders and the ammo and health-pack rolls
//   [Relays]      spawner_relays.cpp       relays, route splash, roles, envelopes, the census
//   [Selection]   spawner_selection.cpp    the ordered rules and the selection record
//   [Weights]     spawner_weights.cpp      stage weight tables, build multipliers, extra chances
//   [Layouts]     spawner_layouts.cpp      the seventeen ordinary pattern layouts
//   [Timed]       spawner_timed_hazards.cpp rotors, sweepers, Burden rolls; spawner_candidates.cpp their candidate windows
//   [Admission]   spawner_admission.cpp    tier enforcement and runtime admission of each cluster
//   [Debug]       spawner_debug.cpp        laying a named pattern (developer spawn)
// The offline certification harness drives a spawner from outside
// (offline_harness.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/course/build_profile.h"
#include "game/course/course_kind.h"
#include "game/course/encounter_policy.h"
#include "game/course/route_certifier.h"
#include "game/craft/craft_motion.h"
#include "game/meta/palette.h"
#include "platform/canvas.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace game {

class PlayerController;
class Shard;
class Hazard;
class MovingHazard;
class AmmoPickup;
class DestroyableTarget;
class NegativeArtifact;
class CindralTimingRotor;
class CindralLockOnSweeper;

struct ReservedFootprint {
  double center_x = 0.0;    // world x
  double half_width = 0.0;  // >= 0; covers [center_x - half_width, center_x + half_width]
};

// The spawner's random source: every draw of the course, counted, so tests can
// pin how many draws a layout takes.
class EncounterRng {
 public:
  void seed(std::uint64_t value) { rng_.seed(value); }
  void randomize() { rng_.randomize(); }
  std::uint32_t randi() { ++draws_; return rng_.randi(); }
  double randf() { ++draws_; return rng_.randf(); }  // [0, 1)
  double randf_range(double a, double b) { ++draws_; return rng_.randf_range(a, b); }  // closed
  std::int64_t randi_range(std::int64_t a, std::int64_t b) { ++draws_; return rng_.randi_range(a, b); }  // closed
  std::uint64_t draw_count() const { return draws_; }

 private:
  plat::Rng rng_;
  std::uint64_t draws_ = 0;
};

// What the last cluster held, role by role (tier enforcement writes the first
// half; the delivered half is written after admission).
struct TierCensus {
  bool held = false;  // false: the empty record of a reset
  std::string_view tier;           // the content tier when laid
  std::string_view selected_tier;  // the starting tier
  PatternId pattern = PatternId::safe_shard_line;            // as laid, before admission
  std::vector<HostileRole> roles;                            // kept by tier enforcement
  std::vector<HostileRole> removed_roles;                    // removed by tier enforcement
  PatternId delivered_pattern = PatternId::safe_shard_line;  // as finally delivered
  std::vector<HostileRole> delivered_roles;                  // of the delivered new entities
  std::string admission_reason;
};

// The last runtime admission's outcome, in one of its forms: no craft, a
// live sweeper (isolation), nothing to prove, or a proof attempted, whose
// certifier answer it keeps with the time spent and the pattern put to it.
struct RuntimeAdmission {
  bool held = false;  // false: the empty record of a reset
  bool certified = false;
  std::string reason;
  std::string_view evidence_label;           // isolation form: "policy_safe"
  std::optional<double> lock_hold_seconds;   // isolation form: the craft's escape time, s
  std::optional<CertificationResult> proof;  // proof attempted: the stateful answer
  std::int64_t elapsed_usec = 0;             // proof attempted: microseconds in the certifier
  std::optional<PatternId> pattern;          // proof attempted: the pattern put to the proof
  bool fell_back = false;                    // proof failed: a Recovery Lane replaced the cluster

  // The proof form is the certifier's record with "elapsed_usec", "pattern"
  // and, after a failure, "fallback" added.
  plat::Json to_json() const;
};

struct RuntimeAdmissionCounts {
  std::int64_t accepted = 0;
  std::int64_t recovery = 0;
  std::int64_t isolated_sweeper = 0;
};

// A weighted row of the ordinary pick.
struct WeightedPattern {
  PatternId name;
  double weight;  // > 0
};

// The lanes of a "Cracked Blocker Choice" (absolute lane indices).
struct RouteOpeningPlan {
  bool held = false;  // false: fewer than 3 lanes
  std::int64_t seed = 0;
  std::int64_t segment_index = 0;
  std::int64_t stage = 0;
  std::int64_t safe_lane = 0;
  std::int64_t shoot_lane = 0;
  std::int64_t pressure_lane = 0;
  bool has_safe_alternate = true;
  bool unavoidable_wall = false;
  std::string_view linked_motion_mode = "diagonal";
  double target_offset_x = 0.0;
  double linked_hazard_offset_x = 112.0;
  double ammo_offset_x = -300.0;
};

// A timed hazard's candidate check: the grid certifier's answer for one
// rotor or sweeper in a window of its own, and what the check chose.
struct TimedHazardCandidate {
  CertificationResult result;
  plat::Vec2 anchor;                                     // where the hazard stood
  std::optional<plat::Vec2> followup_pressure_position;  // phase rotor: the follow-up spike certified with it
  // Lock-on sweeper: the values it computed.
  double locked_y = 0.0;
  double charge_seconds = 0.0;
  double lock_seconds = 0.0;
  double sweep_seconds = 0.0;
  double beam_length = 0.0;
  double beam_half_height = 0.0;
  double activation_distance = 0.0;
};

class ProceduralSpawner : public plat::Node2D {
 public:
  explicit ProceduralSpawner(std::string name = "ProceduralSpawner");
  ~ProceduralSpawner() override;
  const char* type_name() const override { return "ProceduralSpawner"; }

  // ==== [State] ===============================================================

  // Entity colours: the palette's (game/meta/palette.h), and two the course
  // alone draws.
  static constexpr plat::Color VISUAL_SHARD_COLOR = VISUAL_REWARD_COLOR;  // a Run Spark wears the reward colour
  static constexpr plat::Color VISUAL_HEALTH_COLOR{0.4f, 1.0f, 0.62f, 1.0f};

  // Tuning.
  static constexpr double SHARD_JITTER = 12;     // units per axis
  static constexpr double HAZARD_JITTER = 16;    // units per axis, static and moving hazards
  static constexpr double AMMO_JITTER = 14;      // units per axis
  static constexpr double HEALTH_JITTER = 14;    // units per axis
  static constexpr double TARGET_JITTER = 18;    // units per axis
  static constexpr double ARTIFACT_JITTER = 20;  // units per axis
  static constexpr int BURDEN_BAIT_SAFE_SHARDS = 2;
  static constexpr int BURDEN_BAIT_RISK_SHARDS = 4;
  static constexpr std::int64_t HEALTH_PACK_HEAL = 35;
  static constexpr std::int64_t HEALTH_RECOVERY_COOLDOWN_CLUSTERS = 4;
  static constexpr double OFFSCREEN_PRESPAWN_MIN = 1900.0;     // units
  static constexpr double OFFSCREEN_PRESPAWN_SECONDS = 3.5;    // s of forward travel
  static constexpr double MOVING_HAZARD_OSCILLATION_SPEED_CAP = 3.2;  // rad/s
  static constexpr double DYNAMIC_MOTION_INTENSITY_CAP = 1.35;
  static constexpr double CERTIFICATION_SEQUENCE_SPACING_CUSHION = 1240.0;  // units
  static constexpr double STATIONARY_SECONDS = 5.5;        // s in place before the lane warning
  static constexpr double STATIONARY_MOVE_DISTANCE = 24.0; // units of vertical travel that count as moving
  static constexpr double STATIONARY_COOLDOWN = 7.0;       // s between two lane warnings

  // The twenty patterns by their ids; each one's name is the catalogue's
  // (CindralEncounterPolicy::pattern_name).
  static constexpr PatternId PATTERN_SAFE_SHARD_LINE = PatternId::safe_shard_line;
  static constexpr PatternId PATTERN_RISK_CLUSTER = PatternId::risk_cluster;
  static constexpr PatternId PATTERN_SPIKE_GATE = PatternId::spike_gate;
  static constexpr PatternId PATTERN_TARGET_PRACTICE = PatternId::target_practice;
  static constexpr PatternId PATTERN_MOVING_WALL = PatternId::moving_wall;
  static constexpr PatternId PATTERN_BREATHER_GAP = PatternId::breather_gap;
  static constexpr PatternId PATTERN_STORM_MIX = PatternId::storm_mix;
  static constexpr PatternId PATTERN_DIAGONAL_DRIFT = PatternId::diagonal_drift;
  static constexpr PatternId PATTERN_SPLIT_PATH = PatternId::split_path;
  static constexpr PatternId PATTERN_TACTICAL_SPLIT = PatternId::tactical_split;
  static constexpr PatternId PATTERN_SHARD_TEMPTATION = PatternId::shard_temptation;
  static constexpr PatternId PATTERN_AMMO_LINE = PatternId::ammo_line;
  static constexpr PatternId PATTERN_CRACKED_BLOCKER_CHOICE = PatternId::cracked_blocker_choice;
  static constexpr PatternId PATTERN_BURDEN_BAIT = PatternId::burden_bait;
  static constexpr PatternId PATTERN_HAZARD_PASSAGE = PatternId::hazard_passage;
  static constexpr PatternId PATTERN_DENSE_PRESSURE_WAVE = PatternId::dense_pressure_wave;
  static constexpr PatternId PATTERN_RECOVERY_LANE = PatternId::recovery_lane;
  static constexpr PatternId PATTERN_TIMING_ROTOR = PatternId::timing_rotor;
  static constexpr PatternId PATTERN_PHASE_ROTOR = PatternId::phase_rotor;
  static constexpr PatternId PATTERN_LOCK_ON_SWEEPER = PatternId::lock_on_sweeper;

  // Reports relayed to the run scene.
  plat::Signal<> shard_collected;
  plat::Signal<> player_hit;
  plat::Signal<> hazard_gate_passed;
  plat::Signal<std::int64_t> ammo_collected;
  plat::Signal<std::int64_t> health_pack_collected;
  plat::Signal<> target_destroyed;
  plat::Signal<> target_hit;
  plat::Signal<std::string> negative_artifact_collected;

  // Settings.
  double spawn_ahead = OFFSCREEN_PRESPAWN_MIN;  // units: clusters are laid until the next anchor is this far ahead
  double spawn_gap = 440.0;                     // units between anchors before spacing jitter and bonus
  double cleanup_behind = 420.0;                // units behind the craft beyond which children are freed
  double shard_pickup_radius = 20.0;            // units, new shards' collision radius
  double base_spawn_gap = 440.0;                // units, the gap at difficulty 0
  double min_spawn_gap = 320.0;                 // units, the gap at difficulty 1

  // Owned collaborators (the policy and the certifier hold no state).
  EncounterRng encounter_rng;

  // Placement and pacing.
  bool layout_jitter_enabled = true;
  std::vector<double> lanes = {260, 360, 460};  // lane y values, ascending
  plat::NodeRef<PlayerController> player;
  double next_spawn_x = 0.0;
  double initial_spawn_origin_x = 0.0;
  std::int64_t spawn_index = 0;
  std::int64_t cluster_lane_index = 0;
  std::int64_t cluster_moving_count = 0;
  PatternId current_pattern = PatternId::safe_shard_line;
  std::optional<PatternId> last_pattern;  // empty before the first cluster
  bool actual_cluster_has_hazard = false;
  std::vector<double> pending_hazard_gate_x;  // ascending
  std::vector<ReservedFootprint> reserved_spawn_footprints;
  bool generation_suspended = false;

  // Difficulty inputs.
  double difficulty = 0.0;
  std::int64_t current_stage = 1;
  std::int64_t run_distance = 0;
  std::int64_t current_run_seed = 0;
  BuildProfile build_profile;  // the last one received (a reset's is the default profile)
  bool build_profile_held = false;  // false: the empty profile of a reset

  // What the course reads of the profile, as it reads it. A reset's default
  // profile gives the tuned craft and multipliers of 1; until a profile is
  // held, the arena spans the lanes.
  double stage_pressure_progress() const { return std::max(0.0, build_profile.stage_pressure_progress); }
  double density_multiplier() const { return build_profile.difficulty_density_multiplier; }
  double speed_multiplier() const { return build_profile.difficulty_speed_multiplier; }
  double safe_gap_multiplier() const { return build_profile.difficulty_safe_gap_multiplier; }
  double negative_artifact_multiplier() const { return build_profile.difficulty_negative_artifact_multiplier; }

  // The craft's motion envelope, from the profile (each speed at least 1).
  double effective_forward_speed() const { return std::max(1.0, build_profile.difficulty_effective_run_speed); }  // units/s
  double effective_vertical_speed() const { return std::max(1.0, build_profile.difficulty_effective_vertical_speed); }  // units/s
  double actual_vertical_speed() const { return std::max(1.0, build_profile.difficulty_actual_vertical_speed); }  // units/s
  double actual_vertical_acceleration() const {  // units/s^2
    return std::max(1.0, build_profile.difficulty_effective_vertical_acceleration);
  }
  double actual_vertical_deceleration() const {  // units/s^2
    return std::max(1.0, build_profile.difficulty_effective_vertical_deceleration);
  }
  double certification_forward_speed() const {  // units/s, never below the forward speed
    return std::max(effective_forward_speed(), build_profile.difficulty_certification_forward_speed);
  }
  double certification_arena_min_y() const;  // the top of the certified arena
  double certification_arena_max_y() const;  // its bottom, never above the top

  // Pattern rhythm and introductions.
  bool tier_signature_introduced = false;
  std::array<bool, 7> introduced_content_signatures{};  // by tier rank
  bool content_transition_recovery_pending = false;
  std::int64_t consecutive_harmless_clusters = 0;
  std::int64_t beginner_gate_count = 0;
  bool simple_target_introduced = false;
  std::int64_t last_simple_target_spawn_index = -1;
  std::int64_t last_gentle_mover_spawn_index = -1;
  std::int64_t post_boss_stabilizer_clusters = 0;
  std::vector<std::string_view> recent_encounter_families;  // oldest first, at most 8
  std::int64_t consecutive_non_recovery = 0;
  bool last_primary_dynamic = false;
  bool recovery_required = false;
  bool mandatory_route_pending = false;
  std::int64_t last_route_opening_spawn_index = -1;
  bool reactive_isolation_pending = false;
  bool timing_rotor_introduced = false;
  bool phase_rotor_introduced = false;
  bool lock_on_sweeper_introduced = false;
  bool timing_rotor_intro_pending = false;
  bool phase_rotor_intro_pending = false;
  bool lock_on_sweeper_intro_pending = false;
  std::int64_t timing_rotor_last_spawn_index = -100;
  std::int64_t phase_rotor_last_spawn_index = -100;
  std::int64_t lock_on_sweeper_last_spawn_index = -100;

  // Health recovery.
  std::int64_t player_health_current = 100;
  std::int64_t player_health_maximum = 100;
  bool health_recovery_needed = false;
  std::int64_t health_recovery_cooldown_clusters = 0;

  // Stationary pressure.
  double stationary_seconds = 0.0;
  double stationary_anchor_y = 0.0;
  double stationary_cooldown = 0.0;
  bool stationary_pending = false;
  bool stationary_recovery_pending = false;

  // Records and counters of the last decisions.
  TierCensus last_tier_census;
  RuntimeAdmission last_runtime_admission;
  RuntimeAdmissionCounts runtime_admission_counts;
  std::int64_t content_transition_count = 0;
  std::string_view last_content_transition_from;
  std::string_view last_content_transition_to;
  std::int64_t stationary_warnings_spawned = 0;
  std::int64_t moving_hazards_destroyed = 0;

  // What the course has laid since start-up, for the determinism check: a
  // running hash of each laid entity as laid (laid_entity_hash.h: its kind,
  // name, position, motion and timing), and their count. Resets leave them alone.
  std::uint64_t laid_entity_hash = 14695981039346656037ull;
  std::int64_t laid_entity_count = 0;

  std::string_view current_pattern_name() const { return CindralEncounterPolicy::pattern_name(current_pattern); }

  // Keeps the craft, seeds encounter_rng from the clock, then resets.
  void configure(PlayerController* craft);
  // Frees every child (at the end of the frame) and restores the run state.
  void reset_spawner();
  void _reset_selection_memory();  // the part of the reset that selection reads
  void set_run_seed(std::int64_t seed);
  void set_run_distance(std::int64_t distance) { run_distance = distance < 0 ? 0 : distance; }
  // Fixes the spawn gap and the look-ahead.
  void set_difficulty(double value);
  void set_stage(std::int64_t stage) { current_stage = stage < 1 ? 1 : stage; }
  // Keeps the profile the course reads and notes a change of content tier.
  void set_build_profile(const BuildProfile& profile);
  // An empty list keeps the previous lanes.
  void set_lanes(const std::vector<double>& lane_ys);
  // Also resizes every live shard.
  void set_shard_pickup_radius(double radius);
  // Arms or clears the forced health pack.
  void set_player_health_state(std::int64_t current, std::int64_t maximum);
  void set_layout_jitter_enabled(bool enabled) { layout_jitter_enabled = enabled; }
  // The point, moved by up to `amount` per axis (two draws, x then y) when jitter is on.
  plat::Vec2 _jitter(plat::Vec2 base, double amount);
  bool _has_active_health_pack() const;
  bool _should_force_health_pack(PatternId pattern) const;

  // The policy's tier ids for the two tiers the profile holds.
  std::string_view _difficulty_tier_id() const;  // the starting tier
  std::string_view _content_tier_id() const;     // the content tier

  // What a child is (CourseKind, game/course/course_kind.h), from its kind
  // number; kind-aware scans use it instead of casting.
  static CourseKind kind_of(const plat::Node* child);
  // A child as the 2D node every course entity is (nullptr for anything
  // else); a cheap kind test, for the scans that run every step.
  static const plat::Node2D* as_course_item(const plat::Node* child);
  // The child, or a node above it, waits to be freed.
  static bool pending_deletion(const plat::Node* child);
  PlayerController* craft() const;

  // ==== [Streaming] ===========================================================
  void update_spawner();
  void register_reserved_footprint(double center_x, double half_width);
  void prepare_exclusive_encounter(double craft_x, double reset_ahead = 900.0);
  bool is_generation_suspended() const { return generation_suspended; }
  void stabilize_after_boss_exit(double craft_x, double reset_ahead = 820.0);
  void reset_stationary_pressure();
  // True when it has just placed a lane warning.
  bool update_stationary_pressure(double delta, bool eligible);
  void _spawn_cluster(double x);
  static double _pattern_spacing_bonus(PatternId pattern);
  double _advance_past_reserved_footprints(double candidate_x) const;
  void _cleanup_passed_objects();
  void _check_passed_hazard_gates();
  // Lays `pattern` at x; a timed hazard that declines becomes a Recovery Lane.
  // Children from `first_new` on are the cluster's.
  void _lay_pattern(PatternId pattern, double x, std::size_t first_new);
  // Folds every child from `first_new` on into laid_entity_hash.
  void _record_laid_entities(std::size_t first_new);

  // ==== [Factory] =============================================================
  // Each builder adds its entity as the spawner's last child and answers it;
  // a refused build adds nothing, draws nothing and answers nullptr.
  Shard* _spawn_shard(plat::Vec2 position);
  AmmoPickup* _spawn_ammo_pickup(plat::Vec2 position);
  plat::Area2D* _spawn_health_pack(plat::Vec2 position);
  Hazard* _spawn_static_hazard(plat::Vec2 position);
  DestroyableTarget* _spawn_destroyable_target(plat::Vec2 position);
  MovingHazard* _spawn_moving_hazard(plat::Vec2 position, std::string_view motion_mode = "vertical",
                                     double phase_offset = 0.0, bool exact_position = false);
  NegativeArtifact* _spawn_negative_artifact(plat::Vec2 position, std::string_view burden_id = "heavy_core");
  bool _ambient_ammo_has_room() const;
  bool _nearby_shootable(double x) const;
  bool _should_spawn_ammo_pickup(PatternId pattern);
  double _stage_health_pack_chance(PatternId pattern) const;
  void _maybe_spawn_health_pack(double anchor_x, PatternId pattern);
  void _on_moving_hazard_destroyed(const std::string& impact_kind);
  // Moves the cluster's health pack to the first lane from its own that is
  // clear of the cluster's hazards, or removes it when none is (a forced pack
  // then stays owed). Draws nothing.
  void _settle_health_pack_lane(std::size_t first_new);
  // The health pack laid by the cluster in progress, and the forced-pack state before it.
  struct ClusterHealthPack {
    plat::NodeRef<plat::Area2D> pack;
    bool forced = false;
    bool recovery_needed_before = false;
    std::int64_t cooldown_before = 0;
  };
  ClusterHealthPack cluster_health_pack;

  // ==== [Relays] ==============================================================
  void _on_spawned_shard_collected() { shard_collected.emit(); }
  void _on_spawned_ammo_collected(std::int64_t amount) { ammo_collected.emit(amount); }
  void _on_spawned_player_hit() { player_hit.emit(); }
  void _on_spawned_target_hit() { target_hit.emit(); }
  void _on_spawned_target_destroyed() { target_destroyed.emit(); }
  void _on_spawned_negative_artifact_collected(const std::string& id) { negative_artifact_collected.emit(id); }
  void _on_spawned_health_pack_body_entered(plat::Node* body, plat::Area2D* pack);
  void _on_route_splash_requested(plat::Vec2 center, double radius, std::int64_t damage, plat::Node* source);
  void _apply_route_splash(plat::Vec2 center, double radius, std::int64_t damage, plat::Node* source);
  void _spawn_route_splash_burst(plat::Vec2 center, double radius);
  static HostileRole _hostile_role_for(const plat::Node* child);
  std::vector<HazardEnvelope> runtime_hazard_envelopes() const;
  // The static box covering a child's whole motion; nullopt for a child without one.
  static std::optional<HazardEnvelope> hazard_envelope_of(const plat::Node* child);
  bool _has_live_reactive_sweeper() const;
  bool _has_forward_collision_hazards() const;
  double _reactive_escape_hold_seconds() const;
  bool _new_children_have_collision_hazards(std::size_t first_new) const;
  void _refresh_delivered_census(std::size_t first_new);

  // ==== [Admission] ===========================================================
  // Removes the new hostile entities (from `first_new` on) that the content
  // tier does not allow, at once, and writes the census's first half.
  void _enforce_tier_children(std::size_t first_new);
  // Proves the cluster from the live craft's state, or replaces it by a
  // Recovery Lane at the same anchor.
  void _enforce_runtime_admission(double anchor_x, std::size_t first_new);
  // The stateful plan from the craft's x and state to end_x, against every live hazard.
  EncounterPlan runtime_admission_plan(double end_x) const;
  // Called after every proof, with the plan put to the certifier and the
  // record it led to (nothing else in the game reads it; tools capture plans).
  std::function<void(const EncounterPlan&, const RuntimeAdmission&)> admission_observer;
  // The owed-health-pack state before the cluster's layout, which a refused
  // cluster hands back so that the pack it took is still owed.
  bool cluster_health_recovery_needed_before = false;
  std::int64_t cluster_health_cooldown_before = 0;

  // ==== [Selection] ===========================================================
  PatternId _select_pattern();
  void _record_encounter_selection(PatternId pattern);
  PlannerContext _planner_context() const;
  PatternId _select_pattern_unchecked();
  PatternId _select_beginner_pressure_pattern();
  bool _timing_rotor_intro_due() const;
  bool _phase_rotor_intro_due() const;
  bool _lock_on_sweeper_intro_due() const;
  bool _route_obligation_due() const;
  static bool _guided_intro_enabled() { return true; }
  bool _pattern_has_hazard_gate(PatternId pattern) const;

  // ==== [Weights] =============================================================
  std::vector<WeightedPattern> _weighted_patterns_for_stage() const;
  std::vector<WeightedPattern> _apply_build_pattern_weights(const std::vector<WeightedPattern>& rows) const;
  double _build_pattern_multiplier(PatternId pattern) const;
  std::int64_t _build_level(std::string_view category) const;
  std::string_view _run_modifier_id() const;
  std::string_view _starter_kit_id() const;
  double _stage_ammo_chance(PatternId pattern) const;
  double _stage_cracked_chance(PatternId pattern) const;
  double _stage_burden_chance(PatternId pattern) const;

  // ==== [Layouts] =============================================================
  void _spawn_safe_shard_line(double x);
  void _spawn_risk_cluster(double x);
  void _spawn_spike_gate(double x);
  void _spawn_beginner_gate(double x);
  std::int64_t _spike_hazard_count_for_stage() const;
  void _spawn_target_practice(double x);
  void _spawn_moving_wall(double x);
  void _spawn_breather_gap(double x);
  void _spawn_storm_mix(double x);
  void _spawn_diagonal_drift(double x);
  void _spawn_split_path(double x);
  void _spawn_tactical_split(double x);
  void _spawn_shard_temptation(double x);
  void _spawn_ammo_line(double x);
  void _spawn_cracked_blocker_choice(double x);
  RouteOpeningPlan _route_opening_tactical_plan(std::int64_t seed, std::int64_t segment_index,
                                                std::int64_t stage) const;
  void _decorate_route_opening_target(DestroyableTarget* target);
  MovingHazard* _spawn_route_opening_linked_hazard(plat::Vec2 position, std::string_view motion_mode);
  void _spawn_burden_bait(double x);
  void _spawn_hazard_passage(double x);
  void _spawn_dense_pressure_wave(double x);
  void _spawn_recovery_lane(double x);
  // The y of lane (k mod n).
  double lane_y(std::int64_t k) const;

  // ==== [Timed] ===============================================================
  bool _spawn_timing_rotor(double x);
  bool _spawn_phase_rotor(double x);
  bool _spawn_lock_on_sweeper(double x);
  bool _rotor_followup_pressure_enabled() const;
  double _dynamic_motion_intensity() const;
  static double moving_hazard_oscillation_speed(double difficulty_value, double forward_speed_scale);
  // Candidate checks: each certifies one free-standing rotor or sweeper with
  // the grid model, in a window around it. No step of the game calls them.
  TimedHazardCandidate _timing_rotor_candidate_result(double x, int direction, double phase,
                                                      double difficulty_value) const;
  TimedHazardCandidate _phase_rotor_candidate_result(double x, int direction, double phase,
                                                     double difficulty_value) const;
  CertificationResult _certify_phase_rotor_hazards(double x, const std::vector<CertificationSpec>& hazards) const;
  TimedHazardCandidate _lock_on_sweeper_candidate_result(double x, double lock_y, double difficulty_value) const;
  // The candidate checks' plan: the arena, the craft and the lanes as entries.
  EncounterPlan _candidate_plan(double start_x, double end_x, std::vector<CertificationSpec> hazards) const;
  void _maybe_spawn_negative_artifact(double x);
  bool _should_spawn_negative_artifact(PatternId pattern);
  std::string_view _choose_burden_id();

  // ==== [Debug] ===============================================================
  // Lays a named pattern at x; true when that very pattern was laid.
  bool debug_spawn_pattern(std::string_view pattern_name, double x_position);
  static std::vector<std::string_view> developer_pattern_names() { return CindralEncounterPolicy::pattern_names(); }

 private:
  // Adds a built entity as the last child.
  template <class T>
  T* add_entity(std::unique_ptr<T> entity) {
    return add(std::move(entity));
  }
  // The sweepers laid (pattern sweepers and lane lasers), so the per-step
  // live-sweeper test looks at these few instead of every child.
  CindralLockOnSweeper* add_sweeper(std::unique_ptr<CindralLockOnSweeper> sweeper);
  mutable std::vector<plat::NodeRef<CindralLockOnSweeper>> sweepers_;
};

}  // namespace game
