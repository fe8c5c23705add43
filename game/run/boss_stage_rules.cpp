/*
 * Decides when a boss comes, what its wave turns throw and how its bolts fly, as pure functions of
 * their arguments. boss_due_at_stage_change() tests a schedule of stage and run time, and
 * boss_schedule_after() produces the next such pair once a boss is over. boss_wave_turn()
 * alternates spawn waves and bolts by the parity of the wave index; the aim point and velocity of
 * a bolt are computed separately. The caller keeps the wave index and the schedule between calls.
 */
#include "game/run/boss_stage_rules.h"

#include <algorithm>
#include <cmath>

#include "game/run_scene_constants.h"

namespace game {

namespace {

constexpr std::int64_t BEGINNER_BOSS_INTERVAL = 6;       // stages between bosses on "beginner"
constexpr std::int64_t ESCAPE_INTERVAL_CUT = 2;          // stages an escape takes off the interval
constexpr std::int64_t ESCAPE_INTERVAL_FLOOR = 2;        // stages, at least
constexpr double ESCAPE_COOLDOWN_SHARE = 0.6;            // of the repeat cooldown after an escape
constexpr double ESCAPE_COOLDOWN_FLOOR = 30.0;           // run s, at least
constexpr double WAVE_BASE_AHEAD = 860.0;                // units ahead of the craft a wave begins
constexpr float TRIANGLE_STAGGER = 44.0f;                // units in x between a wave's triangles
constexpr float SHARD_STAGGER = 58.0f;                   // units in x between a shard wave's shards
constexpr float BOLT_AIM_AHEAD = 24.0f;                  // units ahead of the craft a bolt aims

bool beginner(std::string_view tier_id) { return tier_id == "beginner"; }

// Needs a non-negative index and at least one lane, since zero lanes would divide by zero; the
// callers return early on an empty lane list.
std::size_t lane_at(std::int64_t index, std::size_t lanes) {
  return static_cast<std::size_t>(index % static_cast<std::int64_t>(lanes));
}

}  // namespace

std::int64_t boss_max_health_for_tier(std::string_view tier_id) {
  if (tier_id == "beginner") return 2;
  if (tier_id == "easy" || tier_id == "normal") return 3;
  if (tier_id == "hard" || tier_id == "expert") return 4;
  if (tier_id == "master") return 5;
  if (tier_id == "impossible") return 6;
  return 3;
}

std::int64_t boss_first_stage_for_tier(std::string_view tier_id) {
  return beginner(tier_id) ? BEGINNER_BOSS_INTERVAL : BOSS_STAGE_TRIGGER_STAGE;
}

std::int64_t boss_stage_interval_for_tier(std::string_view tier_id) {
  return beginner(tier_id) ? BEGINNER_BOSS_INTERVAL : BOSS_STAGE_TRIGGER_STAGE;
}

// A boss that got away returns sooner than a beaten one: 6 - 2 = 4 stages on "beginner", 5 - 2 = 3
// on the other tiers. The floor matters only if the intervals are shortened.
std::int64_t boss_escape_retry_interval_for_tier(std::string_view tier_id) {
  return std::max(ESCAPE_INTERVAL_FLOOR, boss_stage_interval_for_tier(tier_id) - ESCAPE_INTERVAL_CUT);
}

double boss_retry_cooldown_seconds(bool defeated) {
  if (defeated) return BOSS_REPEAT_COOLDOWN_SECONDS;
  // 90 * 0.6 = 54 s, which is above the 30 s floor.
  return std::max(ESCAPE_COOLDOWN_FLOOR, BOSS_REPEAT_COOLDOWN_SECONDS * ESCAPE_COOLDOWN_SHARE);
}

BossDue boss_due_at_stage_change(const BossDueInputs& in) {
  if (in.active || in.pending) return BossDue::not_due;
  if (in.current_stage < in.next_stage) return BossDue::not_due;
  if (in.run_seconds < in.next_eligible_run_seconds) return BossDue::not_due;
  // Tested last, so an open window or offer gives pending only to a boss whose stage and run time
  // have both been reached.
  if (in.bank_window_open || in.offer_open) return BossDue::pending;
  return BossDue::start;
}

NextBoss boss_schedule_after(std::string_view tier_id, bool defeated, std::int64_t current_stage, double run_seconds) {
  const std::int64_t interval =
      defeated ? boss_stage_interval_for_tier(tier_id) : boss_escape_retry_interval_for_tier(tier_id);
  // An escape on "normal" at stage 5 and 100 s gives stage 8 and 154 s; both limits must be met
  // before the next boss is due.
  return {current_stage + interval, run_seconds + boss_retry_cooldown_seconds(defeated)};
}

double boss_wave_base_x(double craft_x) { return craft_x + WAVE_BASE_AHEAD; }

std::vector<BossSpawnOrder> boss_shard_wave(std::int64_t wave_index, double base_x, std::span<const double> lanes) {
  std::vector<BossSpawnOrder> out;
  if (lanes.empty()) return out;
  // The open lane is one further on than the triangle wave would leave at the same index: index 4
  // with three lanes gives 5 % 3 = 2, so shards fill lanes 0 and 1.
  const std::size_t safe = lane_at(wave_index + 1, lanes.size());
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    if (i == safe) continue;
    out.push_back({BossSpawnKind::small_red_shard,
                   {static_cast<float>(base_x) + SHARD_STAGGER * static_cast<float>(i), static_cast<float>(lanes[i])}});
  }
  return out;
}

