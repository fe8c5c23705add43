/*
 * Compares a settled run's figures with the stored bests and words the results screen's lines. The
 * functions share no state: each builds its answer from its arguments alone. Raising the bests and
 * describing the change are separate calls, so the summary needs the bests as they stood before
 * the raise; given the raised ones it finds nothing beaten.
 */
#include "game/rewards/run_settlement.h"

#include <algorithm>
#include <vector>

#include "platform/strings.h"

namespace game {

LocalBests raised_local_bests(const LocalBests& old_bests, const LocalBests& run) {
  LocalBests raised;
  raised.distance = std::max(old_bests.distance, run.distance);
  raised.stage = std::max(old_bests.stage, run.stage);
  raised.run_sparks = std::max(old_bests.run_sparks, run.run_sparks);
  raised.gates = std::max(old_bests.gates, run.gates);
  raised.blockers = std::max(old_bests.blockers, run.blockers);
  return raised;
}

std::string local_best_change_summary(const LocalBests& old_bests, const LocalBests& run) {
  std::string changes;
  // The separator goes in only once something is already listed, so skipped bests leave no stray
  // comma: Distance and Gates beaten alone read "Distance 1200, Gates 3".
  const auto add = [&changes](bool beaten, std::string part) {
    if (!beaten) return;
    if (!changes.empty()) changes += ", ";
    changes += part;
  };
  add(run.distance > old_bests.distance, plat::format("Distance %d", run.distance));
  add(run.stage > old_bests.stage, plat::format("Stage %d", run.stage));
  add(run.run_sparks > old_bests.run_sparks, plat::format("Run Sparks %d", run.run_sparks));
  add(run.gates > old_bests.gates, plat::format("Gates %d", run.gates));
  add(run.blockers > old_bests.blockers, plat::format("Blockers %d", run.blockers));
  return changes.empty() ? std::string(NO_NEW_LOCAL_BESTS) : changes;
}

std::string boss_tally_result_line(std::int64_t kills, std::int64_t escapes, std::int64_t run_sparks,
                                   std::int64_t artifacts) {
  // Only exactly 1 is singular, so 1 kill and 0 escapes read "1 BOSS KILL • 0 ESCAPES".
  return plat::format("%d BOSS %s • %d ESCAPE%s • %d SPARKS • %d ARTIFACTS", kills, kills == 1 ? "KILL" : "KILLS",
                      escapes, escapes == 1 ? "" : "S", run_sparks, artifacts);
}

std::string fragment_result_line(bool extracted, std::int64_t banked, std::int64_t salvaged, std::int64_t lost,
                                 std::int64_t xp) {
  // An extracted run ignores salvaged and lost; any other run ignores banked.
  if (extracted) return plat::format("+%dF BANKED • +%d XP", banked, xp);
  return plat::format("+%dF SALVAGED • %dF LOST • +%d XP", salvaged, lost, xp);
}

std::string clipped_result_text(std::string_view text, std::size_t max_chars) {
  if (text.size() <= max_chars) return std::string(text);
  // Three bytes are kept back for the dots: 12 bytes with a limit of 10 keep 7. Under 3 the
  // unsigned subtraction would wrap, hence the 0.
  const std::size_t keep = max_chars >= 3 ? max_chars - 3 : 0;
  return std::string(text.substr(0, keep)) + "...";
}

}  // namespace game
