// The determinism check's hash of a laid entity: it tells apart two entities
// that stand in the same place but move or time differently, and agrees on
// two that are the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/course/course_entities.h"
#include "game/course/laid_entity_hash.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"

namespace game {
namespace {

// Folds one entity from the fixed start value, so results of separate calls can be compared. The
// chaining check further down calls fold_laid_entity itself, because it needs another entity's
// fold as its start.
template <class T>
std::uint64_t fold_of(const T& entity, CourseKind kind) {
  return fold_laid_entity(LAID_ENTITY_HASH_START, entity, kind);
}

// Each row changes one value of a fresh entity: the fold must change with it.
template <class T>
using Changes = std::vector<std::pair<const char*, std::function<void(T&)>>>;

// Compares a default-built T with copies that differ in one value each. T must be default
// constructible, and a row must really change the value: one that assigns the default back would
// fail although the field is folded.
template <class T>
void expect_each_change_counts(CourseKind kind, const Changes<T>& rows) {
  T base;
  base.set_position({1200.0f, 300.0f});
  const std::uint64_t same = fold_of(base, kind);
  // The twin is a separate object with equal values, so a fold that took in an address or an unset
  // field would show up here.
  T twin;
  twin.set_position({1200.0f, 300.0f});
  EXPECT_EQ(fold_of(twin, kind), same) << "the same entity folds the same";
  for (const auto& [what, change] : rows) {
    // A new entity for each row keeps the changes from adding up, so a field that is left out
    // cannot hide behind the row before it.
    T changed;
    changed.set_position({1200.0f, 300.0f});
    change(changed);
    // An EXPECT lets the loop go on, so one run names every field that is left out.
    EXPECT_NE(fold_of(changed, kind), same) << what << " is left out of the hash";
  }
}

// Each check moves one thing away from the base fold: first the kind, then the position, then the
// name.
TEST(LaidEntityHash, FoldsWhereAnEntityStandsAndWhatItIs) {
  Hazard spike;
  spike.set_position({500.0f, 260.0f});
  const std::uint64_t base = fold_of(spike, CourseKind::static_hazard);
  EXPECT_NE(base, LAID_ENTITY_HASH_START);
  // The same object is passed under another kind: the kind comes from the caller, so it has to be
  // folded as a value of its own.
  EXPECT_NE(fold_of(spike, CourseKind::shard), base) << "the kind";
  spike.set_position({500.0f, 261.0f});
  EXPECT_NE(fold_of(spike, CourseKind::static_hazard), base) << "the position";
  // The position goes back before the name changes; otherwise the name check would pass on the
  // position alone.
  spike.set_position({500.0f, 260.0f});
  spike.set_name("OtherSpike");
  EXPECT_NE(fold_of(spike, CourseKind::static_hazard), base) << "the name";
  // Folding is a chain: the same entity after another one folds differently.
  EXPECT_NE(fold_laid_entity(base, spike, CourseKind::static_hazard), fold_of(spike, CourseKind::static_hazard));
}

// The type is named in each call because it cannot be deduced from a braced list of lambdas. Steps
// as small as 0.01 also show that the fold does not round fine tuning away.
TEST(LaidEntityHash, FoldsHowMoversRotorsAndSweepersMoveAndTime) {
  expect_each_change_counts<MovingHazard>(
      CourseKind::moving_hazard,
      {{"the motion mode", [](MovingHazard& m) { m.motion_mode = "diagonal"; }},
       {"the amplitude", [](MovingHazard& m) { m.amplitude += 1.0; }},
       {"the horizontal amplitude", [](MovingHazard& m) { m.horizontal_amplitude += 1.0; }},
       {"the speed", [](MovingHazard& m) { m.speed += 0.01; }},
       {"the phase", [](MovingHazard& m) { m.phase_offset += 0.5; }},
       {"the durability", [](MovingHazard& m) { m.max_durability += 1; }}});
  // The direction is a sign, so its row flips it instead of adding to it.
  expect_each_change_counts<CindralTimingRotor>(
      CourseKind::rotor,
      {{"the variant", [](CindralTimingRotor& r) { r.variant_id = "phase"; }},
       {"the arms", [](CindralTimingRotor& r) { r.arm_count += 1; }},
       {"the segments", [](CindralTimingRotor& r) { r.segments_per_arm += 1; }},
       {"the radius", [](CindralTimingRotor& r) { r.maximum_radius += 1.0; }},
       {"the base angle", [](CindralTimingRotor& r) { r.base_angle += 0.1; }},
       {"the swing", [](CindralTimingRotor& r) { r.swing_amplitude += 0.1; }},
       {"the rate", [](CindralTimingRotor& r) { r.angular_speed += 0.01; }},
       {"the phase", [](CindralTimingRotor& r) { r.phase_offset += 1.5; }},
       {"the direction", [](CindralTimingRotor& r) { r.direction_sign = -r.direction_sign; }}});
  // The charge is assigned, not raised, so its row relies on a default other than 0.70.
  expect_each_change_counts<CindralLockOnSweeper>(
      CourseKind::sweeper,
      {{"the charge", [](CindralLockOnSweeper& s) { s.charge_duration = 0.70; }},
       {"the lock", [](CindralLockOnSweeper& s) { s.lock_hold_duration += 0.01; }},
       {"the sweep", [](CindralLockOnSweeper& s) { s.sweep_duration += 0.01; }},
       {"the beam length", [](CindralLockOnSweeper& s) { s.beam_length += 1.0; }},
       {"the beam height", [](CindralLockOnSweeper& s) { s.beam_half_height += 1.0; }},
       {"the waking distance", [](CindralLockOnSweeper& s) { s.activation_distance += 1.0; }},
       {"the arena", [](CindralLockOnSweeper& s) { s.arena_max_y += 1.0; }}});
  expect_each_change_counts<NegativeArtifact>(
      CourseKind::burden, {{"the Burden's kind", [](NegativeArtifact& b) { b.artifact_id = "slow_step"; }}});
  expect_each_change_counts<AmmoPickup>(CourseKind::ammo, {{"the rounds", [](AmmoPickup& a) { a.amount += 1; }}});
  expect_each_change_counts<DestroyableTarget>(
      CourseKind::cracked_target, {{"the durability", [](DestroyableTarget& t) { t.max_durability += 1; }}});
}

}  // namespace
}  // namespace game
