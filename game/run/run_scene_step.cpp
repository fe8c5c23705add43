// The run's two periodic entry points. The fixed-rate step (60 a second) is
// the run's main loop and does real work only while a run is live; the
// per-frame update keeps the presentation current whatever the state. Both
// keep no state of their own: they read and write the scene's fields and
// call the other operations in a fixed order.
//
// Every countdown is lowered by the step's delta and floored at 0, so a
// timer of T seconds ends after the step count that double arithmetic gives.
#include <algorithm>

#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/interface/velith_interface.h"
#include "game/interface/velith_portal_stage.h"
#include "platform/scene_tree.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

void count_down(double& timer, double delta) { timer = std::max(0.0, timer - delta); }

}  // namespace

bool RunScene::_artifact_traversal_clock_active() const {
  return running && !paused && !upgrade_choice_active && !boss_stage_active && boss_exit_recovery_timer <= 0.0 &&
         post_upgrade_ramp_timer <= 0.0;
}

double RunScene::_keyboard_vertical_axis() const {
  const plat::SceneTree* t = tree();
  if (!t) return 0.0;
  // The portal holds every direction key back after a switch, and steers sideways while on.
  if (const auto* stage = portal_stage.get()) {
    if (stage->release_guard) return 0.0;
    if (stage->active) return stage->movement_axis();
  }
  double axis = 0.0;
  if (t->is_key_pressed(plat::Key::Up) || t->is_key_pressed(plat::Key::W)) axis -= 1.0;
  if (t->is_key_pressed(plat::Key::Down) || t->is_key_pressed(plat::Key::S)) axis += 1.0;
  return axis;
}

void RunScene::physics_process(double delta) {
  // 1-3. Only a live, unpaused, unfrozen run steps. The developer freeze
  // holds the world's bodies too (bodies laid since the last step included),
  // so nothing moves and nothing hits; they run again once it ends.
  const bool frozen = _dev_sandbox_world_frozen();
  if (!frozen && dev_world_freeze.holding()) _dev_sandbox_release_world();
  if (!running) return;
  if (frozen) _dev_sandbox_hold_world();
  if (paused || frozen) {
    _update_run_state();
    return;
  }

  // 4. The traversal clock is tested before this step's countdowns.
  if (_artifact_traversal_clock_active()) {
    upgrade_cycle_active_seconds += delta;
    artifact_traversal_seconds += delta;
  }

  // 5. Countdowns, in this order.
  count_down(dash_cooldown_timer, delta);
  count_down(brake_cooldown_timer, delta);
  count_down(slow_pulse_timer, delta);
  count_down(post_upgrade_ramp_timer, delta);
  count_down(post_upgrade_anti_spawn_death_timer, delta);
  count_down(boss_exit_recovery_timer, delta);
  count_down(hit_recovery_timer, delta);
  count_down(shoot_cooldown_timer, delta);

  // 6. The Holvar Gate bank window ages and closes.
  _update_extraction_gate_window(delta);
  // 7. Burden timers.
  _update_negative_artifact_timers(delta);

  // 8. Run time stands still while the portal corridor stands.
  const auto* stage = portal_stage.get();
  if (!stage || !stage->corridor_active()) run_elapsed_seconds += delta;

  // 9. World speed.
  _apply_world_speed_to_active_entities(_current_world_speed_multiplier());

  // 10. The craft moves with the effective steering, then gets its tuned value
  // back. Its run speed needs no swap: it moves at the one the last difficulty
  // update set (`_horizontal_run_speed_for_state` answers just that).
  auto* craft = player.get();
  if (craft) {
    const double tuned_vertical = craft->vertical_speed;
    craft->vertical_speed = _current_effective_vertical_speed();
    craft->run_step(delta, _keyboard_vertical_axis(), touch_active, touch_target_y);
    craft->vertical_speed = tuned_vertical;
  }

  // 11. First distance raise.
  if (!boss_stage_active) distance = std::max(distance, _scored_distance_from_player_position());

  // 12. The content tier may rise; a pending tier clear opens its bank window.
  _update_encounter_layer();
  _update_mastery_bank_opportunity();

  // 13-15. The spawner: profile and distance, stationary pressure, streaming.
  auto* course = spawner.get();
  _sync_spawner_build_profile();
  if (course) {
    const bool eligible = !boss_stage_active && !extraction_gate_available && !upgrade_choice_active &&
                          boss_exit_recovery_timer <= 0.0 && hit_recovery_timer <= 0.0 &&
                          post_upgrade_anti_spawn_death_timer <= 0.0;
    if (course->update_stationary_pressure(delta, eligible))
      _show_tutorial_hint("stationary_lane_warning", "Laser warning", "Move off the yellow line!",
                          TUTORIAL_HINT_DEFAULT_DURATION, false);
    if (boss_stage_active || boss_exit_recovery_timer <= 0.0) course->update_spawner();
  }
  // The boss stage right after the spawner's step; it may end within it.
  if (boss_stage_active && running) _update_boss_stage(delta);
  // A handler inside the course step may have ended the run: nothing more.
  // One that opened an upgrade offer (which also clears `running`) lets the
  // step finish; the offer check at its end then finds the clock stopped.
  if (!running && !upgrade_choice_active) return;

  // 16. Second distance raise.
  if (!boss_stage_active) distance = std::max(distance, _scored_distance_from_player_position());

  // 17. Stage, then difficulty (the profile went to the course at 13 and
  // is not built again: the course reads it next at the next step's 13).
  _update_stage();
  _update_difficulty(false);

  // 18. The pattern the spawner laid last.
  if (course) last_encounter_pattern = std::string(course->current_pattern_name());
  _maybe_show_pattern_hint(last_encounter_pattern);

  // 19. The camera leads the craft.
  if (craft) camera_base_position = {craft->position().x + 520.0f, static_cast<float>(CAMERA_BASE_Y)};
  _apply_camera_position();

  // 20. HUD.
  _update_distance_hud();
  _check_best_distance_marker();
  _update_dash_hud();
  _update_ammo_hud();
  _update_encounter_hud();
  _update_upgrade_progress_hud();
  _update_extract_hint();
  _update_run_state();

  // 21. The upgrade offer, when the cycle completed in this step.
  _offer_upgrade_if_ready();
}

