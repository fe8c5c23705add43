// The boss stage's life: when a boss is due (at a stage change, or once a
// bank window or the upgrade offer that held it back has closed), its start,
// its per-step update in three phases (the portal corridor, the warning, the
// fight on the boss clock), the defeat and the escape with their rewards and
// messages, the exit recovery that slows the world, and the clearing of every
// boss entity. The schedule's rules are game/run/boss_stage_rules.h; what the
// stage puts into the world is run_scene_boss_spawns.cpp.
//
// A boss stage holds other rules still while it runs (the scored distance,
// the stage clock, the upgrade cycle's clock, the content tier, banking, the
// spawner's stationary pressure); those rules read `boss_stage_active`
// themselves.
#include <algorithm>

#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/interface/velith_portal_stage.h"
#include "game/run/boss_stage_rules.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"

namespace game {

namespace {

constexpr double BOSS_WAVE_FIRST_DELAY = 0.45;       // fight s to the first wave
constexpr double BOSS_WEAK_POINT_FIRST_DELAY = 0.85; // fight s to the first weak point
constexpr double BOSS_WAVE_RETRY = 0.15;             // s to the next try when a turn threw nothing
constexpr double BOSS_EXCLUSIVE_RESET_AHEAD = 900.0; // units ahead where the suspended course may resume
constexpr double BOSS_DANGER_BEHIND = 100.0;         // units behind the craft an attack still blocks a wave
constexpr double BOSS_CULL_BEHIND = 360.0;           // units behind the craft a boss spawn is freed
constexpr std::int64_t BOSS_DEFEAT_XP_EXTRA = 30;    // XP on top of BOSS_REWARD_XP for a defeat
constexpr plat::Color kRouteColour = VISUAL_BALANCED_COLOR;

void count_down(double& timer, double delta) { timer = std::max(0.0, timer - delta); }

VelithPortalStage* portal_of(const RunScene& s) { return s.portal_stage.get(); }

bool live_node(const plat::Node* node) { return node && !node->is_queued_for_deletion(); }

constexpr std::string_view kBossGroups[] = {"boss_stage_hazard", "boss_stage_entity", "boss_stage_weak_point"};

}  // namespace

std::int64_t RunScene::_boss_first_stage_for_difficulty() const {
  return boss_first_stage_for_tier(active_difficulty_tier_id);
}

std::int64_t RunScene::_boss_stage_interval_for_difficulty() const {
  return boss_stage_interval_for_tier(active_difficulty_tier_id);
}

std::int64_t RunScene::_boss_escape_retry_interval_for_difficulty() const {
  return boss_escape_retry_interval_for_tier(active_difficulty_tier_id);
}

double RunScene::_boss_retry_cooldown_seconds(bool defeated) { return boss_retry_cooldown_seconds(defeated); }

void RunScene::_maybe_start_boss_stage() {
  BossDueInputs in;
  in.active = boss_stage_active;
  in.pending = boss_stage_pending;
  in.current_stage = current_stage;
  in.next_stage = boss_next_stage;
  in.run_seconds = run_elapsed_seconds;
  in.next_eligible_run_seconds = boss_next_eligible_run_seconds;
  in.bank_window_open = extraction_gate_available;
  in.offer_open = upgrade_choice_active;
  switch (boss_due_at_stage_change(in)) {
    case BossDue::not_due: return;
    case BossDue::pending: boss_stage_pending = true; return;
    case BossDue::start: _start_boss_stage(); return;
  }
}

void RunScene::_start_pending_boss_stage_if_ready() {
  if (!boss_stage_pending || !running || failed || paused || upgrade_choice_active || extraction_gate_available) return;
  boss_stage_pending = false;
  _start_boss_stage();
}

void RunScene::_start_boss_stage() {
  note_operation("_start_boss_stage");
  const plat::Node2D* craft = player.get();
  const double craft_x = craft ? static_cast<double>(craft->position().x) : PLAYER_START.x;
  // 1. The tier the waves follow, the route's start.
  boss_encounter_tier_id = active_encounter_tier_id;
  boss_stage_active = true;
  boss_stage_seen_this_run = true;
  boss_route_start_x = craft_x;
  // 2. Timers: the wave, weak point and ammo timers run only in the fight.
  boss_stage_timer = BOSS_STAGE_DURATION;
  boss_stage_warning_timer = BOSS_STAGE_WARNING_DURATION;
  boss_wave_timer = BOSS_STAGE_WARNING_DURATION + BOSS_WAVE_FIRST_DELAY;
  boss_weak_point_timer = BOSS_STAGE_WARNING_DURATION + BOSS_WEAK_POINT_FIRST_DELAY;
  boss_ammo_timer = BOSS_STAGE_WARNING_DURATION + BOSS_AMMO_PICKUP_START_DELAY;
  // 3. Health and counts.
  boss_health = _boss_max_health_for_difficulty(active_difficulty_tier_id);
  boss_wave_index = 0;
  ++run_boss_attempts;
  // 4. The course stands aside.
  if (auto* course = spawner.get())
    course->prepare_exclusive_encounter(craft_x, BOSS_EXCLUSIVE_RESET_AHEAD);
  // 5. A fresh boss body.
  _clear_boss_stage_entities();
  _create_boss_entity();
  // 6. Portal mode on (it may lay a corridor and lengthen the warning).
  VelithPortalStage* portal = portal_of(*this);
  if (portal) portal->on_boss_enter();
  // 7-10. Panel, feedback, status line, hint.
  _update_boss_stage_ui();
  const bool portal_view = portal && portal->active;
  _show_juice_feedback(portal_view ? "portal_enter" : "boss", "BOSS INCOMING", VISUAL_DIAGONAL_DANGER_COLOR, 2.4, 0.18,
                       0.14);
  const bool touch = _mobile_controls_enabled();
  _update_hud(touch ? "Boss incoming: dodge the marked attacks; BLUE AMMO refills SHOOT; destroy all teal weak points for the full clear reward."
                    : "Boss incoming: dodge the telegraphed attacks; BLUE AMMO refills F shots; destroy all teal weak points for the full clear reward.");
  _show_tutorial_hint("boss_stage", "Boss Stage",
                      touch ? "Dodge the marked attacks. BLUE AMMO refills SHOOT. Destroy all teal weak points for full recovery. If time expires, you escape safely without a boss-clear reward; the boss returns sooner."
                            : "Dodge the marked attacks. Labeled BLUE AMMO capsules refill F shots. Destroy all teal weak points for a full recovery reward. If time expires, you escape safely but earn no boss-clear reward; the boss returns sooner.",
                      TUTORIAL_HINT_LONG_DURATION, false);
}

void RunScene::_update_boss_stage(double delta) {
  if (!boss_stage_active) return;
  const plat::Node2D* craft = player.get();
  // 1. The body rides ahead of the craft.
  if (auto* body = dynamic_cast<plat::Node2D*>(boss_node.get()); body && craft)
    body->set_position({craft->position().x + static_cast<float>(BOSS_SCREEN_OFFSET_X), static_cast<float>(CAMERA_BASE_Y)});
  // 2. Corridor: no boss clock runs while it lasts.
  if (VelithPortalStage* portal = portal_of(*this); portal && portal->advance_corridor()) {
    _update_boss_stage_ui();
    return;
  }
  // 3. Warning, on the step's real time.
  if (boss_stage_warning_timer > 0.0) {
    count_down(boss_stage_warning_timer, delta);
    _update_boss_stage_ui();
    return;
  }
  // 4. The fight runs on the boss clock: a slow pulse or a ramp slows it.
  const double boss_delta = delta * _current_world_speed_multiplier();
  count_down(boss_stage_timer, boss_delta);
  count_down(boss_wave_timer, boss_delta);
  count_down(boss_weak_point_timer, boss_delta);
  count_down(boss_ammo_timer, boss_delta);
  // 5. A wave or a bolt, or another try soon when the route is not clear.
  if (boss_wave_timer <= 0.0) boss_wave_timer = _spawn_boss_wave() ? BOSS_WAVE_INTERVAL : BOSS_WAVE_RETRY;
  // 6. A weak point, never two at once.
  if (boss_weak_point_timer <= 0.0 && !live_node(boss_weak_point.get())) {
    _spawn_boss_weak_point();
    boss_weak_point_timer = BOSS_WEAK_POINT_INTERVAL;
  }
  // 7. An ammo capsule (none with a full magazine; the next chance comes later either way).
  if (boss_ammo_timer <= 0.0) {
    _spawn_boss_ammo_pickup();
    boss_ammo_timer = BOSS_AMMO_PICKUP_INTERVAL;
  }
  // 8. Bolts fly; a bolt that ends the run ends this update too.
  _update_boss_attack_bolts(boss_delta);
  if (!running || !boss_stage_active) return;
  _cleanup_boss_stage_entities();
  _update_boss_stage_ui();
  // 9. Health first: a last weak point in the timer's last step is a defeat.
  if (boss_health <= 0) _complete_boss_stage(true);
  else if (boss_stage_timer <= 0.0) _complete_boss_stage(false);
}

bool RunScene::_boss_route_has_active_danger() const {
  const plat::Node2D* craft = player.get();
  if (!craft) return false;
  const float behind = craft->position().x - static_cast<float>(BOSS_DANGER_BEHIND);
  for (const auto& child : children()) {
    if (!live_node(child.get()) || !child->is_in_group("boss_damaging_attack")) continue;
    const auto* item = dynamic_cast<const plat::Node2D*>(child.get());
    if (item && item->global_position().x >= behind) return true;
  }
  const auto* course = spawner.get();
  if (!course) return false;
  for (const auto& child : course->children()) {
    if (ProceduralSpawner::pending_deletion(child.get())) continue;
    const CourseKind kind = ProceduralSpawner::kind_of(child.get());
    if (kind != CourseKind::static_hazard && kind != CourseKind::moving_hazard && kind != CourseKind::rotor &&
        kind != CourseKind::sweeper)
      continue;
    const plat::Node2D* item = ProceduralSpawner::as_course_item(child.get());
    if (item && item->global_position().x >= behind) return true;
  }
  return false;
}

void RunScene::_on_boss_weak_point_destroyed() {
  note_operation("_on_boss_weak_point_destroyed");
  if (!running || paused || !boss_stage_active) return;
  boss_health = std::max<std::int64_t>(0, boss_health - 1);
  boss_weak_point = nullptr;
  _show_juice_feedback("target",
                       plat::format("BOSS WEAK POINT HIT | HP %d/%d", boss_health,
                                    _boss_max_health_for_difficulty(active_difficulty_tier_id)),
                       VISUAL_CRACKED_TARGET_COLOR, 1.0, 0.12, 0.09);
  _update_boss_stage_ui();
}

void RunScene::_complete_boss_stage(bool defeated) {
  if (!boss_stage_active) return;
  note_operation("_complete_boss_stage");
  // 1. The boss route is left out of the score; the record marker keeps its distance.
  const plat::Node2D* craft = player.get();
  const double craft_x = craft ? static_cast<double>(craft->position().x) : boss_route_start_x;
  const double route = std::max(0.0, craft_x - boss_route_start_x);
  unscored_boss_route_distance += route;
  if (auto* marker = dynamic_cast<plat::Node2D*>(difficulty_record_marker.get())) {
    const plat::Vec2 p = marker->position();
    marker->set_position({p.x + static_cast<float>(route), p.y});
  }
  boss_route_start_x = craft_x;
  // 2-4. The stage ends; the next boss is scheduled; the boss entities go.
  boss_stage_active = false;
  boss_stage_completed_this_run = true;
  _schedule_next_boss(defeated);
  _clear_boss_stage_entities();
  // 5-7. Exit recovery, portal mode off, the panel hides.
  _start_boss_exit_recovery();
  if (VelithPortalStage* portal = portal_of(*this)) portal->on_boss_exit();
  _update_boss_stage_ui();
  // 8-9. Defeat or escape.
  if (defeated) {
    ++run_boss_wins;
    run_boss_bonus_fragments += BOSS_REWARD_FRAGMENTS;
    run_boss_xp_bonus += BOSS_REWARD_XP + BOSS_DEFEAT_XP_EXTRA;
    _grant_boss_defeat_recovery();
    _show_juice_feedback("boss_clear",
                         plat::format("BOSS DEFEATED • FULL HP • FULL AMMO • FULL BARRIER • +%dF", BOSS_REWARD_FRAGMENTS),
                         VISUAL_HOLVAR_COLOR, 2.4, 0.18, 0.14);
    _update_hud(plat::format("Boss defeated: full recovery claimed. Next boss at Stage %d.", boss_next_stage));
  } else {
    ++run_boss_escapes;
    _show_juice_feedback("boss_escape", "BOSS ESCAPED • NO CLEAR REWARD", kRouteColour, 2.0, 0.14, 0.1);
    _update_hud(plat::format("Boss escaped: no clear reward. It returns at Stage %d.", boss_next_stage));
  }
  // 10. The ammo line, and the tier clear's bank chance now that no boss runs.
  _update_ammo_hud();
  _update_mastery_bank_opportunity();
}

void RunScene::_schedule_next_boss(bool defeated) {
  const NextBoss next = boss_schedule_after(active_difficulty_tier_id, defeated, current_stage, run_elapsed_seconds);
  boss_next_stage = next.stage;
  boss_next_eligible_run_seconds = next.eligible_run_seconds;
}

void RunScene::_grant_boss_defeat_recovery() {
  player_health = PLAYER_MAX_HEALTH;
  current_ammo = max_ammo;
  stone_skin_hits_remaining = _stone_skin_max_charges();  // set to the cap, not raised by it
  if (auto* course = spawner.get())
    course->set_player_health_state(player_health, PLAYER_MAX_HEALTH);
  _update_health_shield_hud();
  _update_upgrade_hud();
}

void RunScene::_start_boss_exit_recovery() {
  boss_exit_recovery_timer = BOSS_EXIT_RECOVERY_DURATION;
  if (auto* course = spawner.get()) {
    const plat::Node2D* craft = player.get();
    course->stabilize_after_boss_exit(craft ? static_cast<double>(craft->position().x) : boss_route_start_x,
                                      BOSS_EXIT_SPAWN_RESET_AHEAD);
  }
  _show_juice_feedback("boss_exit", "ROUTE STABILIZING", kRouteColour, 1.4, 0.12, 0.09);
}

void RunScene::_clear_boss_stage_entities() {
  if (plat::Node* body = boss_node.get()) body->queue_free();  // its weak point with it
  boss_node = nullptr;
  boss_weak_point = nullptr;
  for (const auto& child : children()) {
    if (child->is_queued_for_deletion()) continue;
    for (std::string_view group : kBossGroups)
      if (child->is_in_group(group)) {
        child->queue_free();
        break;
      }
  }
}

void RunScene::_cleanup_boss_stage_entities() {
  const plat::Node2D* craft = player.get();
  if (!craft) return;
  const float behind = craft->position().x - static_cast<float>(BOSS_CULL_BEHIND);
  for (const auto& child : children()) {
    if (!live_node(child.get()) || !child->is_in_group("boss_stage_hazard")) continue;
    const auto* item = dynamic_cast<const plat::Node2D*>(child.get());
    if (item && item->position().x < behind) child->queue_free();
  }
}

}  // namespace game
