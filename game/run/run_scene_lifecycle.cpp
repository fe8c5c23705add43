// The run's life seen from outside the step: the world reset and its seeds,
// starting, restarting, leaving to the menu, pausing (with the owned
// whole-scene pause), and banking.
#include <algorithm>

#include "game/meta/difficulty_tiers.h"
#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/course/shard.h"
#include "game/meta/starter_kits.h"
#include "game/interface/velith_portal_stage.h"
#include "game/run/boss_stage_rules.h"
#include "game/meta/velith_tier_mastery.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/strings.h"
#include "platform/scene_tree.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr std::int64_t RUN_SEED_MODULUS = 2147483647;
constexpr std::int64_t RUN_SEED_FALLBACK = 1337;
constexpr std::int64_t RUN_SEED_SESSION_FACTOR = 7919;

void show_control(plat::Control* c, bool v) {
  if (c) c->set_visible(v);
}

}  // namespace

std::int64_t RunScene::_boss_max_health_for_difficulty(std::string_view tier_id) {
  return boss_max_health_for_tier(tier_id);
}

// The run seed: the microsecond clock, the settled runs and a rolling draw
// from the modifier stream, in 64-bit arithmetic so seed + 303 cannot wrap.
std::int64_t next_run_seed(std::int64_t clock_usec, std::int64_t session_runs, std::uint32_t rolling_draw) {
  const std::int64_t rolling = static_cast<std::int64_t>(rolling_draw) % RUN_SEED_MODULUS;
  const std::int64_t seed = (clock_usec + session_runs * RUN_SEED_SESSION_FACTOR + rolling) % RUN_SEED_MODULUS;
  return seed > 0 ? seed : RUN_SEED_FALLBACK + session_runs;
}

void RunScene::_reset_world() {
  note_operation("_reset_world");
  if (auto* stage = portal_stage.get()) stage->reset_run();
  _release_run_pause();
  _release_upgrade_pause();  // a run started over an open offer must not stay paused
  _configure_controls_panel(false);
  // The boss body and spawns of the last run go before their fields are reset.
  _clear_boss_stage_entities();
  // Every run field back to its start value; the seeds and the selection
  // below then write the run's own values.
  reset_run_fields();

  // Seeds.
  current_run_seed = next_run_seed(plat::ticks_usec(), session_run_number, run_modifier_rng.randi());
  upgrade_rng.seed(static_cast<std::uint64_t>(current_run_seed + 101));
  run_modifier_rng.seed(static_cast<std::uint64_t>(current_run_seed + 202));
  _apply_selected_starter_kit_to_run();
  _apply_selected_difficulty_tier_to_run();

  // Mastery identity: every reset uses up one serial.
  mastery_starting_tier = active_difficulty_tier_id;
  mastery_run_serial = VelithTierMastery::register_run(tier_mastery);
  mastery_run_id = plat::secure_random_hex16();
  mastery_bank_validated = false;
  mastery_bank_offered = false;
  last_mastery_notice.clear();
  _choose_run_modifier_for_run();

  // Run fields are back at their start values (done first, above); these
  // follow the kit, the tier and the board.
  shard_count = _starting_shard_bonus() + starter_kit_starting_shards;
  upgrade_cycle_shards = shard_count;
  stone_skin_hits_remaining = starter_kit_shield_charges + _reinforced_core_starting_shields();
  max_ammo = DEFAULT_MAX_AMMO + starter_kit_max_ammo_bonus + _ammo_cache_capacity_bonus();
  current_ammo =
      std::min<std::int64_t>(STARTING_AMMO + starter_kit_starting_ammo_bonus + _ammo_cache_starting_ammo_bonus(), max_ammo);
  boss_next_stage = _boss_first_stage_for_difficulty();
  boss_route_start_x = 120.0;
  boss_health = _boss_max_health_for_difficulty(active_difficulty_tier_id);
  boss_encounter_tier_id = active_difficulty_tier_id;

  // Objects.
  if (auto* craft = player.get()) {
    craft->reset_run_stats();
    craft->reset_to(PLAYER_START);
  }
  _apply_stage_band();  // stage 1's band on the craft and the touch target, its lanes to the spawner
  if (auto* s = dynamic_cast<Shard*>(shard.get())) s->reset_shard(SHARD_START);
  _set_static_shard_pickup_radius(_current_shard_pickup_radius());
  if (hazard) hazard->set_position(HAZARD_START);
  if (hazard_shape) hazard_shape->set_color(VISUAL_HARD_DANGER_COLOR);
  if (player_body) player_body->set_color(PLAYER_BASE_COLOR);  // a hit's tint ends with the run
  camera_base_position = {640.0f, static_cast<float>(CAMERA_BASE_Y)};
  _apply_camera_position();
  _clear_difficulty_record_marker();
  _clear_projectiles();
  if (auto* course = spawner.get()) {
    course->reset_spawner();
    course->set_run_seed(current_run_seed + 303);
    _sync_spawner_build_profile();
    course->set_player_health_state(PLAYER_MAX_HEALTH, PLAYER_MAX_HEALTH);
    course->set_shard_pickup_radius(_current_shard_pickup_radius());
    course->set_difficulty(0.0);
    course->set_stage(1);
  }

  // Surfaces: the menu.
  _set_runtime_hud_visible(false);
  show_control(main_menu_panel.get(), true);
  show_control(starter_kit_panel.get(), true);
  for (plat::Control* c : {static_cast<plat::Control*>(controls_panel.get()), static_cast<plat::Control*>(start_button.get()),
                           static_cast<plat::Control*>(extract_button.get()), static_cast<plat::Control*>(pause_button.get()),
                           static_cast<plat::Control*>(restart_button.get()), static_cast<plat::Control*>(upgrade_panel.get()),
                           static_cast<plat::Control*>(results_panel.get()), static_cast<plat::Control*>(holvar_board_panel.get()),
                           static_cast<plat::Control*>(arcade_name_panel.get()), static_cast<plat::Control*>(extract_hint_label.get())})
    show_control(c, false);
  if (extract_button) extract_button->set_self_modulate({1, 1, 1, 1});
  if (pause_button) pause_button->set_text("Pause (P)");
  _clear_feedback_state();
  _hide_tutorial_hint();
  _update_holvar_board_ui();
  _update_starter_kit_summary();
  _update_difficulty_tier_summary();
  _update_feedback_controls_ui();
  _refresh_run_hud();
  _update_encounter_hud();
  _update_upgrade_hud();
  _update_boss_stage_ui();
  _update_hud("Ready. Press Start Run or Space.");  // also the extract hint, objective and Artifact progress
  _set_runtime_hud_visible(false);
}