void RunScene::_update_feedback_timers(double delta) {
  if (feedback_timer > 0.0) {
    count_down(feedback_timer, delta);
    if (feedback_timer <= 0.0 && feedback_label) feedback_label->hide();
    if (feedback_timer <= 0.0) _hide_covering_hint_lines();
  }
  if (player_flash_timer > 0.0) {
    count_down(player_flash_timer, delta);
    if (player_flash_timer <= 0.0 && player_body) player_body->set_color(PLAYER_BASE_COLOR);
  }
  if (hazard_flash_timer > 0.0) {
    count_down(hazard_flash_timer, delta);
    if (hazard_flash_timer <= 0.0 && hazard_shape) hazard_shape->set_color(VISUAL_HARD_DANGER_COLOR);
  }
  if (burst_trail_timer > 0.0) {
    count_down(burst_trail_timer, delta);
    if (auto* trail = player_burst_trail.get()) {
      // The trail's colour carries its alpha; the fade scales it from there.
      const double fade = burst_trail_timer / BURST_TRAIL_DURATION;
      trail->set_modulate({1.0f, 1.0f, 1.0f, static_cast<float>(std::clamp(fade, 0.0, 1.0))});
      if (burst_trail_timer <= 0.0) trail->hide();
    }
  }
  if (feedback_flash_timer > 0.0) {
    count_down(feedback_flash_timer, delta);
    if (auto* flash = feedback_flash.get()) {
      const double share = feedback_flash_duration > 0.0 ? feedback_flash_timer / feedback_flash_duration : 0.0;
      plat::Color c = feedback_flash_color;
      c.a = static_cast<float>(feedback_flash_color.a * share);
      flash->set_color(c);
      if (feedback_flash_timer <= 0.0) flash->hide();
    }
  }
  count_down(camera_shake_timer, delta);
}

void RunScene::_update_tutorial_timers(double delta) {
  if (tutorial_hint_timer <= 0.0) return;  // a hint without a timer stays
  count_down(tutorial_hint_timer, delta);
  if (tutorial_hint_timer <= 0.0 && tutorial_panel && tutorial_panel->is_visible()) tutorial_panel->hide();
}

void RunScene::process(double delta) {
  _update_feedback_timers(delta);
  _update_tutorial_timers(delta);
  _update_dev_sandbox_overlay();
  _update_mobile_controls_state();
  _apply_camera_position();
  velith_interface::sync_visibility(*this);
  // The one save every request of this step asked for, at its end.
  _flush_requested_progress_save();
  _check_storage_health();
}

}  // namespace game
