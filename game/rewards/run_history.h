// The run history: one RunHistoryEntry per settled run, newest first, cut to
// the newest hundred; the short goal texts a settled run clears; the history
// list of Personal Stats; and the longest distance a tier has seen.
//
// An entry is written once, at its settlement, and never changes after. Its
// saved form is a record with its keys in the order below. An entry read from
// a save remembers the record it was read from (as_read) and is written back
// exactly as read: key order, number forms (a hand-edited 12.0 stays 12.0)
// and keys this version does not know. Reading is lenient: a missing or
// mistyped key reads as the member's default, which is the default every
// reader of the history agrees on (stage 1, level 1, reason "None", kit
// "Balanced Runner", tier "Hard", modifier "Modifier", build "None", every
// other number 0); `holds` tells whether the record had the key at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "game/rewards/run_records.h"

namespace game {

struct RunHistoryEntry {
  std::int64_t schema_version = 0;
  std::string timestamp;                 // local time "YYYY-MM-DDTHH:MM:SS"
  std::string build_version;
  std::int64_t run = 0;                  // the session run number
  std::string reason = "None";           // "Extracted" or "Failed"
  std::int64_t stage = 1;                // highest stage reached
  std::int64_t stage_part = 0;
  std::int64_t stage_part_count = 0;
  std::int64_t distance = 0;             // scored distance
  double time_seconds = 0.0;
  std::int64_t shards = 0;               // Run Sparks held at the end
  std::int64_t gates = 0;                // hazard gates passed
  std::int64_t holvar_gate_stage = 0;    // deepest Holvar Gate stage reached
  std::int64_t targets = 0;              // cracked blockers destroyed
  std::int64_t negative_artifacts = 0;   // Burdens collected
  std::int64_t health_remaining = 0;
  std::int64_t damage_taken = 0;
  std::int64_t health_packs = 0;
  double heavy_core_seconds = 0.0;
  double slow_step_seconds = 0.0;
  double magnet_jam_seconds = 0.0;
  std::int64_t fragments = 0;            // earned: the bank payout or the salvage
  std::int64_t potential_fragments = 0;
  std::int64_t banked_fragments = 0;
  std::int64_t salvage_fragments = 0;
  std::int64_t lost_fragments = 0;
  std::int64_t player_level = 1;         // after the run's XP
  std::int64_t player_level_before = 1;
  std::int64_t player_xp_earned = 0;
  std::int64_t boss_attempts = 0;
  std::int64_t boss_wins = 0;
  std::int64_t boss_escapes = 0;
  std::int64_t boss_bonus_fragments = 0;
  std::int64_t boss_xp_bonus = 0;
  std::int64_t dash_uses = 0;
  std::int64_t slow_pulse_uses = 0;
  std::int64_t ammo_pickups = 0;
  std::int64_t shots_fired = 0;
  std::int64_t seed = 0;
  std::string kit_id;
  std::string kit = "Balanced Runner";
  std::string tier_id;                   // the tier the run started on
  std::string tier = "Hard";
  std::string modifier_id;
  std::string modifier = "Modifier";
  std::vector<std::string> artifacts;    // artifact lines in the order picked
  std::string build = "None";            // the compact build summary
  // The record as the save held it; null for an entry the game built.
  plat::Json as_read;

  bool operator==(const RunHistoryEntry&) const = default;

  // Whether the written record holds `key`: a built entry holds every key of
  // its form, a read one the keys its record had.
  bool holds(std::string_view key) const;
  plat::Json to_json() const;
  // Anything but a record reads as an entry of defaults that holds no key.
  static RunHistoryEntry from_json(const plat::Json& value);
};

using RunHistory = std::vector<RunHistoryEntry>;

// The saved list and back. Reading keeps the records of the list, in order,
// at most `limit` of them (a longer list loses its oldest), and drops items
// that are not records.
plat::Json run_history_to_json(const RunHistory& history);
RunHistory run_history_from_json(const plat::Json& value, std::size_t limit);

// Puts a settled run's entry at the front and drops the oldest while more
// than `limit` remain.
void record_run_history(RunHistory& history, RunHistoryEntry entry, std::size_t limit);

// What the goal texts read from the run just settled.
struct GoalRun {
  std::int64_t highest_stage_reached = 1;
  std::int64_t shards = 0;               // Run Sparks held at the end
  std::int64_t hazard_gates_passed = 0;
  std::int64_t targets_destroyed = 0;
  std::string end_reason;                // "Extracted" or "Failed"
};

// The goals the run cleared, joined with ", ", then the local challenges
// (all of them, or how many of how many when at least one is complete);
// "No local goals cleared yet" when there is nothing to name.
std::string local_goal_result_summary(const GoalRun& run, int completed_challenges, int challenge_count);

// "Goal: %s" with the next thing to do.
std::string local_goal_prompt(std::string_view next_action);

// The newest min(limit, size) entries, one line each joined with line
// breaks; "None yet" for an empty history (a limit of 0 or less on a
// non-empty one gives an empty text).
std::string run_history_summary_limited(const RunHistory& history, int limit);

// The tier an entry was played on: its "tier_id", else its "tier" name
// lower-cased, else none (empty).
std::string run_history_tier_key(const RunHistoryEntry& entry);

// The longest scored distance seen on a tier: the longest of the history's
// entries on that tier and of the tier's record bucket (which may hold a run
// older than the history keeps). 0 when the tier has neither.
std::int64_t tier_longest_distance(const RunHistory& history, const RecordBuckets& difficulty_records,
                                   std::string_view tier_id);

}  // namespace game
