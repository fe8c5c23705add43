// Start-up: turns the static scene into the main menu of a working game, in a
// fixed order that later steps rely on (the builders hang their nodes under
// the HUD; the selectors and the first reset read what the load put into the
// fields; the recovery notice comes after the first status lines so it stays
// on screen; the portal stage comes last, after the first reset).
#include <iterator>
#include <string>

#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/run_scene_wiring.h"
#include "game/run_scene_constants.h"
#include "game/course/shard.h"
#include "game/interface/velith_chamber.h"
#include "game/interface/velith_entities.h"
#include "game/interface/velith_portal_stage.h"
#include "platform/display.h"
#include "platform/flags.h"
#include "platform/scene_tree.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr double RESERVED_FOOTPRINT_HALF_WIDTH = 230.0;  // world units either side of the starting hazard

void request_default_progress_reset(RunScene& s) {
  s._request_progress_reset(std::string(SAVE_PATH), std::string(LEGACY_SAVE_PATH));
}

// Step 4: every button and selector of the scene and what it runs, in start-up order.
// clang-format off
constexpr ControlWiring STARTUP_CONTROLS[] = {
  on_press(&RunScene::start_button,               "start_run",                 [](RunScene& s) { s.start_run(); }),
  on_press(&RunScene::extract_button,             "extract_run",               [](RunScene& s) { s.extract_run(); }),
  on_press(&RunScene::pause_button,               "_toggle_pause",             [](RunScene& s) { s._toggle_pause(); }),
  on_press(&RunScene::restart_button,             "restart_run",               [](RunScene& s) { s.restart_run(); }),
  on_press(&RunScene::sound_toggle_button,        "_toggle_feedback_sound",    [](RunScene& s) { s._toggle_feedback_sound(); }),
  on_press(&RunScene::visual_feedback_button,     "_toggle_flash_feedback",    [](RunScene& s) { s._toggle_flash_feedback(); }),
  on_press(&RunScene::menu_start_button,          "_start_run_from_main_menu", [](RunScene& s) { s._start_run_from_main_menu(); }),
  on_press(&RunScene::menu_controls_button,       "_open_controls_panel",      [](RunScene& s) { s._open_controls_panel(); }),
  on_press(&RunScene::menu_reset_progress_button, "_request_progress_reset",   request_default_progress_reset),
  on_select(&RunScene::starter_kit_option,        "_on_starter_kit_selected",
            [](RunScene& s, std::int64_t index) { s._on_starter_kit_selected(index); }),
  on_press(&RunScene::close_controls_button,      "_close_controls_panel",     [](RunScene& s) { s._close_controls_panel(); }),
  on_press(&RunScene::tutorial_dismiss_button,    "_dismiss_tutorial_hint",    [](RunScene& s) { s._dismiss_tutorial_hint(); }),
  on_select(&RunScene::difficulty_tier_option,    "_on_difficulty_tier_selected",
            [](RunScene& s, std::int64_t index) { s._on_difficulty_tier_selected(index); }),
  on_press(&RunScene::swift_step_button,          "_select_upgrade_from_slot", [](RunScene& s) { s._select_upgrade_from_slot(0); }),
  on_press(&RunScene::magnet_shard_button,        "_select_upgrade_from_slot", [](RunScene& s) { s._select_upgrade_from_slot(1); }),
  on_press(&RunScene::stone_skin_button,          "_select_upgrade_from_slot", [](RunScene& s) { s._select_upgrade_from_slot(2); }),
  on_press(&RunScene::open_holvar_board_button,   "_open_holvar_board",        [](RunScene& s) { s._open_holvar_board(); }),
  on_press(&RunScene::results_details_button,     "_toggle_results_details",   [](RunScene& s) { s._toggle_results_details(); }),
  on_press(&RunScene::results_restart_button,     "restart_run",               [](RunScene& s) { s.restart_run(); }),
  on_press(&RunScene::results_menu_button,        "_return_to_menu_after_run", [](RunScene& s) { s._return_to_menu_after_run(); }),
  on_press(&RunScene::unlock_ember_button,        "_unlock_ember_node",        [](RunScene& s) { s._unlock_ember_node(); }),
  on_press(&RunScene::unlock_anchor_button,       "_unlock_anchor_node",       [](RunScene& s) { s._unlock_anchor_node(); }),
  on_press(&RunScene::unlock_wayfinder_button,    "_unlock_wayfinder_node",    [](RunScene& s) { s._unlock_wayfinder_node(); }),
  on_press(&RunScene::close_holvar_board_button,  "_close_holvar_board",       [](RunScene& s) { s._close_holvar_board(); }),
  on_press(&RunScene::reset_progress_button,      "_request_progress_reset",   request_default_progress_reset),
};
// clang-format on
static_assert(std::size(STARTUP_CONTROLS) == 25, "one row per button and selector that start-up wires");

