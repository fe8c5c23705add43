// Everything a boss stage puts into the world: the boss body riding ahead of
// the craft, its waves (red triangles, purple and orange movers, small red
// shards), its aimed cannon bolts and their shatter, the teal weak point and
// the Blue Ammo capsules. The stage's clock (run_scene_boss.cpp) decides when;
// the timetable of each turn is game/run/boss_stage_rules.h.
//
// Every spawn is a child of the run scene (the weak point a child of the
// body), never of the spawner, so neither the spawner's clean-up nor the
// bolts' obstacle test ever sees one. The groups tag them for the stage:
// "boss_stage_entity" the body, "boss_stage_weak_point" the weak point,
// "boss_stage_hazard" every other spawn (cleared at the end, culled behind the
// craft), "boss_damaging_attack" those that hurt (the route danger test),
// "boss_attack_bolt" the bolts, "boss_stage_small_red_shard" the shards a shot
// removes. The layer names are a contract with the facet pass and the portal
// view.
#include <algorithm>
#include <cmath>

#include "game/craft/player_controller.h"
#include "game/course/course_entities.h"
#include "game/course/encounter_policy.h"
#include "game/course/entity_shapes.h"
#include "game/course/procedural_spawner.h"
#include "game/course/shard.h"
#include "game/run/boss_entities.h"
#include "game/run/boss_stage_rules.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/scene_tree.h"
#include "platform/strings.h"

