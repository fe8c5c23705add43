// What a course entity is, by its type (the health pack, a plain area, by its
// tag). Each course entity class answers its kind through the node's
// `game_kind` hook, so the spawner's scans over its children, which run every
// step, tell the kinds apart without a cast.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

enum class CourseKind : std::uint8_t {
  other,  // 0: not a course entity (the node's default kind)
  shard,
  ammo,
  health_pack,
  static_hazard,
  moving_hazard,
  cracked_target,
  burden,
  rotor,
  sweeper,
};
std::string_view course_kind_name(CourseKind kind);  // "shard", "ammo", ...

// The kind as a node's `game_kind` answers it.
constexpr std::uint8_t course_kind_tag(CourseKind kind) { return static_cast<std::uint8_t>(kind); }

}  // namespace game
