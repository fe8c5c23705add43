// The entity factory: every course entity the layouts place (Run Sparks,
// Blue Ammo, health packs, static spikes, cracked targets, moving hazards and
// Burdens). Each builder makes one overlap area, names it, places it with its
// jitter, gives it its behaviour, draws it from named layers, gives it one
// collision shape, adds it as the spawner's last child and wires its reports
// to the relays. The layer names are a contract: the facet pass and the
// portal view find a course body by "ShardShape", "AmmoBulletCapsuleShape",
// "GreenHealthPackBody", "HazardShape", "CrackedTargetShape" and
// "MovingHazardShape". The factory also holds the ambient ammo and health
// pack rolls.
#include <algorithm>
#include <cmath>

#include "game/course/course_entities.h"
#include "game/course/entity_shapes.h"
#include "game/course/procedural_spawner.h"
#include "game/course/shard.h"
#include "game/craft/player_controller.h"

namespace game {

namespace {

using plat::Color;
using plat::Vec2;

// Measured to both sides of the asked x; _nearby_shootable also requires the target to be ahead of
// the craft.
constexpr double NEARBY_SHOOTABLE_RANGE = 900.0;  // units from the asked x
constexpr double AMMO_ROLL_SCALE = 0.6;           // of the chance
constexpr double AMMO_ROLL_CAP = 0.85;
constexpr double HEALTH_PACK_OFFSET_X = 160.0;    // units past the anchor
// Used for the pack's collision circle and for the overlap test in _settle_health_pack_lane, so
// the lane search always measures the circle that was really laid.
constexpr float HEALTH_PACK_RADIUS = 23.0f;       // units
constexpr double MOVER_AMPLITUDE_LOW = 64.0;      // units at difficulty 0 ...
constexpr double MOVER_AMPLITUDE_HIGH = 82.0;     // ... and 1
constexpr double DIAGONAL_HORIZONTAL_AMPLITUDE = 70.0;
constexpr double OTHER_HORIZONTAL_AMPLITUDE = 58.0;
constexpr double BEGINNER_MOVER_AMPLITUDE = 36.0;
constexpr double BEGINNER_MOVER_SPEED = 1.15;     // rad/s
constexpr double BEGINNER_HORIZONTAL_AMPLITUDE = 36.0;

using entity_shapes::fill;
using entity_shapes::stroke;
using entity_shapes::with_alpha;

// Corners run in order round the edge, since a crossed order would fill as a bow-tie. The argument
// is half the side: square(30) is 60 units wide.
std::vector<Vec2> square(float half) { return {{-half, -half}, {half, -half}, {half, half}, {-half, half}}; }

// The motion modes a mover knows; anything else moves (and is drawn) vertically.
std::string_view normalized_motion_mode(std::string_view mode) {
  // Returns either the caller's own view or a literal, so the result is valid only as long as the
  // caller's text. _spawn_moving_hazard therefore copies it into a string before storing it on the
  // mover.
  return mode == "horizontal" || mode == "diagonal" ? mode : std::string_view("vertical");
}

}  // namespace

// All builders share this order: the entity is built under a unique_ptr, add_entity takes
// ownership, and only the returned raw pointer is used afterwards. The spawner owns the entity, so
// callers must not delete what they get back.
Shard* ProceduralSpawner::_spawn_shard(Vec2 position) {
  auto shard = std::make_unique<Shard>("ProceduralShard");
  shard->set_position(_jitter(position, SHARD_JITTER));
  fill(shard.get(), "ShardGlow", with_alpha(VISUAL_SHARD_COLOR, 0.28f), {{0, -30}, {30, 0}, {0, 30}, {-30, 0}});
  fill(shard.get(), "ShardShape", VISUAL_SHARD_COLOR, {{0, -20}, {20, 0}, {0, 20}, {-20, 0}});
  stroke(shard.get(), "ShardFacetLine", 2.0f, {1.0f, 1.0f, 0.72f, 0.86f}, {{0, -15}, {0, 15}, {-15, 0}, {15, 0}});
  // The pickup circle follows shard_pickup_radius as it stands when the shard is built, while the
  // drawn diamond stays 20 units from centre to tip whatever the radius.
  shard->make_child<plat::CollisionShape2D>("Shape", plat::CircleShape{static_cast<float>(shard_pickup_radius)});
  Shard* live = add_entity(std::move(shard));
  live->shard_collected.connect(this, "_on_spawned_shard_collected", [this] { _on_spawned_shard_collected(); });
  return live;
}

AmmoPickup* ProceduralSpawner::_spawn_ammo_pickup(Vec2 position) {
  auto ammo = std::make_unique<AmmoPickup>("ProceduralAmmoPickup");
  ammo->set_position(_jitter(position, AMMO_JITTER));
  fill(ammo.get(), "AmmoGlow", with_alpha(VISUAL_AMMO_COLOR, 0.24f),
       {{-34, -16}, {16, -16}, {36, 0}, {16, 16}, {-34, 16}, {-26, 0}});
  fill(ammo.get(), "AmmoBulletCapsuleShape", VISUAL_AMMO_COLOR,
       {{-24, -10}, {12, -10}, {28, 0}, {12, 10}, {-24, 10}, {-18, 0}});
  stroke(ammo.get(), "AmmoCoreLine", 4.0f, {1.0f, 1.0f, 1.0f, 0.9f}, {{-12, 0}, {12, 0}});
  stroke(ammo.get(), "BlueAmmoBandMarks", 2.0f, {0.02f, 0.1f, 0.12f, 0.78f}, {{-10, -9}, {-10, 9}, {4, -9}, {4, 9}});
  // One circle of 22 units stands for the whole bullet, whose drawn body reaches from -24 to 28 in
  // x but only 10 units up and down. The pickup therefore reaches further vertically than the
  // drawing shows.
  ammo->make_child<plat::CollisionShape2D>("Shape", plat::CircleShape{22.0f});
  AmmoPickup* live = add_entity(std::move(ammo));
  live->ammo_collected.connect(this, "_on_spawned_ammo_collected",
                               [this](std::int64_t amount) { _on_spawned_ammo_collected(amount); });
  return live;
}

plat::Area2D* ProceduralSpawner::_spawn_health_pack(Vec2 position) {
  auto pack = std::make_unique<plat::Area2D>("ProceduralHealthPack");
  pack->set_position(_jitter(position, HEALTH_JITTER));
  // A pack is a plain Area2D with no class of its own, so this tag is what marks it as a health
  // pack.
  pack->set_tag("cindral_health_pack", true);
  fill(pack.get(), "HealthPackGlow", with_alpha(VISUAL_HEALTH_COLOR, 0.22f), square(30));
  fill(pack.get(), "GreenHealthPackBody", VISUAL_HEALTH_COLOR, {{-22, -18}, {22, -18}, {22, 18}, {-22, 18}});
  const Color plus{0.02f, 0.18f, 0.09f, 0.92f};
  stroke(pack.get(), "HealthPlusVertical", 7.0f, plus, {{0, -13}, {0, 13}});
  stroke(pack.get(), "HealthPlusHorizontal", 7.0f, plus, {{-13, 0}, {13, 0}});
  pack->make_child<plat::CollisionShape2D>("Shape", plat::CircleShape{HEALTH_PACK_RADIUS});
  plat::Area2D* live = add_entity(std::move(pack));
  // The pack reports only the body that entered, so the lambda adds the pack itself. It holds a
  // NodeRef and not a raw pointer: if the pack is already destroyed, the relay receives null
  // instead of a dangling address.
  live->body_entered.connect(this, "_on_spawned_health_pack_body_entered",
                             [this, ref = plat::NodeRef<plat::Area2D>(live)](plat::Node* body) {
                               _on_spawned_health_pack_body_entered(body, ref.get());
                             });
  return live;
}

Hazard* ProceduralSpawner::_spawn_static_hazard(Vec2 position) {
  auto spike = std::make_unique<Hazard>("ProceduralSpikeHazard");
  spike->set_position(_jitter(position, HAZARD_JITTER));
  fill(spike.get(), "HazardShape", VISUAL_HARD_DANGER_COLOR, {{-24, 34}, {0, -34}, {24, 34}});
  fill(spike.get(), "DangerCore", {0.34f, 0.025f, 0.018f, 0.88f}, {{-11, 18}, {0, -16}, {11, 18}});
  stroke(spike.get(), "HardDangerEdge", 4.0f, {1.0f, 0.82f, 0.16f, 0.82f}, {{-24, 34}, {0, -34}, {24, 34}, {-24, 34}});
  fill(spike.get(), "TelegraphShape", {1.0f, 0.82f, 0.16f, 0.36f}, {{-36, 44}, {0, -48}, {36, 44}});
  // The box is 40 by 54 within a drawn triangle of 48 by 68, so grazing the base corners or the
  // very tip does not hit. The larger telegraph is drawing only. FOLLOWUP_HALF_EXTENTS in the
  // candidate checks is half of this box.
  spike->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{40.0f, 54.0f}});
  Hazard* live = add_entity(std::move(spike));
  live->player_hit.connect(this, "_on_spawned_player_hit", [this] { _on_spawned_player_hit(); });
  return live;
}