namespace game {

namespace {

using plat::Color;
using plat::Vec2;

// Used both to draw the muzzle and to place a new bolt, so the shot starts where the muzzle is
// drawn. The barrel sits at -126 and its tip reaches -160, and the muzzle outline spans -190 to
// -158, so the two just overlap.
constexpr Vec2 BOSS_MUZZLE_OFFSET{-174.0f, 0.0f};      // from the body's centre
constexpr Vec2 BOSS_WEAK_POINT_OFFSET{-74.0f, 0.0f};   // from the body's centre: 506 ahead of the craft
// Tighter than the stage's general cull of 360 units. With the craft at x 2000 a bolt is freed
// once it is below 1780, while another boss hazard stays until it is below 1640.
constexpr double BOSS_BOLT_BEHIND = 220.0;             // units behind the craft a bolt is spent
constexpr double BOSS_AMMO_AHEAD = 520.0;              // units ahead of the craft a capsule is laid
constexpr double BOSS_MOVER_SPEED = 2.25;              // rad/s of a boss mover's swing
constexpr double BOSS_MOVER_AMPLITUDE = 72.0;          // units
constexpr double BOSS_DIAGONAL_HORIZONTAL_AMPLITUDE = 70.0;
// Added to the broken obstacle's centre, one shard up and left, one down and right. An obstacle at
// (1000, 300) leaves shards at (982, 270) and (1022, 330).
constexpr Vec2 SHATTER_OFFSETS[] = {{-18.0f, -30.0f}, {22.0f, 30.0f}};
// These numbers are compared with the entries of boss_wave_types and with the turn's wave_type, so
// they must stay in step with both. Type 0, the red triangles, has no name here and appears as a
// literal in the wave switch.
constexpr int WAVE_TYPE_SHARDS = 2;
constexpr int WAVE_TYPE_VERTICAL = 1;
constexpr int WAVE_TYPE_DIAGONAL = 3;
constexpr Color EDGE_GOLD{1.0f, 0.82f, 0.16f, 0.82f};
constexpr Color READ_LINE{0.62f, 0.82f, 1.0f, 0.72f};
constexpr Color AMMO_PALE{0.74f, 0.9f, 1.0f, 0.88f};
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

using entity_shapes::fill;
using entity_shapes::stroke;
using entity_shapes::with_alpha;

// Repeats the first point at the end so that a stroked line returns to its start: a triangle's
// three points become four. The empty check is needed because front() on an empty vector is
// undefined.
std::vector<Vec2> closed(std::vector<Vec2> points) {
  if (!points.empty()) points.push_back(points.front());
  return points;
}

// A six-sided outline filling the box from (x0, y0) to (x1, y1), its points left and right.
std::vector<Vec2> hexagon(float x0, float x1, float y0, float y1) {
  // The arguments come as both x values, then both y values. The flat top and bottom edges start
  // 22 % of the width in from each side: the hull, -128 to 118, is 246 wide, so its inset is about
  // 54 and its side points sit at y -3.
  const float inset = (x1 - x0) * 0.22f, mid = (y0 + y1) * 0.5f;
  return {{x0 + inset, y0}, {x1 - inset, y0}, {x1, mid}, {x1 - inset, y1}, {x0 + inset, y1}, {x0, mid}};
}

bool tier_allows(const std::vector<int>& types, int type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// The common way in for spawns that are direct children of the scene. Groups are set before the
// node joins, so it is never in the scene untagged. The scene takes ownership and the returned
// pointer is only borrowed; callers use it to connect signals.
template <typename T>
T* add_spawn(RunScene& scene, std::unique_ptr<T> node, std::initializer_list<const char*> groups) {
  for (const char* g : groups) node->add_to_group(g);
  T* live = scene.add(std::move(node));
  // Recorded after the add, since the record reads the global position, which depends on the
  // parent.
  scene._record_boss_spawn(*live);
  return live;
}

}  // namespace

// Keeps a running fingerprint of the boss spawns: each name and position is folded byte by byte
// into the stored hash, xor first and then multiply, as in FNV-1a. The result depends on order, so
// the same spawns laid in another sequence give another value.
void RunScene::_record_boss_spawn(const plat::Node2D& spawn) {
  // The folding is done unsigned because the multiply is meant to wrap, and signed overflow would
  // be undefined.
  auto h = static_cast<std::uint64_t>(boss_spawn_hash);
  const auto fold = [&h](const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
      h ^= p[i];
      h *= kFnvPrime;
    }
  };
  fold(spawn.name().data(), spawn.name().size());
  const Vec2 p = spawn.global_position();
  // The raw bytes of the float go in, with no rounding, so the smallest difference in a position
  // changes the hash.
  fold(&p.x, sizeof p.x);
  fold(&p.y, sizeof p.y);
  boss_spawn_hash = static_cast<std::int64_t>(h);
  ++boss_spawn_count;
}

// Overwrites boss_node without freeing an earlier body, so the stage start clears the old entities
// first. The position uses the same offsets as the per-step follow, so the body does not jump on
// its first update.
void RunScene::_create_boss_entity() {
  const plat::Node2D* craft = player.get();
  auto body = std::make_unique<plat::Node2D>("CindralBossStageEntity");
  body->set_position({(craft ? craft->position().x : PLAYER_START.x) + static_cast<float>(BOSS_SCREEN_OFFSET_X),
                      static_cast<float>(CAMERA_BASE_Y)});
  const std::vector<Vec2> hull = hexagon(-128, 118, -104, 98);
  fill(body.get(), "BossHolvarShell", {0.18f, 0.08f, 0.05f, 0.96f}, hull);
  fill(body.get(), "BossEmberCore", VISUAL_DIAGONAL_DANGER_COLOR, hexagon(-70, 70, -48, 48));
  auto* cannon = fill(body.get(), "BossHolvarCannon", {0.42f, 0.16f, 0.08f, 1.0f}, {{-34, -16}, {30, -16}, {30, 16}, {-34, 16}});
  cannon->set_position({-126, 0});
  auto* muzzle = fill(body.get(), "BossCannonMuzzle", {1.0f, 0.62f, 0.16f, 0.95f}, hexagon(-16, 16, -14, 14));
  muzzle->set_position(BOSS_MUZZLE_OFFSET);
  stroke(body.get(), "BossOutline", 5.0f, {1.0f, 0.82f, 0.24f, 0.9f}, closed(hull));
  boss_node = add_spawn(*this, std::move(body), {"boss_stage_entity"});
}

// Needs a live body and does nothing without one. It does not check for an earlier weak point; the
// stage update does that before calling.
void RunScene::_spawn_boss_weak_point() {
  auto* body = dynamic_cast<plat::Node2D*>(boss_node.get());
  if (!body || body->is_queued_for_deletion()) return;
  auto plate = std::make_unique<BossWeakPoint>("BossTealWeakPoint");
  plate->add_to_group("boss_stage_weak_point");
  plate->set_position(BOSS_WEAK_POINT_OFFSET);
  fill(plate.get(), "BossTealCrackedWeakPointPlate", VISUAL_CRACKED_TARGET_COLOR, hexagon(-33, 33, -28, 28));
  stroke(plate.get(), "BossWeakPointCrackLine", 4.0f, {1.0f, 0.96f, 0.45f, 1.0f}, {{-16, -20}, {2, -4}, {-6, 8}, {14, 22}});
  // A little smaller than the drawn plate, which is 66 by 56.
  plate->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{58.0f, 52.0f}});
  // As a child of the body the plate moves with it and is freed with it. That is also why
  // add_spawn is not used: it would parent the plate to the scene, so the group and the record are
  // done by hand here.
  BossWeakPoint* live = body->add(std::move(plate));
  _record_boss_spawn(*live);
  // The handler takes one health point and clears boss_weak_point, which lets the stage update
  // expose the next plate.
  live->boss_weak_point_destroyed.connect(this, "_on_boss_weak_point_destroyed", [this] { _on_boss_weak_point_destroyed(); });
  boss_weak_point = live;
  _show_feedback("Boss weak point exposed: shoot teal plate", VISUAL_CRACKED_TARGET_COLOR, 0.55);
}