void RunScene::_clear_difficulty_record_marker() {
  if (plat::Node* marker = difficulty_record_marker.get()) {
    // It lives to the end of the frame: the new run's marker takes its name now.
    marker->set_name("DifficultyPersonalBestMarkerLeaving");
    marker->queue_free();
  }
  difficulty_record_marker = nullptr;
  difficulty_record_marker_best = 0;
}

void RunScene::_set_runtime_hud_visible(bool visible) {
  for (plat::Control* c : {static_cast<plat::Control*>(shard_label.get()), static_cast<plat::Control*>(distance_label.get()),
                           static_cast<plat::Control*>(difficulty_label.get()), static_cast<plat::Control*>(encounter_layer_label.get()),
                           static_cast<plat::Control*>(stage_label.get()), static_cast<plat::Control*>(kit_marker_label.get()),
                           static_cast<plat::Control*>(dash_label.get()), static_cast<plat::Control*>(ammo_label.get()),
                           static_cast<plat::Control*>(run_state_label.get()), static_cast<plat::Control*>(feedback_label.get()),
                           static_cast<plat::Control*>(extract_hint_label.get())})
    show_control(c, visible);
  for (plat::Control* c : {static_cast<plat::Control*>(upgrade_label.get()), static_cast<plat::Control*>(encounter_label.get()),
                           static_cast<plat::Control*>(objective_label.get()), static_cast<plat::Control*>(upgrade_progress_label.get())})
    show_control(c, false);
  show_control(status_label.get(), !visible);
  show_control(control_hint_label.get(), !visible);
}

// start_run and restart_run take the same steps in the same order; only the
// status line and the hint differ.
void RunScene::_begin_fresh_run() {
  if (auto* stage = portal_stage.get()) stage->enabled = true;
  if (arcade_name_panel && arcade_name_panel->is_visible()) _dismiss_optional_arcade_name();
  _reset_world();
  running = true;
  failed = false;
  paused = false;
  touch_active = false;
  show_control(main_menu_panel.get(), false);
  show_control(starter_kit_panel.get(), false);
  show_control(controls_panel.get(), false);
  _set_runtime_hud_visible(true);
  _create_difficulty_record_marker();
  _apply_surface_ownership("active_run");
  for (plat::Control* c : {static_cast<plat::Control*>(style_index_panel.get()), static_cast<plat::Control*>(local_stats_panel.get()),
                           static_cast<plat::Control*>(main_menu_leaderboard_panel.get()), static_cast<plat::Control*>(start_button.get()),
                           static_cast<plat::Control*>(restart_button.get())})
    show_control(c, false);
  if (pause_button) {
    pause_button->show();
    pause_button->set_text("Pause (P)");
  }
  _update_run_state();
}

void RunScene::start_run() {
  note_operation("start_run");
  _begin_fresh_run();
  _update_hud(plat::format("%s | %s. Dodge, collect, pass gates, then bank at Holvar Gates.", active_starter_kit_name,
                           difficulty_and_modifier_line(active_difficulty_tier_name, current_run_modifier_name)));
  _show_tutorial_hint("move_start", "Move To Survive",
                      "W/S or Up/Down moves. Dodge red triangles and purple hazards. Collect yellow Run Sparks. Blue capsules are ammo. Shoot teal blockers and cracked movers. Bank at Holvar Gates.",
                      TUTORIAL_HINT_LONG_DURATION, false);
}