// Returns null when the content tier admits no breakable targets. Nothing has been built or added
// by then, so a caller must check the result before using it.
DestroyableTarget* ProceduralSpawner::_spawn_destroyable_target(Vec2 position) {
  if (!CindralEncounterPolicy::hostile_role_allowed(HostileRole::breakable_target, _content_tier_id())) return nullptr;
  auto target = std::make_unique<DestroyableTarget>("ProceduralCrackedTarget");
  target->set_position(_jitter(position, TARGET_JITTER));
  const std::vector<Vec2> outline = {{-34, -30}, {20, -34}, {36, -10}, {30, 34}, {-28, 34}, {-36, 8}};
  fill(target.get(), "CrackedTargetShape", VISUAL_CRACKED_TARGET_COLOR, outline);
  // The stroke needs its first point repeated at the end to draw the last edge; the fill takes the
  // six corners as they are. That is why the outline is copied and not moved.
  std::vector<Vec2> closed = outline;
  closed.push_back(outline.front());
  stroke(target.get(), "CrackedTargetOutline", 3.0f, {0.02f, 0.09f, 0.12f, 0.9f}, std::move(closed));
  stroke(target.get(), "CrackLine", 4.0f, {1.0f, 0.96f, 0.45f, 1.0f}, {{-20, -24}, {2, -4}, {-8, 10}, {20, 26}});
  fill(target.get(), "ShootableTelegraphShape", {0.25f, 0.95f, 0.9f, 0.22f}, square(48));
  target->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{62.0f, 62.0f}});
  DestroyableTarget* live = add_entity(std::move(target));
  live->player_hit.connect(this, "_on_spawned_player_hit", [this] { _on_spawned_player_hit(); });
  live->target_hit.connect(this, "_on_spawned_target_hit", [this] { _on_spawned_target_hit(); });
  live->target_destroyed.connect(this, "_on_spawned_target_destroyed", [this] { _on_spawned_target_destroyed(); });
  // The target passes itself along as the source of the splash. The NodeRef gives the relay null
  // if the target has gone by the time the report arrives.
  live->route_splash_requested.connect(
      this, "_on_route_splash_requested",
      [this, ref = plat::NodeRef<DestroyableTarget>(live)](Vec2 center, double radius, std::int64_t damage) {
        _on_route_splash_requested(center, radius, damage, ref.get());
      });
  return live;
}

