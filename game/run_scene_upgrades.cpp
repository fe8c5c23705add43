// The upgrade offer and the results screen, run side.
#include "game/run_scene.h"

namespace game {

void RunScene::_select_upgrade_from_slot(std::int64_t slot) {
  note_operation("_select_upgrade_from_slot");
  // An offer of three lets slots 0 to 2 past; an empty one lets none.
  if (!upgrade_choice_active || slot < 0 || slot >= static_cast<std::int64_t>(current_upgrade_offer.size())) return;
}

void RunScene::_continue_without_upgrade() {
  // Comes before the guard, so a refused call is noted too.
  note_operation("_continue_without_upgrade");
  if (!upgrade_choice_active) return;
}

void RunScene::_toggle_results_details() {
  note_operation("_toggle_results_details");
  // Flips whatever the run's state; a second call undoes the first.
  results_details_expanded = !results_details_expanded;
}

}  // namespace game
