// The run scene's keyboard: only the events that the touch router and the
// interface controls did not consume reach it. Two modal panels swallow
// everything while open; the developer keys, then the portal stage, get the
// first refusal; the rest is dispatched by key code. Presses only: releases
// and auto-repeats never act.
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/interface/velith_portal_stage.h"
#include "platform/ui/ui.h"

namespace game {

namespace {
bool shown(const plat::Control* c) { return c && c->is_visible_in_tree(); }
}  // namespace

bool RunScene::_blocking_non_gameplay_surface_open() const {
  return shown(arcade_name_panel.get()) || shown(reset_confirmation_panel.get()) || shown(controls_panel.get()) ||
         shown(holvar_board_panel.get()) || shown(style_index_panel.get()) || shown(local_stats_panel.get()) ||
         shown(main_menu_leaderboard_panel.get()) || shown(tutorial_panel.get()) || shown(upgrade_panel.get());
}

bool RunScene::_keyboard_start_surface_open() const {
  return !running && !failed && !upgrade_choice_active && shown(main_menu_panel.get()) &&
         !_blocking_non_gameplay_surface_open();
}

bool RunScene::_keyboard_restart_surface_open() const {
  return !running && results_awarded && shown(results_panel.get()) && !_blocking_non_gameplay_surface_open();
}

bool RunScene::_can_extract() const {
  return running && !failed && !paused && !upgrade_choice_active && !boss_stage_active && extraction_gate_available;
}

void RunScene::unhandled_input(plat::InputEvent& event) {
  using plat::Key;
  const bool press = event.is_key() && event.pressed && !event.echo;

  // 1-2. The modal panels swallow everything; Escape closes them.
  if (shown(arcade_name_panel.get())) {
    if (press && event.key == Key::Escape) _dismiss_optional_arcade_name();
    event.handled = true;
    return;
  }
  if (shown(reset_confirmation_panel.get())) {
    if (press && event.key == Key::Escape) _cancel_progress_reset();
    event.handled = true;
    return;
  }
  // 3. Developer keys (developer builds only).
  if (_handle_dev_sandbox_input(event)) return;
  // 4. The portal stage: its release guard and, in the portal view, the remapped keys.
  if (auto* stage = portal_stage.get(); stage && stage->consume_key(event)) {
    event.handled = true;
    return;
  }
  if (!press) {
    // 6-7. Touches were the router's; the left mouse button may steer like one.
    if (!event.is_touch()) _handle_mouse_steering(event);
    return;
  }

  // 5. The key table.
  switch (event.key) {
    case Key::Space:
    case Key::Enter:
      if (_keyboard_start_surface_open()) {
        start_run();
        event.handled = true;
      }
      break;
    case Key::R:
      if (_keyboard_restart_surface_open()) {
        restart_run();
        event.handled = true;
      }
      break;
    case Key::E:
      if (_can_extract()) {
        extract_run();
      } else if (running && !failed && !upgrade_choice_active) {
        _show_feedback("Find a Holvar Gate first", VISUAL_HOLVAR_COLOR, 0.8);
        _update_hud("Extraction happens at Holvar Gates between stages. Keep moving to reach one.");
      }
      break;
    case Key::P: _toggle_pause(); break;
    case Key::Escape:
      if (running && !failed && !upgrade_choice_active) _toggle_pause();
      break;
    case Key::D:
    case Key::Right:
    case Key::Shift: _try_burst_step(); break;
    case Key::A:
    case Key::Left: _try_slow_pulse(); break;
    case Key::F: _try_shoot(); break;
    case Key::M: _toggle_feedback_sound(); break;
    case Key::V: _toggle_flash_feedback(); break;
    case Key::Num1:
    case Key::Num2:
    case Key::Num3:
      if (upgrade_choice_active) _select_upgrade_from_slot(static_cast<int>(event.key) - static_cast<int>(Key::Num1));
      break;
    default: break;
  }
}

}  // namespace game
