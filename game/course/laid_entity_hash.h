// The running hash the determinism check compares: what the course laid, entity
// by entity, as it was laid. It folds (FNV-1a, 64 bits) each entity's kind,
// name and position and what makes it move and time: a mover's motion mode,
// amplitudes, speed and phase; a rotor's variant, arms, radius, base angle,
// swing, rate, phase and direction; a sweeper's charge, lock, sweep, beam and
// waking distance; a Burden's kind; a cracked target's durability; an ammo
// pickup's rounds. Numbers go in by their bytes, so two machines agree only
// when they laid the very same values.
#pragma once

#include <cstdint>

#include "game/course/procedural_spawner.h"
#include "platform/node.h"

namespace game {

inline constexpr std::uint64_t LAID_ENTITY_HASH_START = 14695981039346656037ull;  // FNV-1a offset basis

// The hash with `child`, an entity of `kind`, folded in.
std::uint64_t fold_laid_entity(std::uint64_t hash, const plat::Node& child, CourseKind kind);

}  // namespace game