// Throws one turn of the timetable. The result sets the caller's timer: true waits a full wave
// interval, false tries again shortly.
bool RunScene::_spawn_boss_wave() {
  const std::vector<double> lanes = _stage_lanes_for(current_stage);
  // An earlier attack or course hazard holds the wave back until it is more than 100 units behind
  // the craft or gone. With the craft at x 2000, one at 1900 or anywhere ahead still blocks.
  if (lanes.empty() || _boss_route_has_active_danger()) return false;
  const std::vector<int> allowed = CindralEncounterPolicy::boss_wave_types(_boss_encounter_tier_id());
  const plat::Node2D* craft = player.get();
  const double craft_x = craft ? static_cast<double>(craft->position().x) : PLAYER_START.x;
  // The index moves on only when a turn is thrown, so a retry asks for the same turn again, with
  // the craft's new position.
  const BossWaveTurn turn = boss_wave_turn(boss_wave_index, allowed, lanes, craft_x);
  if (!turn.thrown) return false;
  if (turn.bolt) {
    _spawn_boss_attack_bolt();
    ++boss_wave_index;
    return true;
  }
  // Shards take their own path, and their case in the loop below is left empty so that none is
  // laid twice. This must come before the index is raised, because the shard layout reads
  // boss_wave_index too.
  if (turn.wave_type == WAVE_TYPE_SHARDS) _spawn_boss_shard_wave(boss_wave_base_x(craft_x), lanes);
  for (const BossSpawnOrder& order : turn.spawns) {
    switch (order.kind) {
      case BossSpawnKind::red_triangle: _spawn_boss_static_hazard(order.position); break;
      case BossSpawnKind::vertical_mover: _spawn_boss_moving_hazard(order.position, "vertical"); break;
      case BossSpawnKind::diagonal_mover: _spawn_boss_moving_hazard(order.position, "diagonal"); break;
      case BossSpawnKind::small_red_shard: break;  // the shard wave above lays them
    }
  }
  switch (turn.wave_type) {
    case 0: _show_feedback("Boss wave: red static danger", VISUAL_HARD_DANGER_COLOR, 0.45); break;
    case WAVE_TYPE_VERTICAL: _show_feedback("Boss wave: purple vertical danger", VISUAL_MOVING_DANGER_COLOR, 0.45); break;
    case WAVE_TYPE_SHARDS: _show_feedback("Boss rupture: small red shards", VISUAL_HARD_DANGER_COLOR, 0.45); break;
    default: _show_feedback("Boss wave: orange diagonal danger", VISUAL_DIAGONAL_DANGER_COLOR, 0.45); break;
  }
  ++boss_wave_index;
  return true;
}

// The aim point is worked out from the craft's position and the current stage's lanes. Without a
// craft the start position stands in.
plat::Vec2 RunScene::_boss_attack_target_position() const {
  const plat::Node2D* craft = player.get();
  return boss_bolt_aim_point(craft ? craft->position() : PLAYER_START, _stage_lanes_for(current_stage));
}