MovingHazard* ProceduralSpawner::_spawn_moving_hazard(Vec2 position, std::string_view motion_mode, double phase_offset,
                                                      bool exact_position) {
  // 1. The content tier's role gate and its movers per cluster.
  const std::string_view tier = _content_tier_id();
  // The cap counts movers in the current cluster, and cluster_moving_count must be set to zero
  // before each layout, as debug_spawn_pattern does. With a cap of 1 the second call returns null.
  // The single-axis role is the minimum for every mode, diagonal included.
  if (!CindralEncounterPolicy::hostile_role_allowed(HostileRole::single_axis_mover, tier) ||
      cluster_moving_count >= CindralEncounterPolicy::max_moving_hazards(tier))
    return nullptr;
  // 2. A diagonal mover below its tier moves vertically; so does an unknown mode.
  std::string_view mode = normalized_motion_mode(motion_mode);
  // A refused diagonal is replaced, not dropped, so the layout keeps its mover. This comes before
  // the shapes are chosen, so the mover is drawn with the motion it will really have.
  if (mode == "diagonal" && !CindralEncounterPolicy::hostile_role_allowed(HostileRole::diagonal_mover, tier))
    mode = "vertical";
  // 3-6. Counted, named, placed, drawn, given its box.
  ++cluster_moving_count;
  // The count went up only after both gates had passed, so a refused call does not use up a place
  // under the cap.
  auto mover = std::make_unique<MovingHazard>("ProceduralMovingHazard");
  // An exact position skips the jitter, for a caller whose layout depends on the very point it
  // asked for.
  mover->set_position(exact_position ? position : _jitter(position, HAZARD_JITTER));
  const Color body = VISUAL_CRACKED_TARGET_COLOR;  // every mover can be shot
  std::vector<Vec2> shape, motion_line;
  // Outline and motion line tell the player which way the mover swings. The choice is visual only:
  // every mode gets the same 50 by 50 box below.
  if (mode == "diagonal") {
    shape = {{-30, -22}, {16, -34}, {34, 16}, {-16, 34}};
    motion_line = {{-30, -30}, {30, 30}};
  } else if (mode == "horizontal") {
    shape = {{-38, -20}, {38, -20}, {38, 20}, {-38, 20}};
    motion_line = {{-40, 0}, {40, 0}};
  } else {
    shape = {{0, -34}, {34, 0}, {0, 34}, {-34, 0}};
    motion_line = {{0, -36}, {0, 36}};
  }
  fill(mover.get(), "MovingHazardShape", body, std::move(shape));
  fill(mover.get(), "MovingHazardCore", {0.02f, 0.16f, 0.16f, 0.84f}, {{0, -16}, {16, 0}, {0, 16}, {-16, 0}});
  stroke(mover.get(), "MotionReadLine", 4.0f, {0.62f, 0.82f, 1.0f, 0.72f}, std::move(motion_line));
  fill(mover.get(), "MovingHazardTelegraphShape", with_alpha(body, 0.22f), square(40));
  mover->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{50.0f, 50.0f}});
  // 7. In the world: its position becomes the origin of its swing.
  MovingHazard* live = add_entity(std::move(mover));
  // 8. Its swing.
  live->speed = moving_hazard_oscillation_speed(difficulty, speed_multiplier());
  // Linear in difficulty: 0 gives 64 units, 0.5 gives 64 + 18 * 0.5 = 73, and 1 gives 82.
  live->amplitude = MOVER_AMPLITUDE_LOW + (MOVER_AMPLITUDE_HIGH - MOVER_AMPLITUDE_LOW) * difficulty;
  live->horizontal_amplitude = mode == "diagonal" ? DIAGONAL_HORIZONTAL_AMPLITUDE : OTHER_HORIZONTAL_AMPLITUDE;
  // Copied into the mover's own string, because the view may point into text owned by the caller.
  live->motion_mode = std::string(mode);
  live->phase_offset = phase_offset;
  // Has to follow the general values, since it overwrites them: beginner movers swing 36 units on
  // either axis at a fixed 1.15 rad/s, whatever the difficulty or run speed. Mode and phase stay
  // as asked. The test is on the content tier, the same one that gates the roles above.
  if (tier == "beginner") {
    live->amplitude = BEGINNER_MOVER_AMPLITUDE;
    live->speed = BEGINNER_MOVER_SPEED;
    live->horizontal_amplitude = BEGINNER_HORIZONTAL_AMPLITUDE;
  }
  // 9-11. It can be shot; its reports go to the spawner.
  stroke(live, "BreakableFractureMark", 3.0f, {0.85f, 1.0f, 0.96f, 1.0f}, {{-10, -24}, {4, -8}, {-4, 8}, {10, 24}});
  live->configure_projectile_damage(true, 1);
  // The string handed on is the mover's own report; the relay ignores it and only counts.
  live->hazard_destroyed.connect(this, "_on_moving_hazard_destroyed",
                                 [this](const std::string& kind) { _on_moving_hazard_destroyed(kind); });
  live->player_hit.connect(this, "_on_spawned_player_hit", [this] { _on_spawned_player_hit(); });
  return live;
}