void RunScene::restart_run() {
  note_operation("restart_run");
  _begin_fresh_run();
  _update_hud("Run restarted. Bank Holvar Fragments at stage-end Holvar Gates.");
  _show_tutorial_hint("restart_reset", "Fresh Run",
                      "Run-only items and stats reset. Holvar Board progress and local bests persist.",
                      TUTORIAL_HINT_DEFAULT_DURATION, false);
}

void RunScene::extract_run() {
  note_operation("extract_run");
  if (!_can_extract()) return;
  _show_juice_feedback("bank", plat::format("Holvar Gate banked +%dF", _predicted_extract_fragments()),
                       {0.62f, 1.0f, 0.68f, 1.0f}, 2.4, 0.18, 0.13);
  has_banked_once = true;
  mastery_bank_validated = _can_extract();
  _end_run("Extracted");
  // A settlement whose save failed says so instead of "Rewards secured".
  _update_hud(_run_end_status_line("Banked at Holvar Gate. Rewards secured. Press R or Restart for the next run."));
  _show_tutorial_hint("results_extract", "Extracted",
                      "Full Holvar Fragment payout banked. Results show potential, banked, salvaged, and lost fragments.",
                      TUTORIAL_HINT_LONG_DURATION, false);
}

void RunScene::_return_to_menu_after_run() {
  note_operation("_return_to_menu_after_run");
  _stop_feedback_audio();
  if (auto* stage = portal_stage.get()) {
    stage->clear_corridor();
    stage->set_active(false, false);
    stage->enabled = false;
  }
  _release_run_pause();
  _configure_controls_panel(false);
  running = failed = paused = upgrade_choice_active = touch_active = false;
  _clear_projectiles();
  boss_stage_active = false;
  _update_boss_stage_ui();
  for (plat::Control* c : {static_cast<plat::Control*>(results_panel.get()), static_cast<plat::Control*>(holvar_board_panel.get()),
                           static_cast<plat::Control*>(style_index_panel.get()), static_cast<plat::Control*>(local_stats_panel.get()),
                           static_cast<plat::Control*>(main_menu_leaderboard_panel.get()), static_cast<plat::Control*>(controls_panel.get()),
                           static_cast<plat::Control*>(start_button.get()), static_cast<plat::Control*>(extract_button.get()),
                           static_cast<plat::Control*>(pause_button.get()), static_cast<plat::Control*>(restart_button.get())})
    show_control(c, false);
  show_control(main_menu_panel.get(), true);
  show_control(starter_kit_panel.get(), true);
  _set_runtime_hud_visible(false);
  _apply_surface_ownership("main_menu");
  _hide_tutorial_hint();
  _update_hud("Next Run: choose another kit or difficulty; the modifier rolls automatically. Local progress stays on this machine.");
}

void RunScene::_toggle_pause() {
  note_operation("_toggle_pause");
  // Time spent on the pause panel never counts as holding a lane, refused or not.
  if (auto* course = spawner.get()) course->reset_stationary_pressure();
  if (!running || failed || upgrade_choice_active) return;
  paused = !paused;
  _clear_mobile_touch_ownership();
  if (pause_button) pause_button->set_text(paused ? "Resume (P)" : "Pause (P)");
  if (paused) {
    _configure_controls_panel(true);
    show_control(controls_panel.get(), true);
    _apply_surface_ownership("pause");
    _hide_tutorial_hint();
    _update_hud("Paused. Resume, restart, or review controls.");
    _acquire_run_pause();
  } else {
    _release_run_pause();
    show_control(controls_panel.get(), false);
    _configure_controls_panel(false);
    _apply_surface_ownership("active_run");
    _hide_tutorial_hint();
    _update_hud("Run resumed. Push to the next Holvar Gate or continue deeper.");
  }
  // Either way the bank button and the touch buttons follow at once (the whole
  // scene's pause stops the step and the per-frame update that refresh them).
  _refresh_extraction_gate_ui();
  _update_mobile_controls_state();
}

void OwnedPause::acquire() const {
  plat::SceneTree* t = scene.tree();
  if (!t || owned) return;
  scene._stop_feedback_audio();
  previous_state = t->is_paused();
  owned = !previous_state;
  if (owned) t->set_paused(true);
}

void OwnedPause::release() const {
  if (plat::SceneTree* t = scene.tree(); owned && t) t->set_paused(previous_state);
  owned = false;
  previous_state = false;
}

void RunScene::_acquire_run_pause() {
  if (auto* course = spawner.get()) course->reset_stationary_pressure();
  OwnedPause{*this, run_pause_owned, run_pause_previous_state}.acquire();
  // Whoever pauses the run (the pause toggle, the help panel), the bank button
  // and the touch buttons follow at once: the paused scene no longer refreshes them.
  _refresh_extraction_gate_ui();
  _update_mobile_controls_state();
}

void RunScene::_release_run_pause() { OwnedPause{*this, run_pause_owned, run_pause_previous_state}.release(); }

// The main menu's Start button follows the same start-surface rule as Space and Enter.
void RunScene::_start_run_from_main_menu() {
  note_operation("_start_run_from_main_menu");
  if (_keyboard_start_surface_open()) start_run();
}

}  // namespace game
