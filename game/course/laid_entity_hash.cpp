/*
 * Folds one laid entity into a running 64-bit FNV-1a hash and returns the new value. The caller
 * passes each result into the next call, so the laying order changes the final hash as much as the
 * values do. Kind, name and position go in for every entity, followed by the fields that its kind
 * adds.
 */
#include "game/course/laid_entity_hash.h"

#include <string_view>

#include "game/course/course_entities.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/timing_rotor.h"

namespace game {

namespace {

constexpr std::uint64_t kFnvPrime = 1099511628211ull;

struct Fold {
  std::uint64_t hash;
  // The xor comes before the multiply, which is what makes this FNV-1a; the other order gives
  // different hashes.
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash ^= p[i];
      hash *= kFnvPrime;
    }
  }
  void text(std::string_view s) { bytes(s.data(), s.size()); }
  template <class T>
  void value(T v) {
    // The width of T counts too: turning a float field into a double changes the hash even when
    // the number is the same.
    bytes(&v, sizeof v);
  }
};

}  // namespace

std::uint64_t fold_laid_entity(std::uint64_t hash, const plat::Node& child, CourseKind kind) {
  Fold f{hash};
  f.text(course_kind_name(kind));
  f.text(child.name());
  const plat::Node2D* item = ProceduralSpawner::as_course_item(&child);
  // A child that is no course item folds in a zero position, so two coordinates go in either way.
  const plat::Vec2 p = item ? item->position() : plat::Vec2{};
  f.value(p.x);
  f.value(p.y);
  // The casts below are unchecked, so kind must match the child's real class.
  switch (kind) {
    case CourseKind::moving_hazard: {
      const auto& m = static_cast<const MovingHazard&>(child);
      f.text(m.motion_mode);
      f.value(m.amplitude);
      f.value(m.horizontal_amplitude);
      f.value(m.speed);
      f.value(m.phase_offset);
      f.value(m.max_durability);
      break;
    }
    case CourseKind::rotor: {
      const auto& r = static_cast<const CindralTimingRotor&>(child);
      f.text(r.variant_id);
      f.value(r.arm_count);
      f.value(r.segments_per_arm);
      f.value(r.maximum_radius);
      f.value(r.base_angle);
      f.value(r.swing_amplitude);
      f.value(r.angular_speed);
      f.value(r.phase_offset);
      f.value(r.direction_sign);
      break;
    }
    case CourseKind::sweeper: {
      const auto& s = static_cast<const CindralLockOnSweeper&>(child);
      f.value(s.charge_duration);
      f.value(s.lock_hold_duration);
      f.value(s.sweep_duration);
      f.value(s.beam_length);
      f.value(s.beam_half_height);
      f.value(s.activation_distance);
      f.value(s.arena_min_y);
      f.value(s.arena_max_y);
      break;
    }
    case CourseKind::burden: f.text(static_cast<const NegativeArtifact&>(child).artifact_id); break;
    case CourseKind::cracked_target: f.value(static_cast<const DestroyableTarget&>(child).max_durability); break;
    case CourseKind::ammo: f.value(static_cast<const AmmoPickup&>(child).amount); break;
    default: break;  // Run Sparks, static hazards and health packs: where they stand is all
  }
  return f.hash;
}

}  // namespace game