// Null when the content tier admits no Burdens. The id is stored as given, without a check: an
// unknown one still makes a Burden, drawn with the default hexagon.
NegativeArtifact* ProceduralSpawner::_spawn_negative_artifact(Vec2 position, std::string_view burden_id) {
  if (!CindralEncounterPolicy::hostile_role_allowed(HostileRole::optional_burden, _content_tier_id())) return nullptr;
  auto burden = std::make_unique<NegativeArtifact>("ProceduralNegativeArtifact_" + std::string(burden_id));
  burden->set_position(_jitter(position, ARTIFACT_JITTER));
  burden->artifact_id = std::string(burden_id);
  fill(burden.get(), "NegativeArtifactWarning", with_alpha(VISUAL_NEGATIVE_ARTIFACT_COLOR, 0.22f),
       {{0, -36}, {32, -18}, {32, 18}, {0, 36}, {-32, 18}, {-32, -18}});
  std::vector<Vec2> outer, centre;
  // Only the drawing depends on the id; the warning hexagon, the mark and the 23-unit circle are
  // the same for every Burden, so a new id needs no change here to be playable.
  if (burden_id == "slow_step") {
    outer = {{-22, -18}, {22, -18}, {0, 24}};
    centre = {{-10, -10}, {10, -10}, {0, 12}};
  } else if (burden_id == "magnet_jam") {
    // A crossed quadrilateral: the bow-tie fills as drawn.
    outer = {{-20, -20}, {20, 20}, {20, -20}, {-20, 20}};
    centre = {{-8, -8}, {8, 8}, {8, -8}, {-8, 8}};
  } else {
    outer = {{0, -24}, {22, -12}, {22, 12}, {0, 24}, {-22, 12}, {-22, -12}};
    centre = {{0, -12}, {12, -6}, {12, 6}, {0, 12}, {-12, 6}, {-12, -6}};
  }
  fill(burden.get(), "BurdenShape", VISUAL_NEGATIVE_ARTIFACT_COLOR, std::move(outer));
  fill(burden.get(), "BurdenDarkCenter", {0.08f, 0.03f, 0.025f, 0.9f}, std::move(centre));
  stroke(burden.get(), "BurdenWarningMark", 3.0f, {1.0f, 0.9f, 0.4f, 0.92f}, {{-12, -12}, {12, 12}, {12, -12}, {-12, 12}});
  // The circle is smaller than the warning hexagon, which reaches 36 units up and down, so the
  // craft can enter the warning's edge without taking the Burden.
  burden->make_child<plat::CollisionShape2D>("Shape", plat::CircleShape{23.0f});
  NegativeArtifact* live = add_entity(std::move(burden));
  live->negative_artifact_collected.connect(
      this, "_on_spawned_negative_artifact_collected",
      [this](const std::string& id) { _on_spawned_negative_artifact_collected(id); });
  return live;
}

