// What the player can review about past play between runs: the record score
// of a run, the best run of each kit and tier (record buckets), the recent
// trend, the five local challenges and the record texts of Personal Stats.
//
// Pure functions over typed facts, so every rule here is tested without a
// scene; the scene's operations (game/rewards/run_scene_local_stats.cpp)
// gather the facts and write the results back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/rewards/run_records.h"
#include "platform/json.h"

namespace game {

// What the stats read from one run history entry. A missing number is empty,
// so each reader applies its own default.
struct StatsRunEntry {
  std::optional<std::int64_t> run, stage, distance, fragments, banked_fragments, player_xp_earned;
  std::optional<std::int64_t> holvar_gate_stage, extraction_gate_stage;
  std::optional<std::string> reason;
  std::optional<std::string> kit;  // the kit's display name

  // Lenient: a mistyped or missing key stays empty; a real number is truncated.
  static StatsRunEntry from_json(const plat::Json& entry);
};

// "stage" x 100000 + "distance" x 10 + "banked_fragments" x 600 +
// "fragments" x 300 + "player_xp_earned" (stage 1 and the rest 0 when missing).
std::int64_t entry_local_record_score(const StatsRunEntry& entry);

// A bucket's score: its "score" when it holds one; an older bucket without
// one is scored from its own figures by the same rule as a new run, so an
// old record is not overwritten by any run at all.
std::int64_t bucket_record_score(const RecordBucket& bucket);

// Keeps the better run under `key`: a run scoring above the bucket's score
// replaces it (a tie keeps the older record). Replacing an existing record
// adds "<prefix> record: <label>" to `signals`; the first record of a key is
// written silently. True when the bucket was written.
bool update_record_bucket(RecordBuckets& records, std::string_view key, std::string_view label,
                          const StatsRunEntry& entry, std::vector<std::string>& signals, std::string_view prefix);

// "%s: no run yet", else "%s: S%d D%d | +%dF | bank %dF | run #%d".
std::string record_summary_line(const RecordBuckets& records, std::string_view key, std::string_view label);

// The history's numeric fields the trend averages.
enum class HistoryField { Distance, Fragments };
// The sum of `field` over entries [start, start + count) (missing as 0)
// divided by `count`; 0 for an empty window. The window is cut to the history.
double history_average(std::span<const StatsRunEntry> history, HistoryField field, std::size_t start, std::size_t count);
// The trend sentence over the history, newest first.
std::string recent_run_trend_summary(std::span<const StatsRunEntry> history);

// Whether the history holds an extraction that reached `stage_target`.
bool history_has_extract_after_stage(std::span<const StatsRunEntry> history, std::int64_t stage_target);
// Whether any entry names a kit other than "Balanced Runner" (missing counts as it).
bool history_has_non_default_kit(std::span<const StatsRunEntry> history);

// --- Local challenges ---------------------------------------------------------------------

struct LocalChallenge {
  std::string_view id;
  std::string_view text;
};
inline constexpr std::array<LocalChallenge, 5> LOCAL_CHALLENGES = {{
    {"LOCAL-HOLVAR-001", "Reach Stage 2"},
    {"LOCAL-HOLVAR-002", "Extract after Stage 2"},
    {"LOCAL-HOLVAR-003", "Pass 4 hazard gates"},
    {"LOCAL-HOLVAR-004", "Destroy 2 cracked blockers"},
    {"LOCAL-HOLVAR-005", "Try a non-default starter kit"},
}};

// Everything the challenges read.
struct ChallengeFacts {
  // The run core's counters: the live run, or the last run until the next starts.
  std::int64_t run_stage = 1;
  std::int64_t run_gates = 0;
  std::int64_t run_targets = 0;
  std::string last_end_reason = "None";
  std::string active_kit_id = "balanced_runner";
  // The saved bests and the history.
  std::int64_t best_stage = 1;
  std::int64_t best_gates = 0;
  std::int64_t best_targets = 0;
  bool history_extract_after_stage_2 = false;
  bool history_non_default_kit = false;
  // Challenges the save already holds as done: they stay done once the run
  // that cleared them has scrolled out of the history.
  std::vector<std::string> kept_done;
};

// Any id not in the registry is never complete.
bool local_challenge_completed(std::string_view challenge_id, const ChallengeFacts& facts);
int completed_local_challenge_count(const ChallengeFacts& facts);
// The same five conditions from stored facts alone (the run's counters left out).
int completed_persistent_challenge_count(const ChallengeFacts& facts);
// "%s: %s" of the first open challenge, or "all local challenges".
std::string next_open_challenge_text(const ChallengeFacts& facts);
// "%d/%d complete, local only. Next: %s. %s".
std::string challenge_status_summary(const ChallengeFacts& facts);

}  // namespace game
