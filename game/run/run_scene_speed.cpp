// Speed, difficulty, world speed and the stage clock: the numbers that make a
// run faster and harder as it goes. Mostly pure functions of the scene's
// fields; the difficulty and stage updates are the run step's.
#include <algorithm>
#include <cmath>

#include "game/craft/craft_motion.h"
#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/craft/world_speed.h"
#include "platform/scene_tree.h"
#include "platform/strings.h"

namespace game {

namespace {

// Eases x from 0 at a to 1 at b with flat ends, and holds those values outside the range. A
// quarter of the way gives 0.0625 * 2.5 = 0.156, halfway gives 0.5. The two edges must differ,
// since their gap is the divisor.
double smoothstep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

const PlayerController* craft_of(const RunScene& s) { return s.player.get(); }

}  // namespace

// Whole units travelled to the right of the start, less the boss route's share. The floor comes
// before the clamp: 12.9 scores 12, and -0.4 becomes -1 and then 0. Without a craft the score is
// 0.
std::int64_t RunScene::_scored_distance_from_player_position() const {
  const PlayerController* craft = craft_of(*this);
  if (!craft) return 0;
  const double travelled = static_cast<double>(craft->position().x) - PLAYER_START.x - unscored_boss_route_distance;
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(travelled)));
}

double RunScene::_horizontal_run_speed_for_state() const {
  const PlayerController* craft = craft_of(*this);
  return craft ? craft->run_speed : CRAFT_RUN_SPEED;
}

double RunScene::_difficulty_speed_cap(std::string_view tier_id) { return difficulty_speed_cap(tier_id); }

// Interpolates the squares of the speeds, so the gain is steepest early in the run. With a base of
// 1 and a cap of 2, half of SPEED_CAP_DISTANCE gives sqrt(1 + 3 * 0.5) = 1.58, not 1.5. The final
// clamp also holds a base above the cap down to the cap, and it needs every tier's cap to be at
// least 0.7.
double RunScene::_current_distance_speed_scale() const {
  const double s = difficulty_base_speed_scale;
  const double c = _difficulty_speed_cap(active_difficulty_tier_id);
  const double p = std::clamp(static_cast<double>(distance) / SPEED_CAP_DISTANCE, 0.0, 1.0);
  return std::clamp(std::sqrt(s * s + (c * c - s * s) * p), 0.7, c);
}

// Steering grows with the distance scale, not with the temporary world slowdowns. Scales below 1
// count as 1, so a slow tier does not weaken the steering.
double RunScene::_current_speed_control_scale() const {
  return std::min(STEERING_DISTANCE_SCALE_CAP,
                  std::pow(std::max(1.0, _current_distance_speed_scale()), STEERING_DISTANCE_SCALE_EXPONENT));
}

double RunScene::_current_effective_vertical_speed() const {
  const PlayerController* craft = craft_of(*this);
  const double responsive = (craft ? craft->vertical_speed : CRAFT_VERTICAL_SPEED) * _current_speed_control_scale();
  // The factors do not multiply: the last that applies wins.
  double factor = 1.0;
  // The order of these three checks is the priority: hit recovery overrides slow step, which
  // overrides heavy core.
  if (heavy_core_timer > 0.0) factor = HEAVY_CORE_VERTICAL_CONTROL_MULTIPLIER;
  if (slow_step_timer > 0.0) factor = SLOW_STEP_VERTICAL_CONTROL_MULTIPLIER;
  if (hit_recovery_timer > 0.0) factor = HIT_RECOVERY_CONTROL_MULTIPLIER;
  return responsive * factor;
}

// The floor of 1 keeps the result positive even when the effective speed is zero.
double RunScene::_current_certified_vertical_speed() const {
  return std::max(1.0, _current_effective_vertical_speed() * STEERING_CERTIFICATION_SPEED_FACTOR);
}

double RunScene::_high_speed_space_progress() const {
  // Beginner runs, stages 1 and 2 and short distances get no high-speed effect, which leaves the
  // camera at its normal zoom and the dash on its square-root curve.
  if (active_difficulty_tier_id == "beginner" || current_stage < 3 || distance < HIGH_SPEED_SPACE_START_DISTANCE)
    return 0.0;
  // A product, so both distance and speed must have entered their ranges before anything shows.
  // Half progress in each gives 0.25.
  const double p = smoothstep(HIGH_SPEED_SPACE_START_DISTANCE, HIGH_SPEED_SPACE_FULL_DISTANCE, static_cast<double>(distance)) *
                   smoothstep(HIGH_SPEED_SPACE_START_SCALE, HIGH_SPEED_SPACE_FULL_SCALE, _current_distance_speed_scale());
  return std::clamp(p, 0.0, 1.0);
}

double RunScene::_current_camera_zoom_scale() const {
  return 1.0 + (HIGH_SPEED_CAMERA_MIN_ZOOM - 1.0) * _high_speed_space_progress();
}

