/*
 * Formats the HUD's narration lines from values the caller fills in; nothing is stored between
 * calls. The objective line picks its text by a fixed order of states and asks
 * artifact_still_to_earn only when no earlier state applies.
 */
#include "game/interface/run_hud_lines.h"

#include <algorithm>
#include <cmath>

#include "platform/strings.h"

namespace game {

std::string artifact_progress_text(const ArtifactProgress& p) {
  const std::string runner =
      p.gate_runner_level > 0 ? plat::format(" (Gate Runner +%d)", p.gate_runner_level) : std::string();
  // Rounded up, so 0.2 s left reads as 1s and 0s appears only when no time is left, the same point
  // at which artifact_still_to_earn stops waiting for time.
  const auto seconds = static_cast<std::int64_t>(std::ceil(std::max(0.0, p.seconds_left)));
  return plat::format("ARTIFACT %d • %d/%d fresh Sparks • %d/%d gates%s • %ds active left", p.next_index + 1,
                      std::min(p.sparks, p.spark_goal), p.spark_goal, std::min(p.gates, p.gate_goal), p.gate_goal,
                      runner, seconds);
}

bool artifact_still_to_earn(const ArtifactProgress& p) {
  return p.spark_goal > p.sparks || p.gate_goal > p.gates || p.seconds_left > 0.0;
}

std::string objective_text(const ObjectiveState& s) {
  // An open offer stops the run's clock (`running` is off meanwhile), so the
  // offer counts as part of the run here, not as the time before it.
  if (!s.run_under_way && !s.results_awarded) return std::string(s.goal_prompt);
  // Tested before the results, so an open offer wins if both flags are set.
  if (s.offer_open) return "NEXT • PICK 1 ARTIFACT";
  if (s.results_awarded) return plat::format("NEXT • %s", s.next_action);
  const std::int64_t n = s.progress.next_index + 1;
  return artifact_still_to_earn(s.progress) ? plat::format("NEXT • EARN ARTIFACT %d", n)
                                            : plat::format("NEXT • CHOOSE ARTIFACT %d", n);
}

std::string open_gate_bank_text(std::int64_t bank_fragments, double seconds_left, bool touch) {
  // Both formats take the same arguments in the same order; keep them matched.
  return plat::format(touch ? "HOLVAR GATE OPEN • TAP BANK +%dF • %.1fs" : "HOLVAR GATE OPEN • E BANKS +%dF • %.1fs",
                      bank_fragments, std::max(0.0, seconds_left));
}

}  // namespace game
