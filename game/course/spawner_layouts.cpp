// The seventeen ordinary pattern layouts. Each places its shards, hazards,
// movers, targets and pickups at fixed x offsets from the cluster's anchor and
// on lanes counted from the cluster's lane index (L[k] is lane k mod n),
// every entity through the factory, rows in placement order, so the draws of
// the encounter source follow the rows. An entry placed "exact" ends at its
// point: a mover gets the exact flag; any other entity is put there after the
// factory made it, so the factory's jitter draws are still taken.
#include <algorithm>
#include <cmath>

#include "game/course/course_entities.h"
#include "game/course/procedural_spawner.h"
#include "game/course/shard.h"

namespace game {

namespace {

using P = PatternId;
using plat::Vec2;
using Policy = CindralEncounterPolicy;

constexpr double kPi = 3.14159265358979323846;
constexpr double BEGINNER_GATE_SPIKE_SPACING = 50.0;  // units of wall per spike, at most
constexpr double BEGINNER_GATE_EXIT_INSET = 24.0;     // units inside the arena's edge
constexpr double SPIKE_GATE_STAGGER = 58.0;           // units between spikes
constexpr double MOVING_WALL_BEGINNER_OFFSET = 48.0;  // units off the arena's middle
constexpr double TARGET_PRACTICE_SPREAD = 0.18;       // of the arena's height, either way
// Rolled in _spawn_recovery_lane, and only from stage 2 on.
constexpr double RECOVERY_AMMO_CHANCE = 0.45;
constexpr double LINKED_MOVER_AMPLITUDE = 42.0;       // units either side of the lane

// Layout sums are done in double and narrowed to float only here, at the last step.
Vec2 pt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The % operator keeps the sign of the dividend, so n is added before the second %: mod(-1, 5) is
// 4, not -1. A count of zero or less gives 0 instead of a division by zero.
std::int64_t mod(std::int64_t a, std::int64_t n) { return n <= 0 ? 0 : ((a % n) + n) % n; }

// Puts an entity back on its intended point after the factory may have jittered it; a null entity
// is passed over.
template <class T>
void place_exact(T* entity, Vec2 at) {
  if (entity) entity->set_position(at);
}

}  // namespace

// Wrapping lets layouts write c + 1 or c + 3 without knowing the number of lanes: with five lanes,
// k = 6 is lane 1. With fewer lanes several offsets can fall on the same lane. An empty list gives
// 0.
double ProceduralSpawner::lane_y(std::int64_t k) const {
  const auto n = static_cast<std::int64_t>(lanes.size());
  return n == 0 ? 0.0 : lanes[static_cast<std::size_t>(mod(k, n))];
}

// The shards and the ammo run along lane c + 1 while the spike, from stage 2 on, stands in lane c,
// so with two or more lanes the line of shards is not blocked by it.
void ProceduralSpawner::_spawn_safe_shard_line(double x) {
  const std::int64_t c = cluster_lane_index;
  _spawn_shard(pt(x - 160, lane_y(c + 1)));
  _spawn_shard(pt(x - 90, lane_y(c + 1)));
  if (current_stage > 1) _spawn_shard(pt(x - 20, lane_y(c + 1)));
  if (_should_spawn_ammo_pickup(P::safe_shard_line)) _spawn_ammo_pickup(pt(x + 55, lane_y(c + 1)));
  _maybe_spawn_health_pack(x, P::safe_shard_line);
  if (current_stage > 1) _spawn_static_hazard(pt(x + 110, lane_y(c)));
}

// The shard at x - 40 and the spike at x + 10 share lane c, 50 units apart before jitter: taking
// that shard means leaving the lane at once.
void ProceduralSpawner::_spawn_risk_cluster(double x) {
  const std::int64_t c = cluster_lane_index;
  _spawn_shard(pt(x - 120, lane_y(c + 1)));
  _spawn_shard(pt(x - 40, lane_y(c)));
  _spawn_shard(pt(x + 42, lane_y(c + 2)));
  _spawn_static_hazard(pt(x + 10, lane_y(c)));
  // The roll comes last in the condition, so a draw is taken only when stage and tier both allow a
  // target. Moving it forward would shift later draws from the encounter source for the same seed.
  if (current_stage >= 2 && Policy::tier_rank(_content_tier_id()) >= 2 &&
      encounter_rng.randf() < _stage_cracked_chance(P::risk_cluster))
    _spawn_destroyable_target(pt(x + 170, lane_y(c + 2)));
  if (_should_spawn_ammo_pickup(P::risk_cluster)) _spawn_ammo_pickup(pt(x - 185, lane_y(c + 1)));
  _maybe_spawn_health_pack(x, P::risk_cluster);
  if (current_stage >= 3) _spawn_moving_hazard(pt(x + 135, lane_y(c + 1)), "vertical");
}

// The pickup and the target share one height y, so a craft that collects the ammo is already level
// with the target 260 units further on.
void ProceduralSpawner::_spawn_target_practice(double x) {
  const double mid = (certification_arena_min_y() + certification_arena_max_y()) / 2.0;
  const double h = certification_arena_max_y() - certification_arena_min_y();
  double y = mid;
  // With an arena from 0 to 600 the middle is 300 and the spread is 0.18 * 600, so y lies between
  // 192 and 408. No draw is taken here when jitter is off.
  if (layout_jitter_enabled) y += encounter_rng.randf_range(-TARGET_PRACTICE_SPREAD, TARGET_PRACTICE_SPREAD) * h;
  // Until the simple target has been introduced the pickup is laid whatever ammo is about; after
  // that it needs room.
  if (!simple_target_introduced || _ambient_ammo_has_room()) place_exact(_spawn_ammo_pickup(pt(x - 260, y)), pt(x - 260, y));
  if (DestroyableTarget* target = _spawn_destroyable_target(pt(x, y))) {
    target->set_position(pt(x, y));
    // A radius or damage of zero makes _apply_route_splash return before it draws or strikes
    // anything, so this target breaks without a splash.
    target->route_splash_radius = 0.0;
    target->route_splash_damage = 0;
    target->set_tag("simple_target_practice", true);
  }
}

// Leaves one lane g open, marked by shards, and staggers spikes over the others. The lane list
// must not be empty, since the open lane is indexed directly. The beginner form is chosen by the
// difficulty tier, not by the content tier that _spawn_moving_wall asks for.
void ProceduralSpawner::_spawn_spike_gate(double x) {
  if (_difficulty_tier_id() == "beginner") return _spawn_beginner_gate(x);
  const auto n = static_cast<std::int64_t>(lanes.size());
  const std::int64_t s = current_stage;
  const std::int64_t g = mod(cluster_lane_index + s, n);
  std::vector<std::int64_t> open;
  for (std::int64_t k = 0; k < n; ++k)
    if (k != g) open.push_back(k);
  // The second cap matters with a single lane, where the helper still returns 1 but no lane is
  // left to block.
  const std::int64_t count = std::min(_spike_hazard_count_for_stage(), n - 1);
  for (std::int64_t j = 0; j < count; ++j) {
    // Starting at spawn_index varies which lanes are blocked. With five lanes and g = 2, open is
    // 0, 1, 3, 4; at spawn_index 7 the first spike takes entry 3, lane 4, and the second entry 0,
    // lane 0. As count is at most n - 1, no lane is used twice.
    const std::int64_t lane = open[static_cast<std::size_t>(mod(j + spawn_index, n - 1))];
    _spawn_static_hazard(pt(x + SPIKE_GATE_STAGGER * static_cast<double>(j), lanes[static_cast<std::size_t>(lane)]));
  }
  _spawn_shard(pt(x - 70, lanes[static_cast<std::size_t>(g)]));
  if (s >= 2) _spawn_shard(pt(x + 115, lanes[static_cast<std::size_t>(g)]));
}

// The count grows with the stage up to 4 but stays below the number of lanes while there are at
// least two: with three lanes, stage 4 still gives 2. In stage 1 the clusters before spawn_index 6
// get a single spike.
std::int64_t ProceduralSpawner::_spike_hazard_count_for_stage() const {
  const std::int64_t m = std::max<std::int64_t>(1, static_cast<std::int64_t>(lanes.size()) - 1);
  if (current_stage <= 1) return spawn_index < 6 ? 1 : std::min<std::int64_t>(2, m);
  if (current_stage == 2) return std::min<std::int64_t>(2, m);
  if (current_stage == 3) return std::min<std::int64_t>(3, m);
  return std::min<std::int64_t>(4, m);
}

// The run seed settles which half is walled first, and beginner_gate_count flips it from gate to
// gate. The count is only read here, so the alternation depends on its being advanced elsewhere.
void ProceduralSpawner::_spawn_beginner_gate(double x) {
  // A wall of overlapping spikes across half the arena; the openings alternate.
  const bool upper = mod(beginner_gate_count + current_run_seed, 2) == 0;
  const double mid = (certification_arena_min_y() + certification_arena_max_y()) / 2.0;
  const double from = upper ? mid : certification_arena_min_y();
  const double to = upper ? certification_arena_max_y() : mid;
  // One spike more than there are gaps: a half of 300 units needs 6 gaps, so 7 spikes 50 apart;
  // 320 units need 8 spikes about 45.7 apart. The minimum of two keeps the divisor count - 1 above
  // zero.
  const auto count = std::max<std::int64_t>(2, static_cast<std::int64_t>(std::ceil((to - from) / BEGINNER_GATE_SPIKE_SPACING)) + 1);
  for (std::int64_t k = 0; k < count; ++k) {
    const Vec2 at = pt(x, from + (to - from) * static_cast<double>(k) / static_cast<double>(count - 1));
    if (Hazard* spike = _spawn_static_hazard(at)) {
      // Undoes the factory's jitter; shifted spikes could open gaps in the wall wider than the
      // spacing allows.
      spike->set_position(at);
      spike->set_tag("beginner_gate_opening", std::string(upper ? "upper" : "lower"));
    }
  }
  const double exit_y =
      upper ? certification_arena_min_y() + BEGINNER_GATE_EXIT_INSET : certification_arena_max_y() - BEGINNER_GATE_EXIT_INSET;
  // Both shards lie near the edge of the unwalled half and lead through the opening: with the wall
  // on the high-y half of an arena from 0 to 600, they are at y = 24.
  _spawn_shard(pt(x - 100, exit_y));
  _spawn_shard(pt(x + 95, exit_y));
}

void ProceduralSpawner::_spawn_moving_wall(double x) {
  const std::int64_t c = cluster_lane_index;
  if (_content_tier_id() == "beginner") {
    const double mid = (certification_arena_min_y() + certification_arena_max_y()) / 2.0;
    // For beginners the lane index only picks a side of the middle: with the middle at 300 the
    // mover is centred on 252 or 348, whatever the lanes are.
    const double y = mod(c, 2) == 0 ? mid - MOVING_WALL_BEGINNER_OFFSET : mid + MOVING_WALL_BEGINNER_OFFSET;
    _spawn_moving_hazard(pt(x, y), "vertical", 0.0, true);
    return;
  }
  _spawn_shard(pt(x - 120, lane_y(c + 2)));
  // One shared offset: the two movers keep their spacing and swing in opposite phase.
  const Vec2 d = _jitter({0.0f, 0.0f}, HAZARD_JITTER);
  _spawn_moving_hazard(pt(x, lane_y(c)) + d, "vertical", 0.0, true);
  // A phase of pi is half a cycle, so this mover goes one way while the first goes the other. It
  // has to use the same d, or the 140 units between them would vary.
  if (current_stage >= 2) _spawn_moving_hazard(pt(x + 140, lane_y(c + 1)) + d, "vertical", kPi, true);
}

// Uses the first three lanes directly, not the cluster's lane index, and places no hazard. At
// least one lane is required, since n - 1 is unsigned.
void ProceduralSpawner::_spawn_breather_gap(double x) {
  const std::size_t n = lanes.size();
  // Short lane lists fold onto the last lane: with two lanes the second and third shards both use
  // lane 1.
  const std::size_t one = std::min<std::size_t>(1, n - 1), two = std::min<std::size_t>(2, n - 1);
  _spawn_shard(pt(x - 120, lanes[0]));
  _spawn_shard(pt(x - 40, lanes[one]));
  _spawn_shard(pt(x + 40, lanes[two]));
  if (_should_spawn_ammo_pickup(P::breather_gap)) _spawn_ammo_pickup(pt(x + 120, lanes[one]));
  _maybe_spawn_health_pack(x, P::breather_gap);
}

// The mover shares lane c + 1 with the first shard but is centred 280 units behind it, while the
// spike in lane c stands between the two shards in x.
void ProceduralSpawner::_spawn_storm_mix(double x) {
  const std::int64_t c = cluster_lane_index;
  _spawn_shard(pt(x - 135, lane_y(c + 1)));
  _spawn_shard(pt(x + 75, lane_y(c + 2)));
  _spawn_static_hazard(pt(x - 5, lane_y(c)));
  _spawn_moving_hazard(pt(x + 145, lane_y(c + 1)), "vertical");
}

void ProceduralSpawner::_spawn_diagonal_drift(double x) {
  const std::int64_t c = cluster_lane_index, f = c + 2;
  _spawn_shard(pt(x - 150, lane_y(f)));
  _spawn_shard(pt(x + 80, lane_y(f + 1)));
  _spawn_moving_hazard(pt(x + 20, lane_y(c)), "diagonal");
  // From stage 4 the spike stands 90 units past the second shard in the same lane, so following
  // the shards now calls for a lane change.
  if (current_stage >= 4) _spawn_static_hazard(pt(x + 170, lane_y(c + 3)));
  _maybe_spawn_health_pack(x, P::diagonal_drift);
}

// Offers three neighbouring lanes: S with two shards and no hazard, R with three shards that run
// into a spike, and Pr, which fills with hazards in later stages. With fewer than three lanes
// these would wrap onto each other, hence the fallback.
void ProceduralSpawner::_spawn_split_path(double x) {
  if (lanes.size() < 3) return _spawn_safe_shard_line(x);
  // With five lanes, lane index 3 and stage 2, S is 5 and wraps to lane 0, R is lane 1 and Pr is
  // lane 2.
  const std::int64_t S = cluster_lane_index + current_stage, R = S + 1, Pr = R + 1;
  _spawn_shard(pt(x - 145, lane_y(S)));
  _spawn_shard(pt(x + 90, lane_y(S)));
  _spawn_shard(pt(x - 130, lane_y(R)));
  _spawn_shard(pt(x - 50, lane_y(R)));
  _spawn_shard(pt(x + 30, lane_y(R)));
  _spawn_static_hazard(pt(x + 105, lane_y(R)));
  if (Policy::tier_rank(_content_tier_id()) >= 2 && encounter_rng.randf() < _stage_cracked_chance(P::split_path))
    _spawn_destroyable_target(pt(x + 185, lane_y(R)));
  if (_should_spawn_ammo_pickup(P::split_path)) _spawn_ammo_pickup(pt(x - 210, lane_y(S)));
  if (current_stage >= 3) _spawn_static_hazard(pt(x + 20, lane_y(Pr)));
  if (current_stage >= 4) _spawn_moving_hazard(pt(x + 165, lane_y(Pr)), "vertical");
}

// Lays nothing at all when the content tier does not allow the pattern. With fewer than three
// lanes it hands over to _spawn_split_path, which has the same limit and ends in the safe shard
// line.
void ProceduralSpawner::_spawn_tactical_split(double x) {
  if (!Policy::pattern_allowed_for_tier(P::tactical_split, _content_tier_id())) return;
  if (lanes.size() < 3) return _spawn_split_path(x);
  const std::int64_t S = cluster_lane_index + 1, T = S + 1, Pr = T + 1;
  _spawn_shard(pt(x - 120, lane_y(S)));
  _spawn_shard(pt(x + 120, lane_y(S)));
  // The ammo lies in the target's lane, 170 units ahead of it, and is given without asking whether
  // there is room for more.
  if (current_stage >= 2) _spawn_ammo_pickup(pt(x - 190, lane_y(T)));
  // This roll has no stage or tier test in front of it, so a draw is taken at every stage; only
  // the chance differs.
  if (encounter_rng.randf() < _stage_cracked_chance(P::tactical_split)) _spawn_destroyable_target(pt(x - 20, lane_y(T)));
  _spawn_shard(pt(x + 78, lane_y(T)));
  _spawn_shard(pt(x + 150, lane_y(T)));
  if (current_stage >= 3) _spawn_static_hazard(pt(x + 45, lane_y(Pr)));
  if (current_stage >= 4) _spawn_moving_hazard(pt(x + 185, lane_y(Pr)), "vertical");
}

// Lane R tempts with three close shards and then a spike at x + 110, while lane S gives two shards
// without one. From stage 3 a mover in the lane after R presses on the way out.
void ProceduralSpawner::_spawn_shard_temptation(double x) {
  const std::int64_t S = cluster_lane_index + 2, R = S + 1;
  _spawn_shard(pt(x - 130, lane_y(R)));
  _spawn_shard(pt(x - 60, lane_y(R)));
  _spawn_shard(pt(x + 10, lane_y(R)));
  _spawn_shard(pt(x - 80, lane_y(S)));
  _spawn_shard(pt(x + 60, lane_y(S)));
  _spawn_static_hazard(pt(x + 110, lane_y(R)));
  if (current_stage >= 3) _spawn_moving_hazard(pt(x + 30, lane_y(R + 1)), "vertical");
}

void ProceduralSpawner::_spawn_ammo_line(double x) {
  const std::int64_t a = cluster_lane_index + 1;
  // Ammo comes only if there is room for it and something to shoot nearby; the two shards are laid
  // either way, so the cluster is not empty.
  if (_ambient_ammo_has_room() && _nearby_shootable(x)) _spawn_ammo_pickup(pt(x - 80, lane_y(a)));
  _spawn_shard(pt(x - 160, lane_y(a + 1)));
  _spawn_shard(pt(x + 120, lane_y(a + 2)));
}

// Picks three different lanes from the seed, the segment and the stage alone. No random draw is
// taken, so the same inputs give the same plan and the encounter source is left untouched.
RouteOpeningPlan ProceduralSpawner::_route_opening_tactical_plan(std::int64_t seed, std::int64_t segment_index,
                                                                 std::int64_t stage) const {
  RouteOpeningPlan plan;
  const auto n = static_cast<std::int64_t>(lanes.size());
  // Three roles need three lanes. The plan goes back without held being set here, and the caller
  // falls back to the safe shard line.
  if (n < 3) return plan;
  // With five or more lanes the two outermost are left out: five lanes give the window 1 to 3,
  // four lanes give 0 to 3.
  const std::int64_t start = n >= 5 ? 1 : 0;
  const std::int64_t count = n >= 5 ? n - 2 : n;
  plan.held = true;
  plan.seed = seed;
  plan.segment_index = segment_index;
  plan.stage = stage;
  // Five lanes, seed 7, segment 2, stage 3: 7 + 6 + 15 = 28, and 28 mod 3 is 1, so the safe lane
  // is 2, the shoot lane 3 and the pressure lane wraps round to 1. The three differ because count
  // is at least 3.
  plan.safe_lane = start + mod(seed + 3 * segment_index + 5 * stage, count);
  const std::int64_t r = plan.safe_lane - start;
  plan.shoot_lane = start + mod(r + 1, count);
  plan.pressure_lane = start + mod(r + 2, count);
  return plan;
}

// The outline is a child of the target, so it moves with it and goes when it goes. The last point
// repeats the first to close the line.
void ProceduralSpawner::_decorate_route_opening_target(DestroyableTarget* target) {
  if (!target) return;
  auto* outline = target->make_child<plat::Line2D>("RouteOpeningSilhouette");
  outline->set_points(
      {{-52, -18}, {-34, -48}, {18, -52}, {52, -22}, {52, 22}, {18, 52}, {-34, 48}, {-52, 18}, {-52, -18}});
  outline->set_width(4.5f);
  outline->set_default_color({0.25f, 0.95f, 0.9f, 0.96f});
}

// Makes a mover through the factory and then fixes its place and swing, so that it covers only the
// planned lane.
MovingHazard* ProceduralSpawner::_spawn_route_opening_linked_hazard(Vec2 position, std::string_view motion_mode) {
  MovingHazard* mover = _spawn_moving_hazard(position, motion_mode);
  if (!mover) return nullptr;
  mover->set_position(position);
  // The origin has to be moved along with the position: once the mover is in the tree,
  // hazard_envelope_of takes the origin as the centre of its motion.
  mover->origin_x = position.x;
  mover->origin_y = position.y;
  mover->set_tag("route_opening_linked", true);
  // Together with the mover's half size of 25 this gives an envelope 67 units up and down; the
  // zero below keeps it 25 units to each side in every motion mode.
  mover->amplitude = LINKED_MOVER_AMPLITUDE;
  mover->horizontal_amplitude = 0.0;
  mover->configure_projectile_damage(true, 1);
  auto* mark = mover->make_child<plat::Line2D>("RouteOpeningShootMark");
  mark->set_points({{-18, -18}, {18, 18}, {18, -18}, {-18, 18}});
  mark->set_width(3.5f);
  mark->set_default_color({0.25f, 0.95f, 0.9f, 0.94f});
  return mover;
}

// Puts ammo, cracked target and linked mover in the shoot lane, shards in the safe lane and later
// hazards in the pressure lane. Because the plan depends on spawn_index, consecutive clusters can
// swap these lanes.
void ProceduralSpawner::_spawn_cracked_blocker_choice(double x) {
  if (!Policy::pattern_allowed_for_tier(P::cracked_blocker_choice, _content_tier_id())) return;
  const RouteOpeningPlan plan = _route_opening_tactical_plan(current_run_seed, spawn_index, current_stage);
  if (!plan.held) return _spawn_safe_shard_line(x);
  const double safe = lanes[static_cast<std::size_t>(plan.safe_lane)];
  const double shoot = lanes[static_cast<std::size_t>(plan.shoot_lane)];
  const double pressure = lanes[static_cast<std::size_t>(plan.pressure_lane)];
  _spawn_ammo_pickup(pt(x + plan.ammo_offset_x, shoot));
  const Vec2 target_at = pt(x + plan.target_offset_x, shoot);
  if (DestroyableTarget* target = _spawn_destroyable_target(target_at)) {
    // The target has to stand exactly on the shoot lane, in line with the linked mover, which is
    // fixed in the same way.
    target->set_position(target_at);
    _decorate_route_opening_target(target);
  }
  _spawn_route_opening_linked_hazard(pt(x + plan.linked_hazard_offset_x, shoot), plan.linked_motion_mode);
  _spawn_shard(pt(x - 130, safe));
  _spawn_shard(pt(x + 90, safe));
  // The pressure lane gets its shard at stage 3; from stage 4 a spike follows 210 units behind it.
  if (current_stage >= 3) _spawn_shard(pt(x - 60, pressure));
  if (current_stage >= 4) _spawn_static_hazard(pt(x + 150, pressure));
}

// Lane S holds two shards and no burden. Lane B holds four, with the burden at x + 50 between the
// second and the third, so the last two lie beyond it.
void ProceduralSpawner::_spawn_burden_bait(double x) {
  const std::int64_t S = cluster_lane_index + current_stage, B = S + 1;
  for (double dx : {-150.0, -60.0}) _spawn_shard(pt(x + dx, lane_y(S)));
  // The assertion compares the constant with a literal and does not count the loop's offsets, so a
  // change to a list means changing the list, the literal and the constant together.
  static_assert(BURDEN_BAIT_SAFE_SHARDS == 2);
  for (double dx : {-190.0, -100.0, 150.0, 240.0}) _spawn_shard(pt(x + dx, lane_y(B)));
  static_assert(BURDEN_BAIT_RISK_SHARDS == 4);
  const std::string_view id = _choose_burden_id();
  _spawn_negative_artifact(pt(x + 50, lane_y(B)), id);
  if (current_stage >= 5) _spawn_static_hazard(pt(x + 170, lane_y(B + 1)));
}

// A column of spikes fills every lane but g. From stage 5 a second column 90 units later leaves g
// and the next lane open, giving room to move after the first. At least one lane is needed.
void ProceduralSpawner::_spawn_hazard_passage(double x) {
  const auto n = static_cast<std::int64_t>(lanes.size());
  const std::int64_t g = mod(cluster_lane_index + current_stage, n);
  for (std::int64_t k = 0; k < n; ++k) {
    if (k == g) continue;
    _spawn_static_hazard(pt(x, lanes[static_cast<std::size_t>(k)]));
    // With five lanes, lane index 2 and stage 5, g is 2: the first column blocks 0, 1, 3 and 4,
    // the second only 0, 1 and 4.
    if (current_stage >= 5 && k != mod(g + 1, n)) _spawn_static_hazard(pt(x + 90, lanes[static_cast<std::size_t>(k)]));
  }
  // Lies 180 units ahead of the wall to show which lane is open.
  _spawn_shard(pt(x - 180, lanes[static_cast<std::size_t>(g)]));
}

// Every lane but one gets two spikes 70 units apart, so five lanes give eight spikes and one
// shard. The shard marks the safe lane between the two columns.
void ProceduralSpawner::_spawn_dense_pressure_wave(double x) {
  if (!Policy::pattern_allowed_for_tier(P::dense_pressure_wave, _content_tier_id())) return;
  const auto n = static_cast<std::int64_t>(lanes.size());
  const std::int64_t safe = mod(cluster_lane_index + 2, n);
  for (std::int64_t k = 0; k < n; ++k) {
    const double y = lanes[static_cast<std::size_t>(k)];
    if (k == safe) {
      _spawn_shard(pt(x, y));
    } else {
      _spawn_static_hazard(pt(x - 30, y));
      _spawn_static_hazard(pt(x + 40, y));
    }
  }
  if (current_stage < 5) return;
  // The mover takes the lane farthest from the safe one; with one lane there is none.
  std::int64_t far = -1;
  // Below any real distance, so the first lane tried is accepted.
  double far_distance = -1.0;
  for (std::int64_t k = 0; k < n; ++k) {
    if (k == safe) continue;
    // Measured in y, not in lane numbers, so uneven spacing counts. The strict comparison keeps
    // the lower lane on a tie: with five even lanes and safe lane 2, lanes 0 and 4 tie and lane 0
    // is taken.
    const double d = std::abs(lanes[static_cast<std::size_t>(k)] - lanes[static_cast<std::size_t>(safe)]);
    if (d > far_distance) {
      far = k;
      far_distance = d;
    }
  }
  if (far >= 0) _spawn_moving_hazard(pt(x + 100, lanes[static_cast<std::size_t>(far)]), "vertical");
}

// Four shards in one lane and no hazard at any stage.
void ProceduralSpawner::_spawn_recovery_lane(double x) {
  const std::int64_t r = cluster_lane_index + 2;
  for (double dx : {-130.0, -60.0, 20.0, 90.0}) _spawn_shard(pt(x + dx, lane_y(r)));
  // At stage 1 the roll is skipped altogether, so no draw is taken.
  if (current_stage >= 2 && encounter_rng.randf() < RECOVERY_AMMO_CHANCE) _spawn_ammo_pickup(pt(x + 150, lane_y(r)));
  _maybe_spawn_health_pack(x, P::recovery_lane);
}

}  // namespace game