double RunScene::_current_dash_speed_scale() const {
  const double k = std::max(1.0, _current_distance_speed_scale());
  const double root = std::sqrt(k);
  // Blends from the square root of the speed scale towards the DASH_HIGH_SPEED_EXPONENT power as
  // the high-speed progress rises. At a scale of 1.44 and no progress the dash scale is 1.2,
  // unless the cap is lower.
  return std::min(DASH_SPEED_SCALE_CAP, root + (std::pow(k, DASH_HIGH_SPEED_EXPONENT) - root) * _high_speed_space_progress());
}

double RunScene::_current_effective_run_speed_scale() const {
  return _current_distance_speed_scale() * _current_world_speed_multiplier();
}

// Temporary slowdowns multiply here, unlike the steering factors, so several at once could nearly
// stop the world. The clamp keeps at least 0.12 of normal speed and never lets the result exceed
// it.
double RunScene::_current_world_speed_multiplier() const {
  double m = 1.0;
  if (slow_pulse_timer > 0.0) m *= SLOW_PULSE_WORLD_SPEED_MULTIPLIER;
  if (post_upgrade_ramp_timer > 0.0) {
    // The timer holds the time left, so a full timer starts at the ramp's start multiplier and an
    // expired one is back to 1.
    const double elapsed = POST_UPGRADE_SPEED_RAMP_DURATION - post_upgrade_ramp_timer;
    const double q = std::clamp(elapsed / POST_UPGRADE_SPEED_RAMP_DURATION, 0.0, 1.0);
    m *= POST_UPGRADE_RAMP_START_MULTIPLIER + (1.0 - POST_UPGRADE_RAMP_START_MULTIPLIER) * smoothstep(0.0, 1.0, q);
  }
  if (boss_exit_recovery_timer > 0.0) m *= BOSS_EXIT_WORLD_SPEED_MULTIPLIER;
  return std::clamp(m, 0.12, 1.0);
}

// Every member keeps the value it was given, so the push is skipped while the
// multiplier stays the same and nobody joined the group since the last one
// (a new member always gets the current value at the next step).
void RunScene::_apply_world_speed_to_active_entities(double multiplier) {
  const plat::SceneTree* t = tree();
  if (!t) return;
  const std::uint64_t joins = t->group_join_count("world_speed_scaled");
  WorldSpeedPush& last = world_speed_push;
  // The tree is part of the comparison because a join count from another tree says nothing about
  // this one's members.
  if (last.tree == t && last.multiplier == multiplier && last.joins == joins) return;
  last = {t, multiplier, joins};
  t->for_each_in_group("world_speed_scaled", [multiplier](plat::Node* n) {
    // Members that scale with the world answer through a tag-free hook.
    if (auto* scaled = dynamic_cast<WorldSpeedScaled*>(n)) scaled->set_world_speed_multiplier(multiplier);
  });
}

// Reads distance, stage and the timers as they stand, so they must be up to date before this call.
// The result stays within 0 to 1.
void RunScene::_update_difficulty(bool send_profile) {
  const double anchor = _holvar_node_unlocked(HolvarNodeId::anchor_node) ? 0.85 : 1.0;
  // Each level takes 8% off the stage pressure only, not off the distance part. Level 3 gives
  // 0.76, and from level 4 the floor of 0.72 holds.
  const double focus = std::max(0.72, 1.0 - 0.08 * static_cast<double>(focus_drift_level));
  const double pulse = slow_pulse_timer > 0.0 ? SLOW_PULSE_DIFFICULTY_MULTIPLIER : 1.0;
  // Stage 1 adds no pressure, and the steps stop growing at STAGE_PRESSURE_MAX_STEPS.
  double stage_pressure = static_cast<double>(std::clamp<std::int64_t>(current_stage - 1, 0, STAGE_PRESSURE_MAX_STEPS)) *
                          STAGE_PRESSURE_STEP * focus;
  double tier_modifier = difficulty_pressure_multiplier * current_run_modifier_pressure_multiplier;
  if (boss_exit_recovery_timer > 0.0) {
    stage_pressure *= 0.55;
    tier_modifier = std::max(0.72, tier_modifier * 0.78);
  }
  difficulty_value = std::clamp((static_cast<double>(distance) / DIFFICULTY_DISTANCE_STEP + stage_pressure) * anchor *
                                    _build_pressure_modifier() * tier_modifier * pulse,
                                0.0, 1.0);
  // Computed afresh from base_run_speed each time, so repeated calls do not compound the scale.
  if (auto* craft = player.get())
    craft->run_speed = craft->base_run_speed * _current_effective_run_speed_scale();
  ProceduralSpawner* course = spawner.get();
  if (send_profile) _sync_spawner_build_profile();  // and the distance
  else if (course) course->set_run_distance(distance);
  if (course) {
    course->set_difficulty(difficulty_value);
    course->set_stage(current_stage);
  }
  _update_difficulty_hud();
}

