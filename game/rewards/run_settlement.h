// What a settled run changes in the player's local bests, and the short texts
// the results screen builds from a run's figures. Pure: the scene hands in
// its figures and keeps the answers in its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view NO_NEW_LOCAL_BESTS = "No new local bests";

// The five bests kept in the progress record and raised by every settled run.
struct LocalBests {
  std::int64_t distance = 0;
  std::int64_t stage = 1;  // stage 1 is never a new best
  std::int64_t run_sparks = 0;
  std::int64_t gates = 0;    // hazard gates passed
  std::int64_t blockers = 0; // targets destroyed

  bool operator==(const LocalBests&) const = default;
};

// Each best raised to the run's figure where the run beat it.
LocalBests raised_local_bests(const LocalBests& old_bests, const LocalBests& run);
// "Distance 1200, Stage 2, Run Sparks 9, Gates 3, Blockers 1" for the bests
// the run strictly beat, in that order; "No new local bests" when none.
std::string local_best_change_summary(const LocalBests& old_bests, const LocalBests& run);

// "%d BOSS KILL(S) • %d ESCAPE(S) • %d SPARKS • %d ARTIFACTS"
std::string boss_tally_result_line(std::int64_t kills, std::int64_t escapes, std::int64_t run_sparks,
                                   std::int64_t artifacts);
// "+%dF BANKED • +%d XP" on extraction, else "+%dF SALVAGED • %dF LOST • +%d XP".
std::string fragment_result_line(bool extracted, std::int64_t banked, std::int64_t salvaged, std::int64_t lost,
                                 std::int64_t xp);
// The text whole when it has at most `max_chars` characters (bytes), else its
// first max_chars − 3 followed by "...".
std::string clipped_result_text(std::string_view text, std::size_t max_chars);

}  // namespace game