// Without a build profile the count is taken as 0 of 6, so there is room. The comparison is
// strict: 6 of 6 has none, and neither does a maximum of 0.
bool ProceduralSpawner::_ambient_ammo_has_room() const {
  const std::int64_t current = build_profile_held ? build_profile.current_ammo : 0;
  const std::int64_t maximum = build_profile_held ? build_profile.max_ammo : 6;
  return current < maximum;
}

bool ProceduralSpawner::_nearby_shootable(double x) const {
  const PlayerController* c = craft();
  if (!c) return false;
  const double craft_x = c->position().x;
  for (const auto& child : children()) {
    // _enforce_runtime_admission sets this tag once a cluster's proof succeeds. A target in a
    // cluster still being laid does not carry it yet and so does not count, because it may still
    // be destroyed.
    if (pending_deletion(child.get()) || !child->has_tag("admission_model")) continue;
    const plat::Node2D* item = as_course_item(child.get());
    // With the craft at 1000 and x at 2000, a target at 1200 counts (800 away), one at 1050 does
    // not (950 away), and one at 990 is already behind. The height plays no part.
    if (!item || item->position().x <= craft_x || std::abs(item->position().x - x) > NEARBY_SHOOTABLE_RANGE) continue;
    const CourseKind kind = kind_of(item);
    // The casts here and below rest on kind_of: each is made only after the kind has named the
    // matching class.
    if (kind == CourseKind::cracked_target && !static_cast<const DestroyableTarget*>(item)->destroyed) return true;
    if (kind == CourseKind::moving_hazard) {
      const auto* m = static_cast<const MovingHazard*>(item);
      if (m->projectile_damageable && !m->destroyed) return true;
    }
  }
  return false;
}