// Step 8: the surfaces built in code, in this order. The pause contract needs
// the pause buttons of the builder before it.
// clang-format off
constexpr SurfaceBuilder SURFACE_BUILDERS[] = {
  {"_ensure_build_identity_ui",         [](RunScene& s) { s._ensure_build_identity_ui(); }},
  {"_ensure_style_index_ui",            [](RunScene& s) { s._ensure_style_index_ui(); }},
  {"_ensure_local_stats_ui",            [](RunScene& s) { s._ensure_local_stats_ui(); }},
  {"_ensure_main_menu_leaderboard_ui",  [](RunScene& s) { s._ensure_main_menu_leaderboard_ui(); }},
  {"_ensure_arcade_name_ui",            [](RunScene& s) { s._ensure_arcade_name_ui(); }},
  {"_ensure_boss_stage_ui",             [](RunScene& s) { s._ensure_boss_stage_ui(); }},
  {"_ensure_encounter_layer_ui",        [](RunScene& s) { s._ensure_encounter_layer_ui(); }},
  {"_ensure_upgrade_skip_ui",           [](RunScene& s) { s._ensure_upgrade_skip_ui(); }},
  {"_ensure_bank_window_ui",            [](RunScene& s) { s._ensure_bank_window_ui(); }},
  {"_ensure_dev_sandbox_overlay_ui",    [](RunScene& s) { s._ensure_dev_sandbox_overlay_ui(); }},   // developer builds only
  {"_ensure_developer_panel_ui",        [](RunScene& s) { s._ensure_developer_panel_ui(); }},       // developer builds only
  {"_ensure_reset_confirmation_ui",     [](RunScene& s) { s._ensure_reset_confirmation_ui(); }},
  {"_ensure_feedback_settings_buttons", [](RunScene& s) { s._ensure_feedback_settings_buttons(); }},
  {"_ensure_mobile_controls_ui",        [](RunScene& s) { s._ensure_mobile_controls_ui(); }},       // with touch controls only
  {"_ensure_pause_settings_buttons",    [](RunScene& s) { s._ensure_pause_settings_buttons(); }},
  {"_ensure_run_pause_ui_contract",     [](RunScene& s) { s._ensure_run_pause_ui_contract(); }},
  {"_ensure_instruction_scroll_surfaces", [](RunScene& s) { s._ensure_instruction_scroll_surfaces(); }},
  {"_ensure_holvar_tree_extra_ui",      [](RunScene& s) { s._ensure_holvar_tree_extra_ui(); }},
};
// clang-format on
static_assert(std::size(SURFACE_BUILDERS) == 18, "one row per builder of start-up");

}  // namespace

std::span<const SurfaceBuilder> surface_builders() { return SURFACE_BUILDERS; }