// The bolt is aimed once, at launch, and keeps that velocity, so changing lanes afterwards can
// dodge it. It has no collision shape: its hits are distance tests in _update_boss_attack_bolts.
void RunScene::_spawn_boss_attack_bolt() {
  const auto* body = dynamic_cast<const plat::Node2D*>(boss_node.get());
  if (!body || body->is_queued_for_deletion() || _stage_lanes_for(current_stage).empty()) return;
  const Vec2 muzzle = body->position() + BOSS_MUZZLE_OFFSET;
  auto bolt = std::make_unique<BossAttackBolt>("BossAttackBolt");
  bolt->set_position(muzzle);
  bolt->velocity = boss_bolt_velocity(muzzle, _boss_attack_target_position());
  // The slug is drawn pointing along +x with its trail at -x, so it is turned to its heading. A
  // bolt flying straight left gets an angle of pi, which puts the trail on the right, towards the
  // boss.
  bolt->set_rotation(std::atan2(bolt->velocity.y, bolt->velocity.x));
  fill(bolt.get(), "BossCannonSlugBody", {1.0f, 0.22f, 0.1f, 1.0f}, hexagon(-36, 36, -12, 12));
  stroke(bolt.get(), "BossAttackBoltCore", 5.0f, {1.0f, 0.92f, 0.3f, 1.0f}, {{-24, 0}, {30, 0}});
  stroke(bolt.get(), "BossAttackBoltTrail", 7.0f, {1.0f, 0.28f, 0.1f, 0.58f}, {{-24, 0}, {-92, 0}});
  // Being in the damaging group, a bolt in flight also holds back the next wave.
  add_spawn(*this, std::move(bolt), {"boss_attack_bolt", "boss_damaging_attack", "boss_stage_hazard"});
  _show_feedback("Boss fires: move lanes", VISUAL_HARD_DANGER_COLOR, 0.42);
}

// Moves each bolt one step, then tests obstacle, craft and distance behind in that order. The
// delta is the boss clock's, so bolts slow down with the rest of the fight.
void RunScene::_update_boss_attack_bolts(double delta) {
  const plat::Node2D* craft = player.get();
  auto* course = spawner.get();
  const double hit = BOSS_ATTACK_BOLT_HIT_RADIUS;
  // The list is taken first: a shatter adds shards, and a freed bolt leaves at the frame's end.
  // The bolts are the scene's children in their group (the tree's index, in tree order).
  std::vector<plat::NodeRef<BossAttackBolt>> bolts;
  if (const plat::SceneTree* t = tree())
    for (plat::Node* n : t->group_members("boss_attack_bolt"))
      if (auto* bolt = n->parent() == this ? dynamic_cast<BossAttackBolt*>(n) : nullptr;
          bolt && !bolt->is_queued_for_deletion())
        bolts.emplace_back(bolt);
  for (const auto& ref : bolts) {
    BossAttackBolt* bolt = ref.get();
    // Acting on an earlier bolt can free others in this list, so each one is checked again on its
    // turn.
    if (!bolt || bolt->is_queued_for_deletion()) continue;
    bolt->set_position(bolt->position() + bolt->velocity * static_cast<float>(delta));
    const Vec2 at = bolt->position();
    // 1. A course hazard in its way takes the bolt (and shatters on the top tiers).
    plat::Node* obstacle = nullptr;
    if (course) {
      for (const auto& child : course->children()) {
        if (ProceduralSpawner::pending_deletion(child.get())) continue;
        const CourseKind kind = ProceduralSpawner::kind_of(child.get());
        // Only these two kinds stop a bolt. Rotors and sweepers let it through, although they do
        // count as danger when a wave is due.
        if (kind != CourseKind::static_hazard && kind != CourseKind::moving_hazard) continue;
        const plat::Node2D* item = ProceduralSpawner::as_course_item(child.get());
        // Takes the first hazard within reach in child order, which need not be the nearest.
        if (item && item->global_position().distance_to(at) <= hit) {
          obstacle = child.get();
          break;
        }
      }
    }
    // Tested before the craft, so a hazard within reach shields a craft that is also within reach.
    // The bolt is spent even on tiers where the obstacle does not shatter.
    if (obstacle) {
      _shatter_obstacle_into_boss_shards(obstacle);
      bolt->queue_free();
      continue;
    }
    // 2. The craft.
    if (craft && craft->position().distance_to(at) <= hit) {
      // Freed before the damage is applied, because the hit may end the run and clear the stage's
      // entities.
      bolt->queue_free();
      _apply_player_hazard_hit(BOSS_ATTACK_BOLT_DAMAGE, "Boss bolt");
      // A fatal bolt ended the run and cleared the boss: no later bolt may act.
      if (!running || !boss_stage_active) return;
      continue;
    }
    // 3. Spent behind the craft.
    if (craft && at.x < craft->position().x - static_cast<float>(BOSS_BOLT_BEHIND)) bolt->queue_free();
  }
}

