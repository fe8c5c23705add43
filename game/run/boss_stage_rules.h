// The boss stage's rules that need no scene: when a boss is due, when the next
// one comes after a defeat or an escape, what each wave turn throws and where,
// and how a cannon bolt is aimed. The run scene (game/run/run_scene_boss.cpp
// and run_scene_boss_spawns.cpp) asks these and builds what they answer, so
// the schedule and the timetable can be read, and tested, as plain records.
//
// Every rule here follows the starting tier (the schedule and the boss's
// health) or the content tier frozen at the boss's start (the wave types);
// nothing draws from a random source, so a boss stage's timetable follows
// from the craft's moves alone.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace game {

// == Schedule, by the starting tier ============================================

std::int64_t boss_max_health_for_tier(std::string_view tier_id);        // 2 .. 6, 3 for an unknown id
std::int64_t boss_first_stage_for_tier(std::string_view tier_id);       // 6 for "beginner", else 5
std::int64_t boss_stage_interval_for_tier(std::string_view tier_id);    // stages after a defeat
std::int64_t boss_escape_retry_interval_for_tier(std::string_view tier_id);  // stages after an escape
double boss_retry_cooldown_seconds(bool defeated);                      // 90 after a defeat, 54 after an escape

// What the stage clock's test at a stage change decides.
enum class BossDue : std::uint8_t {
  not_due,  // active or pending already, or the stage or the run time is not reached
  pending,  // due while a bank window or the upgrade offer is open: starts when it closes
  start,    // due now
};

struct BossDueInputs {
  bool active = false;
  bool pending = false;
  std::int64_t current_stage = 1;
  std::int64_t next_stage = 5;
  double run_seconds = 0.0;
  double next_eligible_run_seconds = 70.0;
  bool bank_window_open = false;
  bool offer_open = false;
};
BossDue boss_due_at_stage_change(const BossDueInputs& in);

// When the boss after this one may come.
struct NextBoss {
  std::int64_t stage = 0;
  double eligible_run_seconds = 0.0;
};
NextBoss boss_schedule_after(std::string_view tier_id, bool defeated, std::int64_t current_stage, double run_seconds);

// == Wave turns =================================================================

enum class BossSpawnKind : std::uint8_t { red_triangle, vertical_mover, diagonal_mover, small_red_shard };

struct BossSpawnOrder {
  BossSpawnKind kind = BossSpawnKind::red_triangle;
  plat::Vec2 position;
  bool operator==(const BossSpawnOrder&) const = default;
};

// One turn of the wave timer with the route clear: a bolt on odd indices,
// else the wave of type allowed[(index / 2) mod count]. `wave_type` is -1 for
// a bolt. A turn without lanes throws nothing and keeps the index.
struct BossWaveTurn {
  bool thrown = false;
  bool bolt = false;
  int wave_type = -1;
  std::vector<BossSpawnOrder> spawns;  // empty for a bolt
};
BossWaveTurn boss_wave_turn(std::int64_t wave_index, std::span<const int> allowed_types, std::span<const double> lanes,
                            double craft_x);

// Where a wave turn's spawns begin: 860 ahead of the craft.
double boss_wave_base_x(double craft_x);

// The small red shards a shard wave lays at `base_x`: every lane but the safe one.
std::vector<BossSpawnOrder> boss_shard_wave(std::int64_t wave_index, double base_x, std::span<const double> lanes);

// Where a bolt aims: 24 ahead of the craft, at its height held inside the lanes.
plat::Vec2 boss_bolt_aim_point(plat::Vec2 craft, std::span<const double> lanes);
// The bolt's fixed velocity from the muzzle toward the aim point.
plat::Vec2 boss_bolt_velocity(plat::Vec2 muzzle, plat::Vec2 aim);

// The lane of the next ammo capsule.
std::size_t boss_ammo_lane_index(std::int64_t wave_index, std::int64_t current_ammo, std::size_t lane_count);

}  // namespace game
