// The offline certification harness: how a balance harness outside the game
// lays named patterns on a spawner under a synthetic profile (or builds a lone
// rotor or sweeper), certifies what was laid with the route certifier, and
// measures the time budgets the encounter policy demands of a tier.
//
// What each check proves:
// - the pattern window: one pattern between two Recovery Lanes, under a
//   dense, fast profile, is passable by the grid model from some lane;
// - the lone rotor and sweeper checks: the timed hazard by itself, at the
//   phase and lane the seed picks, is passable by the grid model;
// - the sequence check: a run of named patterns at the tier's tightest
//   spacing is passable (the grid model, or for the tier matrix the stateful
//   model on the hazards' whole-motion envelopes, from a standing craft on
//   any lane), and leaves the player at least the tier's anchor interval,
//   lookahead, recognition and telegraph seconds.
//
// The harness drives the spawner it is given through the spawner's own
// setters, its named-pattern spawn and its selection; the spawner knows
// nothing of it. The checks run to their end on the caller's thread and
// change the spawner's state (lanes, stage, distance, seed, profile,
// difficulty, children, selection record) without restoring it; the lone
// checks need no spawner and change nothing. No step of the game calls them.
// Refusals are returned records, never logged. The records are in
// certification_harness.h; velith-harness (tools/) is its command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/course/build_profile.h"
#include "game/course/certification_harness.h"
#include "game/course/route_certifier.h"

namespace game {

class ProceduralSpawner;

class OfflineHarness {
 public:
  explicit OfflineHarness(ProceduralSpawner& spawner) : spawner_(spawner) {}

  PatternWindowReport debug_certify_pattern_window(std::string_view pattern_name, std::int64_t stage,
                                                   std::string_view tier_id, std::int64_t seed_value,
                                                   const std::vector<double>& lane_values, double forward_speed,
                                                   double vertical_speed);
  SevereSequenceReport debug_certify_severe_sequence(const std::vector<std::string>& sequence_values,
                                                     const HarnessTierProfile& tier_profile,
                                                     const HarnessPlayerState& player_state, std::int64_t seed_value,
                                                     const std::vector<double>& lane_values,
                                                     std::string_view matrix_schema,
                                                     std::string_view source_base_commit,
                                                     std::string_view player_version_label);
  // The names selection would choose, from a reset selection state; lays nothing.
  std::vector<std::string_view> debug_plan_sequence(std::int64_t stage, std::int64_t distance_value,
                                                    std::string_view tier_id, std::int64_t seed_value,
                                                    std::int64_t count);

  // The lone rotor and sweeper checks build their own free-standing hazard.
  static RotorCheckReport debug_certify_timing_rotor(std::int64_t stage, std::string_view tier_id,
                                                     std::int64_t seed_value, const std::vector<double>& lane_values,
                                                     double forward_speed, double vertical_speed);
  static RotorCheckReport debug_certify_phase_rotor(std::int64_t stage, std::string_view tier_id,
                                                    std::int64_t seed_value, const std::vector<double>& lane_values,
                                                    double forward_speed, double vertical_speed);
  static SweeperCheckReport debug_certify_lock_on_sweeper(std::int64_t stage, std::string_view tier_id,
                                                          std::int64_t seed_value,
                                                          const std::vector<double>& lane_values,
                                                          double forward_speed, double vertical_speed);

  // What the spawner's live children are, as the certifier sees them.
  static std::vector<CertificationSpec> certification_specs_for_children(const ProceduralSpawner& spawner);
  static double _maximum_active_motion_frequency(const ProceduralSpawner& spawner);  // rad/s
  // s; 0 with fewer than two anchors.
  static double _minimum_actual_anchor_interval_seconds(std::vector<double> anchor_positions, double forward_speed);
  static double _minimum_actual_telegraph_seconds(const ProceduralSpawner& spawner, double forward_speed);  // s
  static std::int64_t _recovery_pickup_count(const ProceduralSpawner& spawner);
  static std::string _hazard_layout_signature(const std::vector<CertificationSpec>& hazards);
  // Removes and frees every child of the spawner now, not at the end of the frame.
  static void _clear_certification_children(ProceduralSpawner& spawner);

 private:
  // The synthetic profile of a harness check: the keys it names, and for the
  // rest what the spawner assumes of a key that is absent.
  BuildProfile _harness_build_profile(std::string_view tier_id) const;

  ProceduralSpawner& spawner_;
};

}  // namespace game