void RunScene::_shatter_obstacle_into_boss_shards(plat::Node* obstacle) {
  if (!boss_stage_active || !obstacle || obstacle->is_queued_for_deletion()) return;
  // Checked before anything is freed, so on a tier without shards the obstacle stays whole.
  if (!tier_allows(CindralEncounterPolicy::boss_wave_types(_boss_encounter_tier_id()), WAVE_TYPE_SHARDS)) return;
  const auto* item = dynamic_cast<const plat::Node2D*>(obstacle);
  const Vec2 at = item ? item->global_position() : Vec2{};
  obstacle->queue_free();
  for (const Vec2 offset : SHATTER_OFFSETS) _spawn_boss_small_red_shard(at + offset);
  _show_juice_feedback("boss", "BOSS SHATTER", VISUAL_HARD_DANGER_COLOR, 0.65, 0.08, 0.06);
}

void RunScene::_spawn_boss_static_hazard(Vec2 spawn_position) {
  auto spike = std::make_unique<Hazard>("BossStaticRedTriangleHazard");
  spike->set_position(spawn_position);
  const std::vector<Vec2> triangle = {{-24, 34}, {0, -34}, {24, 34}};
  fill(spike.get(), "BossRedTriangleShape", VISUAL_HARD_DANGER_COLOR, triangle);
  stroke(spike.get(), "BossRedTriangleEdge", 4.0f, EDGE_GOLD, closed(triangle));
  spike->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{40.0f, 54.0f}});
  Hazard* live = add_spawn(*this, std::move(spike), {"boss_stage_hazard", "boss_damaging_attack"});
  live->player_hit.connect(this, "_on_hazard_hit", [this] { _on_hazard_hit(); });
}

// Any mode other than "diagonal" is treated as vertical. The tier check passes if either mover
// type is allowed; it does not test the one asked for.
void RunScene::_spawn_boss_moving_hazard(Vec2 spawn_position, const std::string& motion_mode) {
  const std::vector<int> allowed = CindralEncounterPolicy::boss_wave_types(_boss_encounter_tier_id());
  if (!tier_allows(allowed, WAVE_TYPE_DIAGONAL) && !tier_allows(allowed, WAVE_TYPE_VERTICAL)) return;
  const bool diagonal = motion_mode == "diagonal";
  auto mover = std::make_unique<MovingHazard>("BossMovingHazard");
  mover->set_position(spawn_position);
  mover->motion_mode = diagonal ? "diagonal" : "vertical";
  mover->speed = BOSS_MOVER_SPEED;
  mover->amplitude = BOSS_MOVER_AMPLITUDE;
  mover->horizontal_amplitude = diagonal ? BOSS_DIAGONAL_HORIZONTAL_AMPLITUDE : 0.0;
  const Color colour = diagonal ? VISUAL_DIAGONAL_DANGER_COLOR : VISUAL_MOVING_DANGER_COLOR;
  if (diagonal)
    fill(mover.get(), "BossMovingHazardShape", colour, {{-8, -36}, {34, -10}, {8, 36}, {-34, 10}});
  else
    fill(mover.get(), "BossMovingHazardShape", colour, {{0, -34}, {34, 0}, {0, 34}, {-34, 0}});
  // The line shows the player which way the mover swings: slanted for a diagonal, upright for a
  // vertical one.
  stroke(mover.get(), "BossMotionReadLine", 4.0f, READ_LINE,
         diagonal ? std::vector<Vec2>{{-30, -30}, {30, 30}} : std::vector<Vec2>{{0, -36}, {0, 36}});
  mover->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{50.0f, 50.0f}});
  MovingHazard* live = add_spawn(*this, std::move(mover), {"boss_stage_hazard", "boss_damaging_attack"});
  live->player_hit.connect(this, "_on_hazard_hit", [this] { _on_hazard_hit(); });
}

void RunScene::_spawn_boss_shard_wave(double base_x, const std::vector<double>& lanes) {
  for (const BossSpawnOrder& order : boss_shard_wave(boss_wave_index, base_x, lanes))
    _spawn_boss_small_red_shard(order.position);
}