bool ProceduralSpawner::_should_spawn_ammo_pickup(PatternId pattern) {
  // Both gates come before the random draw, so a refused call takes nothing from encounter_rng and
  // later rolls keep their sequence. They also mean that the quiet_start cut below can apply only
  // at stage 2.
  if (!_ambient_ammo_has_room() || current_stage < 2) return false;
  double chance = _stage_ammo_chance(pattern);
  const std::string_view modifier = _run_modifier_id();
  if (modifier == "fracture_field") chance += 0.12;
  else if (modifier == "shard_surge") chance += 0.02;
  else if (modifier == "quiet_start" && current_stage <= 2) chance -= 0.02;
  if (_starter_kit_id() == "gunner" && (pattern == PatternId::split_path || pattern == PatternId::risk_cluster))
    chance += 0.08;
  // The bonuses are added first and scaled with the rest: a chance of 0.5 with fracture_field is
  // 0.62, and 0.6 * 0.62 = 0.372. The cap bites only above a chance of about 1.42, and a negative
  // sum becomes 0, which never wins.
  return encounter_rng.randf() < std::clamp(AMMO_ROLL_SCALE * chance, 0.0, AMMO_ROLL_CAP);
}

// Pattern comes before stage: a breather or Recovery Lane has 0.12 at any stage. A beginner at
// stage 3 gets 0.075 + 0.025 = 0.1 elsewhere. With these numbers the result runs from 0.015 to
// 0.145, so the clamp only guards later changes. The adjustment goes by the selected difficulty
// tier, not the content tier.
double ProceduralSpawner::_stage_health_pack_chance(PatternId pattern) const {
  double chance = 0.0;
  if (pattern == PatternId::breather_gap || pattern == PatternId::recovery_lane) chance = 0.12;
  else if (current_stage <= 1) chance = 0.035;
  else if (current_stage == 2) chance = 0.06;
  else chance = 0.075;
  const std::string_view tier = _difficulty_tier_id();
  if (tier == "beginner") chance += 0.025;
  else if (tier == "impossible") chance -= 0.02;
  return std::clamp(chance, 0.0, 0.16);
}

