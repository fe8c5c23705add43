// The records a finished run leaves: the local arcade leaderboard's rows
// (ArcadeEntry, ranked by arcade_entry_better and trimmed to ten a tier and
// 80 in all) and the best run of each kit and each tier (RecordBucket, kept
// by id in a RecordBuckets map).
//
// The game reads and writes these as typed members; JSON is only their form
// in the progress record and for the script driver. A record read from a
// save remembers how it was written there (as_read): written back unchanged
// it gives the same text, key for key in the same order, numbers in the same
// form (a hand-edited 12.0 stays 12.0), keys this version does not know kept
// where they stood. A member the game changes is written in its own form at
// its key's place; a record the game builds is written in the key order
// below. Reading is lenient (a missing or mistyped key takes the member's
// default): the save's strict check is the gate for saved records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.h"

namespace game {

// One leaderboard row, written with its keys in this order.
struct ArcadeEntry {
  std::string entry_id;                   // "<run>_<distance>_<ms since start>"
  std::string name;                       // 1 to 8 characters; "YOU" until named
  std::int64_t run = 0;                   // session run number
  std::int64_t distance = 0;              // scored distance
  std::int64_t stage = 0;                 // highest stage reached
  std::int64_t stage_part = 0;            // stage part at the end
  std::string tier_id;                    // the run's starting tier id
  std::string tier;                       // its display name
  std::string kit_id;                     // the active starter kit id
  std::string kit;                        // its display name
  std::int64_t banked_fragments = 0;      // the bank payout, 0 on failure
  std::int64_t boss_attempts = 0;
  std::int64_t boss_wins = 0;
  std::int64_t boss_clears = 0;           // the same as boss_wins
  std::string reason;                     // "Extracted" or "Failed"
  std::string timestamp;                  // local time, ISO 8601 without a zone
  std::optional<bool> is_new_tier_best;   // written only when set
  // The record as the save held it; null for an entry the game built.
  plat::Json as_read;

  bool operator==(const ArcadeEntry&) const = default;

  // Whether the written record holds `key` (a read entry: the key was read,
  // or a member changed since; a built one: every key, is_new_tier_best when set).
  bool holds(std::string_view key) const;
  plat::Json to_json() const;
  static ArcadeEntry from_json(const plat::Json& value);
};

// Board order: farther first, then the higher stage, then more banked
// fragments; a full tie keeps the board's order.
bool arcade_entry_better(const ArcadeEntry& candidate, const ArcadeEntry& incumbent);

// The tier an entry counts under, for the trim, qualification and the save's
// check alike: its "tier_id", else its "tier" lower-cased, else "normal". The
// record form is for the save's check of a saved row.
std::string arcade_tier_key(const ArcadeEntry& entry);
std::string arcade_tier_key(const plat::Json& record);

// Sorts the board best first (stable) and keeps at most `per_tier_limit`
// entries a tier (the save's ten) and `max_stored` in all (its 80).
void trim_arcade_leaderboard(std::vector<ArcadeEntry>& board, int per_tier_limit, int max_stored);

// The board's saved form and back: a list of records; items that are not
// records are dropped on reading.
plat::Json arcade_board_to_json(const std::vector<ArcadeEntry>& board);
std::vector<ArcadeEntry> arcade_board_from_json(const plat::Json& value);

// The best run of one starter kit or one difficulty tier, written with its
// keys in this order. An older save's bucket may have no "score".
struct RecordBucket {
  std::string label;                    // the kit's or tier's display name at the time
  std::optional<std::int64_t> score;    // the record score; absent in older saves
  std::int64_t run = 0;                 // the run's session number
  std::string reason;                   // "Extracted" or "Failed"
  std::int64_t stage = 0;
  std::int64_t distance = 0;            // scored distance
  std::int64_t fragments = 0;           // fragments earned
  std::int64_t banked_fragments = 0;    // bank payout
  std::int64_t player_xp_earned = 0;
  plat::Json as_read;

  bool operator==(const RecordBucket&) const = default;

  bool holds(std::string_view key) const;
  plat::Json to_json() const;
  static RecordBucket from_json(const plat::Json& value);
};

// Kit id or tier id -> its bucket, in the order the ids were first written
// (as the saved map holds them).
class RecordBuckets {
 public:
  using Entry = std::pair<std::string, RecordBucket>;

  const RecordBucket* find(std::string_view id) const;
  RecordBucket* find(std::string_view id);
  // The bucket under `id`, a new one at the end when there is none.
  RecordBucket& operator[](std::string_view id);
  bool erase(std::string_view id);
  void clear() { entries_.clear(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  bool operator==(const RecordBuckets&) const = default;

  plat::Json to_json() const;
  // Values that are not records are dropped.
  static RecordBuckets from_json(const plat::Json& value);

 private:
  std::vector<Entry> entries_;
};

}  // namespace game