// Stages count from 1, and a band's end belongs to the next stage: exactly one
// STAGE_TIME_BAND_SECONDS gives stage 2. Negative time counts as 0.
std::int64_t RunScene::_stage_for_run_time(double elapsed_seconds) {
  return std::max<std::int64_t>(
      1, static_cast<std::int64_t>(std::floor(std::max(0.0, elapsed_seconds) / STAGE_TIME_BAND_SECONDS)) + 1);
}

std::string RunScene::_stage_name_for(std::int64_t stage) {
  if (stage <= 1) return "Holvarbound";
  if (stage == 2) return "Ember Drift";
  if (stage == 3) return "Fracture Rush";
  // Loops are numbered from stage 4, so stage 5 is "Storm Loop 2".
  return plat::format("Storm Loop %d", std::max<std::int64_t>(1, stage - 3));
}

// Lowest and highest y of the arena. The band widens up to stage 4 and then stays.
std::pair<double, double> RunScene::_stage_bounds_for(std::int64_t stage) {
  if (stage <= 1) return {245.0, 475.0};
  if (stage == 2) return {205.0, 525.0};
  if (stage == 3) return {170.0, 575.0};
  return {162.0, 590.0};
}

std::vector<double> RunScene::_stage_lanes_for(std::int64_t stage) {
  if (stage <= 1) return {270, 360, 450};
  if (stage == 2) return {220, 315, 410, 505};
  if (stage == 3) return {170, 265, 360, 455, 550};
  return {145, 252, 360, 468, 575};
}

// Stage 1 has 3 parts, stage 2 has 4, and from stage 6 on it stays at 8.
std::int64_t RunScene::_stage_part_count_for(std::int64_t stage) { return std::clamp<std::int64_t>(stage + 2, 3, 8); }

std::string RunScene::_stage_climb_note(std::int64_t stage) {
  if (stage == 2) return " | more hazards + ammo";
  if (stage == 3) return " | pattern combinations";
  if (stage == 4 || stage == 5) return " | density rising";
  if (stage >= 6) return " | severe pressure";
  return "";
}

// Works from current_stage, so that must be set first.
void RunScene::_apply_stage_band() {
  const auto [low, high] = _stage_bounds_for(current_stage);
  current_arena_min_y = low;
  current_arena_max_y = high;
  if (auto* craft = player.get()) {
    craft->min_y = low;
    craft->max_y = high;
    const plat::Vec2 p = craft->position();
    // Pulls the craft inside the new band at once. Going from stage 3 to stage 1, a craft at y 575
    // moves to 475. The touch target below is clamped likewise, so it does not stay outside the
    // band.
    craft->set_position({p.x, static_cast<float>(std::clamp(static_cast<double>(p.y), low, high))});
  }
  touch_target_y = std::clamp(touch_target_y, low, high);
  if (auto* course = spawner.get()) course->set_lanes(_stage_lanes_for(current_stage));
  _update_lane_guides();
  _apply_stage_visual_identity();
}

// The stage fields are set before the band is applied, because _apply_stage_band reads
// current_stage. Parts restart at 1, while the highest stage reached never drops.
void RunScene::_enter_stage(std::int64_t stage) {
  current_stage = stage;
  current_stage_name = _stage_name_for(stage);
  current_stage_part_count = _stage_part_count_for(stage);
  current_stage_part = 1;
  highest_stage_reached = std::max(highest_stage_reached, stage);
  _apply_stage_band();
}

void RunScene::_update_stage() {
  // During the boss stage this leaves the stage, its parts and the stage HUD untouched.
  if (boss_stage_active) return;
  const std::int64_t next = _stage_for_run_time(run_elapsed_seconds);
  if (next != current_stage) {
    // Kept before _enter_stage overwrites it, since the extraction gate and its message refer to
    // the stage just finished.
    const std::int64_t completed = current_stage;
    _enter_stage(next);
    const plat::Color stage_colour = _stage_visual_data(next).stage;
    _play_feedback_cue("stage");
    _flash_feedback(stage_colour, 0.18, 0.12);
    // current_stage_name is already the new one here, so entering stage 2 shows "STAGE 2: Ember
    // Drift | more hazards + ammo".
    _show_juice_feedback("stage", plat::format("STAGE %d: %s%s", next, current_stage_name, _stage_climb_note(next)),
                         stage_colour, 1.4, 0.12, 0.1);
    _activate_extraction_gate(completed);
    _update_hud(plat::format("Holvar Gate reached after Stage %d. PRESS E TO BANK or continue deeper.", completed));
    _maybe_start_boss_stage();
    if (next == 2)
      _show_tutorial_hint("stage_two", "Stage 2", "Your tier develops new routes. Bank here or push deeper.",
                          TUTORIAL_HINT_LONG_DURATION, false);
    else
      _show_tutorial_hint("stage_transition", "Threat Rising",
                          "Later stages widen and add pressure. Holvar Gates are where you bank the payout.",
                          TUTORIAL_HINT_DEFAULT_DURATION, false);
  }
  _update_stage_part_state();
  _update_stage_hud();
}

}  // namespace game