void RunScene::start_up() {
  // The fixed-rate step and the per-frame update stop with the scene's pause.
  set_physics_process(true);
  set_process(true);
  set_process_unhandled_input(true);
  set_process_input(true);  // the touch router comes before the interface controls

  // 1. Window title.
  plat::set_window_title("Velith Yvark - Quendar 20");

  // 2. Chamber backdrop, right after "Background".
  if (!velith_chamber) {
    auto chamber = std::make_unique<VelithChamber>("VelithChamber");
    VelithChamber* raw = chamber.get();
    if (plat::Node* bg = find_child("Background")) add_child_after(bg, std::move(chamber));
    else add_child(std::move(chamber));
    velith_chamber = raw;
  }

  // 3. A hidden page pauses an active run (web builds).
  _setup_web_focus_pause();

  // 4. Buttons and selectors.
  wire_controls(*this, STARTUP_CONTROLS);

  // 5. Course reports.
  if (auto* s = dynamic_cast<Shard*>(shard.get()); s && !s->shard_collected.is_connected(this, "_on_shard_collected"))
    s->shard_collected.connect(this, "_on_shard_collected", [this] { _on_shard_collected(); });
  if (auto* h = dynamic_cast<Hazard*>(hazard.get()); h && !h->player_hit.is_connected(this, "_on_hazard_hit"))
    h->player_hit.connect(this, "_on_hazard_hit", [this] { _on_hazard_hit(); });
  auto* course = spawner.get();
  if (course && !course->shard_collected.is_connected(this, "_on_shard_collected")) {
    course->shard_collected.connect(this, "_on_shard_collected", [this] { _on_shard_collected(); });
    course->ammo_collected.connect(this, "_on_ammo_collected", [this](std::int64_t n) { _on_ammo_collected(n); });
    course->health_pack_collected.connect(this, "_on_health_pack_collected",
                                          [this](std::int64_t n) { _on_health_pack_collected(n); });
    course->player_hit.connect(this, "_on_hazard_hit", [this] { _on_hazard_hit(); });
    course->target_destroyed.connect(this, "_on_target_destroyed", [this] { _on_target_destroyed(); });
    course->target_hit.connect(this, "_on_target_hit", [this] { _on_target_hit(); });
    course->hazard_gate_passed.connect(this, "_on_hazard_gate_passed", [this] { _on_hazard_gate_passed(); });
    course->negative_artifact_collected.connect(this, "_on_negative_artifact_collected",
                                                [this](std::string id) { _on_negative_artifact_collected(id); });
  }

  // 6-7. The spawner keeps the craft; the starting hazard's stretch is reserved for good.
  if (course) {
    course->configure(player.get());
    if (hazard) course->register_reserved_footprint(hazard->position().x, RESERVED_FOOTPRINT_HALF_WIDTH);
  }

  // 8. Surfaces built in code.
  for (const SurfaceBuilder& builder : SURFACE_BUILDERS) builder.build(*this);

  // 9-10. The feedback tones and their setting captions.
  _setup_generated_feedback_audio();
  _update_feedback_controls_ui();

  // 11. Unpredictable streams until the first reset re-seeds them.
  upgrade_rng.randomize();
  run_modifier_rng.randomize();

  // 12-14. Saved progress, then the selectors and labels that read it.
  _load_progress();
  _populate_starter_kit_selector();
  _populate_difficulty_tier_selector();
  _update_build_identity_labels();
  _update_style_index_ui();
  _update_main_menu_leaderboard_ui();

  // 15-16. The first run is prepared; the main menu owns the screen.
  _reset_world();
  _apply_surface_ownership("main_menu");

  // 17. First status lines.
  _update_hud("Press Start Run to begin.");
  if (lifetime_total_runs > 0) {
    _update_hud("Quick Start: choose a kit and difficulty, then press Start Run. Local progress and records are loaded.");
  } else {
    _remember_tutorial_topic("menu_intro");
    _update_hud("First Run: start on Beginner. Bank 50k to unlock Easy.");
  }

  // 18. A save recovery notice replaces the status line and stays.
  _show_save_recovery_notice();

  // 19. Facet finish for the solid bodies already in the scene, and later ones.
  VelithEntities::decorate_existing(this);

  // A save asked for by a key or a click is written before the event returns,
  // not at the end of the frame, so a window or page closed right after it
  // keeps it (the web copies the files to the browser's storage then too).
  if (tree() && !tree()->input_dispatched.is_connected(this, "_flush_requested_progress_save"))
    tree()->input_dispatched.connect(this, "_flush_requested_progress_save", [this] { _flush_requested_progress_save(); });
  // 20. The portal stage, last of all.
  if (!portal_stage) {
    auto* stage = make_child<VelithPortalStage>("PortalStage");
    portal_stage = stage;
    stage->configure(this);
  }
}

void RunScene::_setup_web_focus_pause() {
  if (!plat::has_feature("web") || !tree() || web_visibility_callback != 0) return;
  web_visibility_callback =
      tree()->page_visibility_changed.connect(this, "_on_web_visibility_changed",
                                              [this](bool hidden) { _on_web_visibility_changed(hidden); });
}

void RunScene::_on_web_visibility_changed(bool hidden) {
  if (hidden) _pause_active_run_for_focus_loss();
}

void RunScene::_pause_active_run_for_focus_loss() {
  if (running && !failed && !paused && !upgrade_choice_active) _toggle_pause();
}

void RunScene::on_notification(plat::Notification what) {
  if (what == plat::Notification::FocusLost || what == plat::Notification::AppPaused) _pause_active_run_for_focus_loss();
  // The program may end without another step (a closed page, a suspended app): an owed save goes now.
  if (what == plat::Notification::FocusLost || what == plat::Notification::AppPaused ||
      what == plat::Notification::PageHidden)
    _flush_requested_progress_save();
}

void RunScene::_ensure_run_pause_ui_contract() {
  plat::Panel* panel = controls_panel.get();
  if (!panel) return;
  panel->set_process_mode(plat::ProcessMode::Always);
  for (plat::Button* b : {close_controls_button.get(), pause_help_button.get(), pause_restart_button.get(),
                          pause_menu_button.get(), pause_sound_toggle_button.get(), pause_flash_toggle_button.get(),
                          pause_shake_toggle_button.get(), pause_motion_toggle_button.get()})
    if (b) b->set_process_mode(plat::ProcessMode::Always);
}

}  // namespace game
