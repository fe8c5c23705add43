// The results screen shown when a run ends: what the run earned, with its
// details folded away until the player asks for them. The run's end fixes the
// figures (run/run_scene_hits.cpp) and this screen shows them; a purchase made
// from the results refreshes it. The screen's own layout is still planned.
#include "game/run_scene.h"
#include "platform/strings.h"

namespace game {

void RunScene::_toggle_results_details() {
  note_operation("_toggle_results_details");
  results_details_expanded = !results_details_expanded;
  _update_results_ui();
}

void RunScene::_update_results_ui() {
  if (!results_awarded) return;
  if (results_headline_label)
    results_headline_label->set_text(last_run_end_reason == "Failed" ? "RUN FAILED" : "RUN EXTRACTED");
  if (results_summary_label) {
    std::string summary = plat::format("Distance %d • Stage %d • Run Sparks %d • %.1fs", last_run_distance,
                                       highest_stage_reached, last_run_shards, last_run_time_seconds);
    // The leaderboard's word on this run: a refused save, then the rename's outcome.
    for (const std::string* line : {&last_arcade_result_save_notice, &last_arcade_name_notice})
      if (!line->empty()) summary += "\n" + *line;
    results_summary_label->set_text(summary);
  }
  if (results_next_action_label) results_next_action_label->set_text("Press R or Restart for the next run.");
}

}  // namespace game
