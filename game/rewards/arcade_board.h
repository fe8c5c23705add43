// The local arcade leaderboard's rules over the board list (ArcadeEntry rows,
// best first): the run's entry, name sanitising, qualification for its tier,
// the new tier best, insertion, the saved rename, filters and the text
// lists. Pure over the board: the scene keeps the board and the waiting "YOU"
// entry and calls these (game/rewards/run_scene_leaderboard.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rewards/run_records.h"

namespace game {

// What the settled run leaves for its leaderboard row.
struct ArcadeRunFacts {
  std::int64_t run = 0;               // session run number
  std::int64_t distance = 0;          // scored distance
  std::int64_t stage = 1;             // highest stage reached
  std::int64_t stage_part = 1;        // stage part at the end
  std::string tier_id, tier;          // the starting tier and its name
  std::string kit_id, kit;            // the active starter kit and its name
  std::int64_t banked_fragments = 0;  // the bank payout, 0 on failure
  std::int64_t boss_attempts = 0;
  std::int64_t boss_wins = 0;
  bool extracted = false;
  std::int64_t msec_since_start = 0;  // for the entry's id
  std::string local_datetime;         // "YYYY-MM-DD HH:MM:SS" (the clock's local time)
};

// Trim, capitals, no spaces, only A-Z, 0-9, "_" and "-", at most 8; "YOU" when nothing is left.
std::string sanitize_arcade_name(std::string_view raw_name);

// The run's row, named `name_text` (sanitised); no "is_new_tier_best" yet.
ArcadeEntry build_arcade_entry(const ArcadeRunFacts& facts, std::string_view name_text);

// The board's entries of the entry's tier (arcade_tier_key), best first.
std::vector<ArcadeEntry> arcade_entries_of_tier(const std::vector<ArcadeEntry>& board, const ArcadeEntry& entry);
// Fewer than `per_tier_limit` in its tier, or better than the tier's weakest.
bool arcade_entry_qualifies(const std::vector<ArcadeEntry>& board, const ArcadeEntry& entry, int per_tier_limit);
// No entry of its tier, or strictly farther than every one of them.
bool arcade_entry_is_new_tier_best(const std::vector<ArcadeEntry>& board, const ArcadeEntry& entry);
// A copy goes before the first entry it is better than (else at the end), then the board is trimmed.
void insert_arcade_entry(std::vector<ArcadeEntry>& board, const ArcadeEntry& entry, int per_tier_limit,
                         int max_stored);

// Gives the entry with `entry_id` the name; answers its previous name, or
// nullopt (nothing changed) when the board holds no such entry.
std::optional<std::string> rename_arcade_entry(std::vector<ArcadeEntry>& board, std::string_view entry_id,
                                               const std::string& name);
const ArcadeEntry* find_arcade_entry(const std::vector<ArcadeEntry>& board, std::string_view entry_id);

// Filters: "all", or a tier id; `filter_label` is the filter's label ("All
// Difficulties", or the tier's display name).
bool arcade_entry_matches_filter(const ArcadeEntry& entry, std::string_view filter_id, std::string_view filter_label);
std::vector<ArcadeEntry> arcade_entries_for_filter(const std::vector<ArcadeEntry>& board, std::string_view filter_id,
                                                   std::string_view filter_label);

// "MM-DD HH:MM" from a full time stamp; "local" when there is none; a short one as it is.
std::string arcade_short_timestamp(const ArcadeEntry& entry);
// The first `limit` rows of the board, all tiers, one line each.
std::string arcade_leaderboard_summary(const std::vector<ArcadeEntry>& board, int limit);
// The first `limit` rows of a filter, with kit, bank and time.
std::string arcade_leaderboard_summary_filtered(const std::vector<ArcadeEntry>& board, std::string_view filter_id,
                                                std::string_view filter_label, int limit);

}  // namespace game