// Lays at most one pack, forced if one is owed and rolled otherwise, and leaves it in
// cluster_health_pack for _settle_health_pack_lane. That step recomputes the lane from
// spawn_index, so the index must not advance between the two.
void ProceduralSpawner::_maybe_spawn_health_pack(double anchor_x, PatternId pattern) {
  const Vec2 point{static_cast<float>(anchor_x + HEALTH_PACK_OFFSET_X), static_cast<float>(lane_y(spawn_index + 2))};
  if (_should_force_health_pack(pattern)) {
    // The snapshot must be taken before the next two lines overwrite the owed flag and the
    // cooldown; it is what lets the settling step undo them.
    cluster_health_pack = {_spawn_health_pack(point), true, health_recovery_needed, health_recovery_cooldown_clusters};
    health_recovery_needed = false;
    health_recovery_cooldown_clusters = HEALTH_RECOVERY_COOLDOWN_CLUSTERS;
    return;
  }
  // No roll for the first two spawn indices, at full health, or while another pack is active.
  // These tests come before the draw, so they leave the random sequence alone.
  if (spawn_index < 2 || player_health_current >= player_health_maximum || _has_active_health_pack()) return;
  if (encounter_rng.randf() >= _stage_health_pack_chance(pattern)) return;
  // A rolled pack leaves the owed flag and the cooldown as they were, so it is marked as not
  // forced and nothing is restored if it is dropped.
  cluster_health_pack = {_spawn_health_pack(point), false, health_recovery_needed, health_recovery_cooldown_clusters};
}

void ProceduralSpawner::_settle_health_pack_lane(std::size_t first_new) {
  // Taken out and cleared at once, so that no return path below leaves this cluster's pack for the
  // next one to settle again.
  ClusterHealthPack laid = cluster_health_pack;
  cluster_health_pack = {};
  plat::Area2D* pack = laid.pack.get();
  if (!pack) return;
  // The pack is laid two lanes over; that lane may hold the cluster's own
  // target, mover or spike, which a damaged craft cannot afford to touch.
  std::vector<HazardEnvelope> hazards;
  const auto& kids = children();
  for (std::size_t i = first_new; i < kids.size(); ++i) {
    const plat::Node* child = kids[i].get();
    const HostileRole role = _hostile_role_for(child);
    // Burdens are left out, so the pack may share a lane with one. The pack itself lies in this
    // range too and must not block its own place.
    if (role == HostileRole::none || role == HostileRole::optional_burden || pending_deletion(child)) continue;
    if (std::optional<HazardEnvelope> e = hazard_envelope_of(child)) hazards.push_back(*e);
  }
  const auto n = static_cast<std::int64_t>(lanes.size());
  // The same lane that _maybe_spawn_health_pack asked for, brought into range: spawn index 4 over
  // three lanes gives 6 mod 3 = 0.
  const std::int64_t first_lane = ((spawn_index + 2) % n + n) % n;
  // The vertical jitter the pack already received. A pack at 312 on a lane at 300 keeps its 12
  // units in every lane tried, so the first try tests the place where it already stands.
  const float offset_y = pack->position().y - static_cast<float>(lane_y(first_lane));
  const float reach = HEALTH_PACK_RADIUS;
  for (std::int64_t k = 0; k < n; ++k) {
    const Vec2 at{pack->position().x, static_cast<float>(lane_y(first_lane + k)) + offset_y};
    const bool clear = std::none_of(hazards.begin(), hazards.end(), [&](const HazardEnvelope& e) {
      // The circle is tested as its bounding box, which is slightly strict at the corners. Against
      // a spike box with half extents 20 and 27 the limits are 43 units across and 50 up or down.
      // The pack is clear when either distance reaches its limit, so touching edges pass.
      return std::abs(at.x - e.origin.x) < e.half_extents.x + reach && std::abs(at.y - e.origin.y) < e.half_extents.y + reach;
    });
    if (clear) {
      pack->set_position(at);
      return;
    }
  }
  // No lane is clear: no pack, and a forced one stays owed.
  plat::Node::destroy(pack);
  // Puts back both values that _maybe_spawn_health_pack changed, so a later cluster can be made to
  // lay the owed pack. Without this the player would lose it and wait out the cooldown as well.
  if (laid.forced) {
    health_recovery_needed = laid.recovery_needed_before;
    health_recovery_cooldown_clusters = laid.cooldown_before;
  }
}

// Counts every destroyed mover alike; the reported string is not used.
void ProceduralSpawner::_on_moving_hazard_destroyed(const std::string&) { ++moving_hazards_destroyed; }

}  // namespace game