// Both the shard wave and the shatter come through here, so the tier check holds for either
// source.
void RunScene::_spawn_boss_small_red_shard(Vec2 spawn_position) {
  if (!tier_allows(CindralEncounterPolicy::boss_wave_types(_boss_encounter_tier_id()), WAVE_TYPE_SHARDS)) return;
  // A plain area rather than a Hazard, so that contact goes to the shard's own handler with its
  // own damage and label.
  auto shard_area = std::make_unique<plat::Area2D>("BossSmallRedShardHazard");
  shard_area->set_position(spawn_position);
  const std::vector<Vec2> triangle = {{-15, 22}, {0, -22}, {15, 22}};
  fill(shard_area.get(), "BossSmallRedShardShape", with_alpha(VISUAL_HARD_DANGER_COLOR, 0.92f), triangle);
  stroke(shard_area.get(), "BossSmallRedShardEdge", 3.0f, {1.0f, 0.82f, 0.16f, 0.72f}, closed(triangle));
  shard_area->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{26.0f, 34.0f}});
  plat::Area2D* live =
      add_spawn(*this, std::move(shard_area), {"boss_stage_hazard", "boss_stage_small_red_shard", "boss_damaging_attack"});
  // The callback holds a node reference instead of a raw pointer, and the handler returns early if
  // it yields null.
  live->body_entered.connect(this, "_on_boss_small_red_shard_body_entered",
                             [this, ref = plat::NodeRef<plat::Area2D>(live)](plat::Node* body) {
                               _on_boss_small_red_shard_body_entered(body, ref.get());
                             });
}

void RunScene::_on_boss_small_red_shard_body_entered(plat::Node* body, plat::Node* shard_area) {
  if (!running || paused || !is_player_body(body) || !shard_area || shard_area->is_queued_for_deletion()) return;
  // queue_free leaves the node in place until the frame ends, so reporting is stopped at once and
  // a second contact cannot hurt again.
  if (auto* area = dynamic_cast<plat::Area2D*>(shard_area)) stop_reporting(*area);
  shard_area->queue_free();
  _apply_player_hazard_hit(BOSS_SMALL_SHARD_DAMAGE, "Small red shard");
}

std::string RunScene::_boss_ammo_pickup_label_text() const {
  return plat::format("BLUE AMMO +%d • F TO FIRE", BOSS_AMMO_PICKUP_AMOUNT);
}

void RunScene::_spawn_boss_ammo_pickup() {
  const std::vector<double> lanes = _stage_lanes_for(current_stage);
  // The lane check must come before the lane is picked, since the index is chosen from the number
  // of lanes and then used directly.
  if (current_ammo >= max_ammo || lanes.empty()) return;
  const plat::Node2D* craft = player.get();
  const std::size_t lane = boss_ammo_lane_index(boss_wave_index, current_ammo, lanes.size());
  auto capsule = std::make_unique<AmmoPickup>("BossBlueAmmoPickup");
  capsule->amount = BOSS_AMMO_PICKUP_AMOUNT;
  capsule->set_position({(craft ? craft->position().x : PLAYER_START.x) + static_cast<float>(BOSS_AMMO_AHEAD),
                         static_cast<float>(lanes[lane])});
  // Same points as the fill below, with the first repeated to close the outline.
  const std::vector<Vec2> pill = {{-27, -12}, {19, -12}, {27, -6}, {27, 6}, {19, 12}, {-27, 12}, {-27, -12}};
  fill(capsule.get(), "BossBlueAmmoCapsule", VISUAL_AMMO_COLOR, {{-27, -12}, {19, -12}, {27, -6}, {27, 6}, {19, 12}, {-27, 12}});
  stroke(capsule.get(), "BossBlueAmmoOutline", 3.0f, AMMO_PALE, pill);
  auto* label = capsule->make_child<plat::Label2D>("BossBlueAmmoIdentityLabel", _boss_ammo_pickup_label_text());
  label->set_position({-72, -42});
  label->set_font_size(12);
  label->set_color({0.74f, 0.9f, 1.0f, 0.95f});
  // As long as the drawn capsule but 30 high against its 24, so it can be collected slightly above
  // or below the drawing.
  capsule->make_child<plat::CollisionShape2D>("Shape", plat::RectangleShape{{54.0f, 30.0f}});
  // Tagged for clearing and culling but not as damaging, so a capsule on the route never holds
  // back a wave.
  AmmoPickup* live = add_spawn(*this, std::move(capsule), {"boss_stage_hazard"});
  live->ammo_collected.connect(this, "_on_ammo_collected", [this](std::int64_t amount) { _on_ammo_collected(amount); });
  _show_feedback("Blue Ammo lane open", VISUAL_AMMO_COLOR, 0.35);
}

}  // namespace game