BossWaveTurn boss_wave_turn(std::int64_t wave_index, std::span<const int> allowed_types, std::span<const double> lanes,
                            double craft_x) {
  BossWaveTurn turn;
  if (lanes.empty()) return turn;
  turn.thrown = true;
  if (wave_index % 2 == 1) {
    turn.bolt = true;
    return turn;
  }
  const std::int64_t count = allowed_types.empty() ? 1 : static_cast<std::int64_t>(allowed_types.size());
  // Only even indices get here, so halving them steps through the list without skipping: types {0,
  // 2, 3} are thrown at indices 0, 2 and 4, and index 6 starts over with 0. An empty list means
  // type 0.
  turn.wave_type = allowed_types.empty() ? 0 : allowed_types[static_cast<std::size_t>((wave_index / 2) % count)];
  const double base_x = boss_wave_base_x(craft_x);
  const std::size_t n = lanes.size();
  const auto lane_y = [&](std::size_t i) { return static_cast<float>(lanes[i]); };
  switch (turn.wave_type) {
    case 0: {
      // Index 4 with three lanes leaves lane 1 open. The stagger counts lanes, not triangles, so
      // lanes 0 and 2 get x offsets 0 and 88. With a single lane nothing is spawned, though the
      // turn still counts as thrown.
      const std::size_t safe = lane_at(wave_index, n);
      for (std::size_t i = 0; i < n; ++i)
        if (i != safe)
          turn.spawns.push_back({BossSpawnKind::red_triangle,
                                 {static_cast<float>(base_x) + TRIANGLE_STAGGER * static_cast<float>(i), lane_y(i)}});
      break;
    }
    case 1:
      turn.spawns.push_back({BossSpawnKind::vertical_mover, {static_cast<float>(base_x), lane_y(lane_at(wave_index, n))}});
      break;
    case 2:
      turn.spawns = boss_shard_wave(wave_index, base_x, lanes);
      break;
    // Takes every type other than 0, 1 and 2, so an unknown number still throws a mover.
    default:
      turn.spawns.push_back(
          {BossSpawnKind::diagonal_mover, {static_cast<float>(base_x), lane_y(lane_at(wave_index + 1, n))}});
      break;
  }
  return turn;
}

plat::Vec2 boss_bolt_aim_point(plat::Vec2 craft, std::span<const double> lanes) {
  if (lanes.empty()) return {craft.x + BOLT_AIM_AHEAD, craft.y};
  // The lanes need not be sorted, as the lowest and highest are searched for; the list must not be
  // empty, because both iterators are dereferenced.
  const auto [low, high] = std::minmax_element(lanes.begin(), lanes.end());
  const double y = std::clamp(static_cast<double>(craft.y), *low, *high);
  return {craft.x + BOLT_AIM_AHEAD, static_cast<float>(y)};
}

plat::Vec2 boss_bolt_velocity(plat::Vec2 muzzle, plat::Vec2 aim) {
  const plat::Vec2 toward = (aim - muzzle).normalized();
  // With no direction to follow, the bolt flies straight toward negative x instead of hanging
  // still.
  if (toward == plat::Vec2{}) return {static_cast<float>(-BOSS_ATTACK_BOLT_SPEED), 0.0f};
  return toward * static_cast<float>(BOSS_ATTACK_BOLT_SPEED);
}

std::size_t boss_ammo_lane_index(std::int64_t wave_index, std::int64_t current_ammo, std::size_t lane_count) {
  if (lane_count == 0) return 0;
  const std::int64_t n = static_cast<std::int64_t>(lane_count);
  // The remainder in C++ keeps the sign of the dividend, so a negative sum is shifted back into
  // range: -1 with three lanes gives 2. Wave 4 with 2 ammo gives 7 % 3 = 1.
  return static_cast<std::size_t>(((wave_index + current_ammo + 1) % n + n) % n);
}

}  // namespace game
