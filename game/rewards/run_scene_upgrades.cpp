// The upgrade offer and the results screen, run side.
#include "game/run_scene.h"

namespace game {

void RunScene::_select_upgrade_from_slot(std::int64_t slot) {
  note_operation("_select_upgrade_from_slot");
  if (!upgrade_choice_active || slot < 0 || slot >= static_cast<std::int64_t>(current_upgrade_offer.size())) return;
}

void RunScene::_continue_without_upgrade() {
  note_operation("_continue_without_upgrade");
  if (!upgrade_choice_active) return;
}

void RunScene::_toggle_results_details() {
  note_operation("_toggle_results_details");
  results_details_expanded = !results_details_expanded;
}

bool RunScene::_on_upgrade_panel_gui_input(plat::InputEvent& event) {
  if (!upgrade_choice_active || !event.is_key() || !event.pressed || event.echo) return false;
  switch (event.key) {
    case plat::Key::Num1: _select_upgrade_from_slot(0); return true;
    case plat::Key::Num2: _select_upgrade_from_slot(1); return true;
    case plat::Key::Num3: _select_upgrade_from_slot(2); return true;
    case plat::Key::Num0:
    case plat::Key::Escape: _continue_without_upgrade(); return true;
    default: return false;
  }
}

// The run pause's twin (OwnedPause): each keeps its own pair of flags.
void RunScene::_acquire_upgrade_pause() {
  OwnedPause{*this, upgrade_pause_owned, upgrade_pause_previous_state}.acquire();
}

void RunScene::_release_upgrade_pause() {
  OwnedPause{*this, upgrade_pause_owned, upgrade_pause_previous_state}.release();
}

}  // namespace game
