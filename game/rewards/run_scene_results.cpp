// The results screen shown when a run ends: what the run earned, with its
// details folded away until the player asks for them. The run's end fills the
// figures (run/run_scene_hits.cpp); the screen's own layout is still planned.
#include "game/run_scene.h"

namespace game {

void RunScene::_toggle_results_details() {
  note_operation("_toggle_results_details");
  results_details_expanded = !results_details_expanded;
}

}  // namespace game
